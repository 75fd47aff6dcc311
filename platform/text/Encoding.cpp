#include "platform/text/Encoding.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace Platform::Text {

namespace {

constexpr char Hex[] = "0123456789ABCDEF";
constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

void AppendPercentEncoded(std::string& out, std::string_view value) {
    out.reserve(out.size() + value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
}

std::string PercentEncode(std::string_view value) {
    std::string out;
    AppendPercentEncoded(out, value);
    return out;
}

std::string Base64(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const bool second = i + 1 < bytes.size(), third = i + 2 < bytes.size();
        const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) | (second ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (third ? std::uint32_t{bytes[i + 2]} : 0);
        text += Base64Alphabet[(chunk >> 18) & 63];
        text += Base64Alphabet[(chunk >> 12) & 63];
        text += second ? Base64Alphabet[(chunk >> 6) & 63] : '=';
        text += third ? Base64Alphabet[chunk & 63] : '=';
    }
    return text;
}

std::string Base64(std::string_view bytes) {
    return Base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

namespace {

// The general form of the invariant culture over the shortest digits that read back as the same value: fixed
// notation while the decimal exponent stays within the type's usual precision (15 digits for double, 7 for
// float, or more when the value needs them) and above -5, else d.dddE+XX with a sign and at least two exponent
// digits. Not-a-number and the infinities have names.
template <class F>
std::string GeneralNumber(F value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    std::array<char, 64> buffer{};
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific).ptr;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));  // -d.ddde+XX
    const bool negative = text.front() == '-';
    const std::size_t mark = text.find('e');
    std::string digits;
    for (const char c : text.substr(negative ? 1 : 0, mark - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    const int exponent = std::stoi(std::string(text.substr(mark + 1)));
    const int count = static_cast<int>(digits.size());
    const int scale = exponent + 1;  // the value is 0.digits times ten to the scale
    std::string out = negative ? "-" : "";
    if (scale > std::max(count, precision) || scale < -3) {
        out += digits[0];
        if (count > 1) out += '.' + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (scale <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-scale), '0') + digits;
    } else if (scale >= count) {
        out += digits + std::string(static_cast<std::size_t>(scale - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(scale)) + '.' + digits.substr(static_cast<std::size_t>(scale));
    }
    return out;
}

}  // namespace

std::string InvariantNumber(double value) { return GeneralNumber(value, 15); }
std::string InvariantNumber(float value) { return GeneralNumber(value, 7); }
std::string InvariantNumber(std::int64_t value) { return fmt::format("{}", value); }
std::string InvariantNumber(std::uint64_t value) { return fmt::format("{}", value); }

std::string_view FirstUtf16Units(std::string_view text, std::size_t units) {
    std::size_t at = 0, counted = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t width = length == 4 ? 2 : 1;  // beyond the BMP: a surrogate pair
        if (counted + width > units) break;
        // A sequence cut off by the end of the text is not a whole character: stop before it.
        if (at + length > text.size()) break;
        counted += width;
        at += length;
    }
    return text.substr(0, at);
}

}  // namespace Platform::Text
