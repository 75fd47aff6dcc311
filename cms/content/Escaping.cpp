/*
 * Turns text into its escaped forms one byte at a time, each function building a new string and
 * leaving its input alone. The URI and form encoders share the hex writer and the alphanumeric
 * test, and differ in which other bytes they let through.
 */
#include "cms/content/Escaping.h"

#include <cstring>

namespace Flickvane::CMS {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The byte must be unsigned, or a negative char would index outside kHex. For 0xE9 the halves are
// 14 and 9, giving "%E9".
void AppendEscaped(std::string& out, unsigned char byte) {
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

bool IsAlphaNumeric(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsUnreserved(unsigned char c) { return IsAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

}  // namespace

std::string EscapeODataLiteral(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

std::string EscapeUriString(std::string_view uri) {
    // "%" is in the list so that existing escapes such as "%20" are not encoded twice.
    static constexpr const char* kAllowed = ":/?#[]@!$&'()*+,;=%";
    std::string out;
    out.reserve(uri.size());
    for (const char c : uri) {
        const auto byte = static_cast<unsigned char>(c);
        // strchr also matches the terminating zero, so a zero byte is excluded first and becomes
        // "%00".
        if (IsUnreserved(byte) || (byte != 0 && std::strchr(kAllowed, c) != nullptr))
            out += c;
        else
            AppendEscaped(out, byte);
    }
    return out;
}

std::string UrlEncodeFormValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ')
            out += '+';
        else if (IsAlphaNumeric(byte) || (byte != 0 && std::strchr("-_.!*()", c) != nullptr))
            out += c;
        else
            AppendEscaped(out, byte);
    }
    return out;
}

std::string EscapeRegex(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // These four become a letter escape, since a backslash before the raw character would
        // leave it invisible.
        const char* named = c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\f' ? "\\f" : nullptr;
        if (named != nullptr) {
            out += named;
            continue;
        }
        if (c != '\0' && std::strchr("\\*+?|{[()^$.# ", c) != nullptr) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace Flickvane::CMS
