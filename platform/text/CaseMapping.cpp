/*
 * Maps the case of UTF-8 text by decoding one code point at a time, mapping it through utf8proc
 * and encoding the result. Lower and upper case share one loop that handles runs of ASCII without
 * decoding. Title case has its own loop, since each mapping there depends on whether a word has
 * already begun. No state is kept between calls, and output is appended to a string that the
 * caller or the function owns.
 */
#include "platform/text/CaseMapping.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstring>

namespace Platform {
namespace {

using CodePoint = utf8proc_int32_t;
using UnicodeMap = CodePoint (*)(CodePoint);

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// The number of leading ASCII bytes, tested eight at a time: most catalogue text is pure ASCII.
std::size_t AsciiRun(const char* data, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t block;
        std::memcpy(&block, data + i, 8);
        // The mask picks the top bit of each byte, which is set only outside ASCII, so byte order
        // does not matter. The loop below then finds the exact end within the block.
        if (block & 0x8080808080808080ull) break;
    }
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80) ++i;
    return i;
}

// The length of the valid UTF-8 sequence at text[pos], with its code point; 0 for an invalid sequence.
std::size_t Decode(std::string_view text, std::size_t pos, CodePoint& codePoint) {
    // utf8proc_iterate reports an invalid sequence as a negative number; turning it into 0 gives
    // callers one value to test.
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                                         static_cast<utf8proc_ssize_t>(text.size() - pos), &codePoint);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

void Append(CodePoint codePoint, std::string& out) {
    // No code point needs more than four bytes in UTF-8.
    utf8proc_uint8_t bytes[4];
    const auto length = utf8proc_encode_char(codePoint, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

// Alternates between ASCII runs and single decoded code points. Lowering "AÉb" copies a run of 1
// as "a", decodes the two bytes of "É" and appends "é", then copies "b" as a run. Both mappings
// must agree on ASCII, because the Unicode one never sees it.
template <char (*Ascii)(char), UnicodeMap Unicode>
void AppendMapped(std::string_view text, std::string& out) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t run = AsciiRun(text.data() + pos, text.size() - pos);
        if (run > 0) {
            const std::size_t start = out.size();
            out.resize(start + run);
            char* target = out.data() + start;
            for (std::size_t i = 0; i < run; ++i) target[i] = Ascii(text[pos + i]);
            pos += run;
            continue;
        }
        CodePoint codePoint;
        const std::size_t length = Decode(text, pos, codePoint);
        if (length == 0) {
            out.push_back(text[pos]);
            ++pos;
        } else {
            Append(Unicode(codePoint), out);
            pos += length;
        }
    }
}

// utf8proc maps "ß" to "ẞ", which Unicode's simple mappings do not; the culture mapping keeps "ß".
constexpr CodePoint SharpS = 0xDF;
CodePoint SimpleUpper(CodePoint codePoint) { return codePoint == SharpS ? codePoint : utf8proc_toupper(codePoint); }
CodePoint SimpleTitle(CodePoint codePoint) { return codePoint == SharpS ? codePoint : utf8proc_totitle(codePoint); }

bool IsWordCharacter(CodePoint codePoint) {
    const auto category = utf8proc_category(codePoint);
    // Relies on the order of utf8proc's categories: letters, marks and numbers are consecutive
    // from LU to NO.
    return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_NO;
}

}  // namespace

void AppendLower(std::string_view text, std::string& out) { AppendMapped<AsciiLower, utf8proc_tolower>(text, out); }

std::string ToLower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendLower(text, out);
    return out;
}

std::string ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendMapped<AsciiUpper, SimpleUpper>(text, out);
    return out;
}

// `inWord` selects title or lower case for the next word character. In "don't 'tis" the first
// apostrophe keeps the word open, so "t" stays lower; the second follows a space, opens no word,
// and the result is "Don't 'Tis".
std::string ToTitleCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inWord = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        CodePoint codePoint;
        const std::size_t length = Decode(text, pos, codePoint);
        if (length == 0) {
            out.push_back(text[pos]);
            // An invalid byte ends the word, so a letter right after it gets title case.
            inWord = false;
            ++pos;
            continue;
        }
        pos += length;
        if (IsWordCharacter(codePoint)) {
            Append(inWord ? utf8proc_tolower(codePoint) : SimpleTitle(codePoint), out);
            inWord = true;
        } else {
            Append(codePoint, out);
            inWord = inWord && (codePoint == '\'' || codePoint == 0x2019);
        }
    }
    return out;
}

std::string UpperFirst(std::string_view text) {
    CodePoint codePoint;
    const std::size_t length = text.empty() ? 0 : Decode(text, 0, codePoint);
    // `codePoint` is unset for an empty text, so this return must come before its first use.
    if (length == 0) return std::string(text);
    std::string out;
    // The spare bytes leave room for a first letter that grows: "ɐ" takes two bytes, its upper
    // case "Ɐ" three.
    out.reserve(text.size() + 2);
    Append(SimpleUpper(codePoint), out);
    out.append(text.substr(length));
    return out;
}

}  // namespace Platform
