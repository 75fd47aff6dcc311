// The wire encodings against their standards' vectors and the character-boundary cut.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Encoding.h"

using namespace Platform::Text;

TEST(EncodingTest, PercentEncodesAllButTheUnreservedBytes) {
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncode("a/b?c#d&e=f+g h%"), "a%2Fb%3Fc%23d%26e%3Df%2Bg%20h%25");
    EXPECT_EQ(PercentEncode("$top"), "%24top");
    EXPECT_EQ(PercentEncode("é"), "%C3%A9");
    EXPECT_EQ(PercentEncode(std::string("\0\x7f\xff", 3)), "%00%7F%FF");
    EXPECT_EQ(PercentEncode(""), "");
}

TEST(EncodingTest, Base64MatchesTheStandardVectors) {
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : vectors) EXPECT_EQ(Base64(std::string_view(bytes)), text) << bytes;
    EXPECT_EQ(Base64(std::string("\xff\xfe\x00", 3)), "//4A");
}

TEST(EncodingTest, NumbersAreWrittenTheSameWhateverTheLocale) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a decimal comma, where installed
    EXPECT_EQ(InvariantNumber(20.0), "20");
    EXPECT_EQ(InvariantNumber(0.5), "0.5");
    EXPECT_EQ(InvariantNumber(-2.25), "-2.25");
    EXPECT_EQ(InvariantNumber(1234567.0), "1234567");
    EXPECT_EQ(InvariantNumber(0.1), "0.1");  // the shortest text that reads back, not 0.1000000000000000055
    EXPECT_EQ(InvariantNumber(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808");
    EXPECT_EQ(InvariantNumber(42), "42");
    std::setlocale(LC_ALL, "C");
}

TEST(EncodingTest, CutsAtACharacterBoundary) {
    const std::string emoji = "\xF0\x9F\x8E\xAC";  // beyond the BMP: two UTF-16 units
    struct Case {
        std::string text;
        std::size_t units;
        std::size_t bytes;  // of the cut
    };
    const Case cases[] = {
        {std::string(600, 'a'), 512, 512},
        {std::string(100, 'a'), 512, 100},
        {std::string(511, 'a') + "é", 512, 513},             // a two-byte character is one unit
        {std::string(511, 'a') + emoji, 512, 511},           // the pair would need 513 units: left out whole
        {std::string(510, 'a') + emoji + "b", 512, 514},     // fits exactly
        {std::string(511, 'a') + "\xE2\x82\xAC", 512, 514},  // a three-byte character is one unit
        {"ab\xE2\x82", 512, 2},                              // a sequence cut off by the end is not a character
        {"", 512, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(FirstUtf16Units(c.text, c.units).size(), c.bytes);
    }
}

TEST(EncodingTest, OnlyDotAndDotDotAreDotSegments) {
    EXPECT_TRUE(IsDotSegment("."));
    EXPECT_TRUE(IsDotSegment(".."));
    for (const char* other : {"", "...", ".a", "a.", "%2E", ". "}) EXPECT_FALSE(IsDotSegment(other)) << other;
}
