// The management client's value formatter, its error texts and the file result's release order.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/cms/management/ProbeGroup.h"

namespace Zavuzod::Morlo {
namespace {

// The conversions run while the table is being built, so the loop below is left with comparing
// strings. A conversion that threw would end the test without naming its row.
TEST(ConvertToStringTest, EveryKind) {
    using Detail::ConvertToString;
    // A null and an empty string sit side by side to tell them apart. The null disappears together
    // with its separator, the empty string keeps its place, and the result is "a,,c"; writing
    // nulls as empty would give "a,,,c".
    const std::vector<std::optional<std::string>> withNulls{"a", std::nullopt, "", "c"};
    // A vector of bytes becomes one Base64 text, whereas the vector of int in the table is joined
    // with commas.
    const std::vector<std::uint8_t> bytes{0x00, 0xFF, 0x10};
    // Several values sit at a boundary. The int64 is one beyond 2 to the power of 53, so a detour
    // through double would lose its last digit. 0.1f must not turn into the longer digits it has
    // as a double. 123456789012345 stays fixed as a double, while 1e10 as a float already takes
    // the exponent form. The date is 04:30 of the next day in UTC, so converting it first would
    // give 2026-12-28.
    const struct {
        const char* name;
        std::string actual, expected;
    } cases[] = {
        {"null", ConvertToString(std::nullopt), ""},
        {"absent optional", ConvertToString(std::optional<int>()), ""},
        {"string", ConvertToString(std::string("a b")), "a b"},
        {"true", ConvertToString(true), "true"},
        {"optional false", ConvertToString(std::optional<bool>(false)), "false"},
        {"negative int64", ConvertToString(std::int64_t{-9007199254740993}), "-9007199254740993"},
        {"double", ConvertToString(2.5), "2.5"},
        {"integral double", ConvertToString(10.0), "10"},
        {"float shortest", ConvertToString(0.1f), "0.1"},
        // The invariant general form: exponent form for large and small magnitudes, names for the rest.
        {"large double in exponent form", ConvertToString(1e20), "1E+20"},
        {"small double in exponent form", ConvertToString(1.5e-7), "1.5E-07"},
        {"fifteen digits stay fixed", ConvertToString(123456789012345.0), "123456789012345"},
        {"negative exponent form", ConvertToString(-2.5e300), "-2.5E+300"},
        {"small fraction stays fixed", ConvertToString(0.0001), "0.0001"},
        {"not a number", ConvertToString(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {"infinity", ConvertToString(std::numeric_limits<double>::infinity()), "Infinity"},
        {"negative infinity", ConvertToString(-std::numeric_limits<float>::infinity()), "-Infinity"},
        {"large float", ConvertToString(1e10f), "1E+10"},
        {"enum by wire name", ConvertToString(ProbeMode::SlowAndSteady), "SlowAndSteady"},
        {"undeclared enum", ConvertToString(static_cast<ProbeMode>(99)), "99"},
        {"bytes as Base64", ConvertToString(bytes), "AP8Q"},
        {"array skips nulls", ConvertToString(withNulls), "a,,c"},
        {"array of numbers", ConvertToString(std::vector<int>{1, -2}), "1,-2"},
        {"date in its own offset", ConvertToString(*Platform::DateTimeOffset::Parse("2026-12-27T23:30:00-05:00")),
         "2026-12-27"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Checks the message, which carries a shortened response, against the stored response, which is
// not shortened, and then the longer text form and the typed exception.
TEST(ApiExceptionTest, MessageAndTextForm) {
    const std::string tail = "\n\nStatus: 404\nResponse: \n";
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    const auto repeat = [](const std::string& unit, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += unit;
        return text;
    };
    // The limit of 512 counts UTF-16 units, not bytes: 600 two-byte characters are cut to 512 of
    // them, which is 1024 bytes. In the last row 511 letters leave room for one unit, but the
    // emoji needs two, so it is dropped whole and the excerpt ends at 511.
    const struct {
        const char* name;
        std::optional<std::string> response;
        std::string excerpt;
    } cases[] = {
        {"null response", std::nullopt, "(null)"},
        {"empty response", "", ""},
        {"short response whole", "abc", "abc"},
        {"cut to 512 units", std::string(600, 'r'), std::string(512, 'r')},
        {"two-byte characters count one unit", repeat("\xC3\xA9", 600), repeat("\xC3\xA9", 512)},
        {"never inside a surrogate pair", std::string(511, 'r') + emoji + "zz", std::string(511, 'r')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ApiException error("Failed.", 404, c.response, {}, nullptr);
        EXPECT_EQ(std::string(error.what()), "Failed." + tail + c.excerpt);
        EXPECT_EQ(error.Response(), c.response) << "the response text is kept whole";
        EXPECT_EQ(error.StatusCode(), 404);
    }
    // The text form shows a null response as nothing between the line breaks, while the message
    // inside it still says "(null)".
    const ApiException nullText("Failed.", 404, std::nullopt, {}, nullptr);
    EXPECT_EQ(nullText.ToString(),
              "HTTP Response: \n\n\n\nZavuzod.Morlo.ApiException: " + std::string(nullText.what()));

    ErrorDto body;
    body.Message = "m";
    HeaderMap headers{{"X-A", {"1"}}};
    // The typed exception adds the parsed body and must leave the message and headers just as the
    // plain one has them.
    const ApiExceptionOf<ErrorDto> typed("Operation failed.", 500, "R", headers, body, nullptr);
    const ApiException plain("Operation failed.", 500, "R", headers, nullptr);
    EXPECT_STREQ(typed.what(), plain.what());
    EXPECT_EQ(typed.Headers(), plain.Headers());
    EXPECT_EQ(typed.Result().Message, "m");
}

TEST(FileResponseTest, ReleasesStreamThenResponseThenClient) {
    // Shared, because the stream and both deleters write to the log while they are being destroyed
    // and each has to keep it alive until then.
    auto order = std::make_shared<std::vector<std::string>>();
    struct Tracked : std::istringstream {
        explicit Tracked(std::shared_ptr<std::vector<std::string>> log) : log(std::move(log)) {}
        ~Tracked() override { log->push_back("stream"); }
        std::shared_ptr<std::vector<std::string>> log;
    };
    // The deleter runs when the last reference goes, so the log records the moment of release. The
    // pointer is held as void and has to be cast back to int before it is deleted.
    const auto owner = [&](const char* name) {
        return std::shared_ptr<void>(new int(0), [order, name](void* p) {
            order->push_back(name);
            delete static_cast<int*>(p);
        });
    };
    {
        FileResponse file(206, {}, std::make_unique<Tracked>(order), owner("client"), owner("response"));
        EXPECT_TRUE(file.IsPartial());
        // Both objects are destroyed at the closing brace. The one moved from must release
        // nothing, or the log would hold more than the three entries expected after the block.
        FileResponse moved = std::move(file);
        EXPECT_TRUE(order->empty()) << "moving releases nothing";
    }
    // Release runs against the order of the constructor arguments, in which the client comes
    // before the response. The stream goes first, while what it reads from still exists.
    EXPECT_EQ(*order, (std::vector<std::string>{"stream", "response", "client"}));
    FileResponse whole(200, {}, nullptr, nullptr, nullptr);
    EXPECT_FALSE(whole.IsPartial());
    EXPECT_EQ(whole.Stream().get(), std::char_traits<char>::eof()) << "no stream reads as empty";
}

}  // namespace
}  // namespace Zavuzod::Morlo
