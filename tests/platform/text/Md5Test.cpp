// MD5 digests against the published test vectors.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Md5.h"

TEST(Md5Hex, MatchesKnownDigests) {
    struct Case {
        const char* name;
        std::string input;
        const char* digest;
    };
    // The last input passes its length, 3, because building the string from the bare literal would
    // stop at the NUL and hash only "a". The digests are compared as lower-case hex text.
    const Case cases[] = {
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"sentence", "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"embedded NUL", std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Platform::Md5Hex(c.input), c.digest);
    }
}
