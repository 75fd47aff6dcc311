/*
 * Converts text bytes to well-formed UTF-8, choosing the decoder by the byte-order mark. UTF-16
 * and UTF-32 input is rebuilt code point by code point in the caller's storage. Input taken as
 * UTF-8 is first scanned for an error: without one the caller gets a view of its own bytes,
 * otherwise the good part is copied and the rest repaired from that offset on. The scan and the
 * repair share one sequence checker, so they agree on where an error starts. Nothing here reports
 * failure; damage shows only as replacement characters in the text.
 */
#include "app/playback/TextDecoding.h"

#include <cstdint>
#include <cstring>

namespace VttSrtConverter::Core {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Does not check its input: callers must already have excluded surrogates and values above
// U+10FFFF. U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is ill-formed; `bad` then receives the length
// of its maximal well-formed prefix (at least 1), which is what one U+FFFD replaces.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // the range allowed for the second byte
    if (b0 < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, so they fall through to the last branch, as do
    // stray continuation bytes and F5 to FF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;  // no overlong forms
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    // For E2 82 followed by "A" the loop fails at k = 2, so `bad` is 2: both bytes become one
    // replacement and "A" is read afresh. Text that ends inside a sequence is handled the same
    // way.
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) {
            bad = k;
            return 0;
        }
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
            bad = k;
            return 0;
        }
    }
    return need + 1;
}

// Offset of the first ill-formed sequence, or s.size(). Runs of ASCII are skipped eight bytes at a time.
std::size_t FirstInvalidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (i + 8 <= s.size()) {
            std::uint64_t word;
            // Copied with memcpy because the offset need not be aligned for a 64-bit read. The
            // mask tests the top bit of all eight bytes, so the machine's byte order does not
            // matter.
            std::memcpy(&word, s.data() + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        std::size_t bad = 0;
        const std::size_t n = Utf8SequenceAt(s, i, bad);
        if (n == 0) return i;
        i += n;
    }
    return s.size();
}

// `from` must be the start of a sequence with only well-formed text before it, as FirstInvalidUtf8
// returns it; that part is copied unchecked. Unlike the UTF-16 and UTF-32 decoders, this replaces
// what `out` held.
void RepairUtf8(std::string_view s, std::size_t from, std::string& out) {
    out.reserve(s.size() + 16);
    out.assign(s.substr(0, from));
    std::size_t i = from;
    while (i < s.size()) {
        std::size_t bad = 0;
        const std::size_t n = Utf8SequenceAt(s, i, bad);
        if (n == 0) {
            out += kReplacement;
            i += bad;
        } else {
            out.append(s.data() + i, n);
            i += n;
        }
    }
}

void DecodeUtf16(std::string_view s, bool bigEndian, std::string& out) {
    // A two-byte unit yields at most three bytes of UTF-8, hence one and a half times the input.
    out.reserve(s.size() + s.size() / 2);
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 2 <= s.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 4 <= s.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of 2
                // together with the loop's own skips both units.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner is replaced alone; the unit after it is still decoded in
        // its own right.
        if (u >= 0xD800 && u <= 0xDFFF) {
            out += kReplacement;
        } else {
            AppendUtf8(out, u);
        }
    }
    if (i < s.size()) out += kReplacement;  // an odd byte at the end
}

void DecodeUtf32(std::string_view s, bool bigEndian, std::string& out) {
    out.reserve(s.size());
    std::size_t i = 0;
    for (; i + 4 <= s.size(); i += 4) {
        std::uint32_t c = 0;
        for (int k = 0; k < 4; ++k) {
            // Picks the most significant byte first in either order: offsets 0 to 3 for big
            // endian, 3 down to 0 for little endian.
            const auto b = static_cast<unsigned char>(s[i + (bigEndian ? k : 3 - k)]);
            c = c << 8 | b;
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += kReplacement;
        } else {
            AppendUtf8(out, c);
        }
    }
    if (i < s.size()) out += kReplacement;  // one to three bytes left over
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// The result views either `bytes` or `storage`, so both must outlive it. `storage` should come in
// empty, because the UTF-16 and UTF-32 decoders append to it.
std::string_view DecodeToUtf8(std::string_view bytes, std::string& storage) {
    using namespace std::string_view_literals;
    // UTF-32 LE's mark begins with UTF-16 LE's, so it is tested first.
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) {
        DecodeUtf32(bytes.substr(4), true, storage);
        return storage;
    }
    // The sv suffix keeps the literal's full length. Built from a plain pointer, this mark would
    // end at its first zero byte and match UTF-16 LE as well.
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv)) {
        DecodeUtf32(bytes.substr(4), false, storage);
        return storage;
    }
    if (StartsWith(bytes, "\xFE\xFF"sv)) {
        DecodeUtf16(bytes.substr(2), true, storage);
        return storage;
    }
    if (StartsWith(bytes, "\xFF\xFE"sv)) {
        DecodeUtf16(bytes.substr(2), false, storage);
        return storage;
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) bytes.remove_prefix(3);
    const std::size_t invalid = FirstInvalidUtf8(bytes);
    if (invalid == bytes.size()) return bytes;
    RepairUtf8(bytes, invalid, storage);
    return storage;
}

}  // namespace VttSrtConverter::Core
