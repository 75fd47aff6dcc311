// The ping, news, languages and diagnostics groups against the loopback management peer.
#include <gtest/gtest.h>

#include <string>

#include "tests/cms/management/OperationCases.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using ServiceInfoTest = OperationCasesTest;

// Rows that ask for no version, 0 or -3 all get this body with version 5 and still expect no
// error, so the version in the answer is not compared with the one asked for.
const std::string News = R"({"features":[{"name":"n","text":"t"}],"version":5})";
// Sent to both kinds of 501: the dump calls expect the message "Not configured.", while the app
// ping expects the unexpected-status text for the very same body. The operation decides what a
// status means, not the body.
const std::string NotConfiguredBody = R"({"message":"Dumps are off.","statusCode":501})";

// A row gives its name, the call, the HTTP method and URL the peer should see, the scripted answer
// and the expected message, where an empty message stands for success. The flag after it is true
// in rows where an error status has its own message and comes with a JSON object body.
TEST_F(ServiceInfoTest, UrlsStatusesAndMessages) {
    // The calls return tasks of different result types, so the lambda is generic. It takes the
    // task by value and moves it on, which means every row starts a call of its own.
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // The rows pin three edges. An absent version leaves the query out while 0 is still sent as
    // version=0; the slash in "a/b c" becomes %2F so the name stays one path segment; and a body
    // of null gives a different error from JSON of the wrong shape such as [1].
    Run({
        {"info", [&](auto& c) { return run(c.Ping_GetInfoAsync()); }, "GET", "/api/info", Answer(200, "{}"), "", false,
         JsonAccept},
        {"info 204 is unexpected", [&](auto& c) { return run(c.Ping_GetInfoAsync()); }, "GET", "/api/info", Answer(204),
         Unexpected + "204)."},
        {"info not a map of texts", [&](auto& c) { return run(c.Ping_GetInfoAsync()); }, "GET", "/api/info",
         Answer(200, "[1]"), NotDeserialized},
        {"ping", [&](auto& c) { return run(c.Ping_GetPingAsync()); }, "GET", "/api/ping", Answer(204), "", false, Bare},
        {"ping 200 is unexpected", [&](auto& c) { return run(c.Ping_GetPingAsync()); }, "GET", "/api/ping",
         Answer(200, "pong", "text/plain"), Unexpected + "200)."},
        {"ping 500", [&](auto& c) { return run(c.Ping_GetPingAsync()); }, "GET", "/api/ping", Answer(500, ErrorBody),
         "Operation failed.", true},
        {"app ping, name escaped", [&](auto& c) { return run(c.Ping_GetAppPingAsync("a/b c")); }, "GET",
         "/api/ping/a%2Fb%20c", Answer(204), "", false, Bare},
        {"app ping 501 is unexpected", [&](auto& c) { return run(c.Ping_GetAppPingAsync("a")); }, "GET", "/api/ping/a",
         Answer(501, NotConfiguredBody), Unexpected + "501)."},
        {"news without version", [&](auto& c) { return run(c.News_GetNewsAsync(std::nullopt)); }, "GET",
         "/api/news/features", Answer(200, News), "", false, JsonAccept},
        {"news version 0", [&](auto& c) { return run(c.News_GetNewsAsync(0)); }, "GET", "/api/news/features?version=0",
         Answer(200, News), ""},
        {"news negative version", [&](auto& c) { return run(c.News_GetNewsAsync(-3)); }, "GET",
         "/api/news/features?version=-3", Answer(200, News), ""},
        {"news 404 is unexpected", [&](auto& c) { return run(c.News_GetNewsAsync(5)); }, "GET",
         "/api/news/features?version=5", Answer(404), Unexpected + "404)."},
        {"news null", [&](auto& c) { return run(c.News_GetNewsAsync(std::nullopt)); }, "GET", "/api/news/features",
         Answer(200, "null"), NullResponse},
        {"languages", [&](auto& c) { return run(c.Languages_GetLanguagesAsync()); }, "GET", "/api/languages",
         Answer(200, "[]"), "", false, JsonAccept},
        {"languages 204 is unexpected", [&](auto& c) { return run(c.Languages_GetLanguagesAsync()); }, "GET",
         "/api/languages", Answer(204), Unexpected + "204)."},
        {"dump", [&](auto& c) { return run(c.Diagnostics_GetDumpAsync()); }, "GET", "/api/diagnostics/dump",
         Answer(204), "", false, Bare},
        {"dump 501", [&](auto& c) { return run(c.Diagnostics_GetDumpAsync()); }, "GET", "/api/diagnostics/dump",
         Answer(501, NotConfiguredBody), "Not configured.", true},
        {"gc dump 501", [&](auto& c) { return run(c.Diagnostics_GetGCDumpAsync()); }, "GET", "/api/diagnostics/gcdump",
         Answer(501, NotConfiguredBody), "Not configured.", true},
        {"gc dump 501 with a null body", [&](auto& c) { return run(c.Diagnostics_GetGCDumpAsync()); }, "GET",
         "/api/diagnostics/gcdump", Answer(501, "null"), NullResponse},
        {"gc dump 200 is unexpected", [&](auto& c) { return run(c.Diagnostics_GetGCDumpAsync()); }, "GET",
         "/api/diagnostics/gcdump", Answer(200, "{}"), Unexpected + "200)."},
    });
}

TEST_F(ServiceInfoTest, ResultsAsRead) {
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // The call itself does not throw: the missing app surfaces through the task, which run turns
    // into an outcome to compare with the parameter name.
    ExpectArgumentNull({{run(client.Ping_GetAppPingAsync(std::nullopt)), "app"}});

    // Version comes before name here, against alphabetical order, so the check on the first key
    // below fails if the map sorts its keys instead of keeping the order of the wire.
    peer.Script("GET", "/api/info", Answer(200, R"({"version":"7.1","name":"cms"})"));
    // The script names the path alone, yet the call below sends ?version=5, so this answer has to
    // be found without regard to the query.
    peer.Script("GET", "/api/news/features", Answer(200, News));
    peer.Script("GET", "/api/languages",
                Answer(200, R"([{"iso2Code":"de","englishName":"German","nativeName":"Deutsch"}])"));
    const auto info = Platform::SyncWait(client.Ping_GetInfoAsync());
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info.begin()->first, "version");
    EXPECT_EQ(info.at("name"), "cms");
    const FeaturesDto news = Platform::SyncWait(client.News_GetNewsAsync(5));
    EXPECT_EQ(news.Version, 5);
    // The size check is an ASSERT because the next line indexes the vector: an EXPECT would carry
    // on and read past the end of an empty one.
    ASSERT_EQ(news.Features.size(), 1u);
    EXPECT_EQ(news.Features[0].Text, "t");
    const auto languages = Platform::SyncWait(client.Languages_GetLanguagesAsync());
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0].NativeName, "Deutsch");
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
