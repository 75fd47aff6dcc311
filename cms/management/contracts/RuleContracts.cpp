/*
 * Converts a Guid to and from its text and instantiates the codecs of the rules group. Both
 * directions take the bytes in text order, so parsing the output of ToString gives back the same
 * Guid.
 */
#include "cms/management/contracts/RuleContracts.h"
#include "platform/json/FastRead.h"

namespace Zavuzod::Morlo {

namespace {

// Returns 0 to 15, or -1 for a character that isn't a hex digit; 'f' gives 5 + 10 = 15.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::array<std::size_t, 4> HyphenAt{8, 13, 18, 23};

}  // namespace

std::string Guid::ToString() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
        // Byte 6 follows twelve digits and one hyphen, so its hyphen lands at position 13, as in
        // HyphenAt.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[Bytes[i] >> 4];
        text += digits[Bytes[i] & 0x0F];
    }
    return text;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    // 38 is the 36 characters plus two braces. A lone brace fails the length check below.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return std::nullopt;
    Guid guid;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == HyphenAt[0] || i == HyphenAt[1] || i == HyphenAt[2] || i == HyphenAt[3]) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = HexValue(text[i]);
        // Stays in range: every group has an even number of digits, so the last pair is at 34 and
        // 35.
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        guid.Bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return guid;
}

}  // namespace Zavuzod::Morlo

ZAVUZOD_RULE_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_RULE_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
