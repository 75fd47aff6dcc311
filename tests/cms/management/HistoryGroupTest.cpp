// The history and search groups against the loopback management peer: the optional query value, the app and
// team statuses with their messages, and events and typed results as read.
#include <gtest/gtest.h>

#include <string>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using HistoryTest = ManagementTest;

// The version is above what 32 bits can hold, and the time has an offset other than zero;
// EventsAndResultsAsRead checks that both survive reading.
const std::string EventBody = R"({"message":"m","eventType":"t","actor":"subject:1","eventId":"e1",)"
                              R"("created":"2024-01-02T03:04:05+01:00","version":5000000000})";

TEST_F(HistoryTest, UrlsStatusesAndMessages) {
    // The empty braces pass no value for the optional argument, so these three calls must send no
    // query string at all. Rows that need a channel or a query bring their own call.
    auto appHistory = [](auto& c) { return Finish(c.History_GetAppHistoryAsync("a", {})); };
    auto teamHistory = [](auto& c) { return Finish(c.History_GetTeamHistoryAsync("t", {})); };
    auto search = [](auto& c) { return Finish(c.Search_GetSearchResultsAsync("a", {})); };
    // An optional query value has three states: absent sends no "?", empty sends "?channel=", and
    // text is escaped. Escaping keeps "a b&c" one value, "a%20b%26c", where a bare "&" would start
    // a second parameter. Search results need a known "type", so both a missing one and "Galaxy"
    // fail to read although the status is 200.
    const Case cases[] = {
        {"app history without channel", appHistory, "GET", "/api/apps/a/history", Answer(200, "[]")},
        {"app history of a channel", [](auto& c) { return Finish(c.History_GetAppHistoryAsync("a", "schemas.s")); },
         "GET", "/api/apps/a/history?channel=schemas.s", Answer(200, "[" + EventBody + "]")},
        {"an empty channel is still sent", [](auto& c) { return Finish(c.History_GetAppHistoryAsync("a", "")); }, "GET",
         "/api/apps/a/history?channel=", Answer(200, "[]")},
        {"app history 404", appHistory, "GET", "/api/apps/a/history", Answer(404), "App not found."},
        {"app history 400 is unexpected", appHistory, "GET", "/api/apps/a/history", Answer(400, ErrorBody),
         Unexpected + "400)."},
        {"app history null", appHistory, "GET", "/api/apps/a/history", Answer(200, "null"), NullResponse},
        {"team history", [](auto& c) { return Finish(c.History_GetTeamHistoryAsync("t", "x y")); }, "GET",
         "/api/teams/t/history?channel=x%20y", Answer(200, "[]")},
        {"team history 404", teamHistory, "GET", "/api/teams/t/history", Answer(404, "no team"), "Team not found."},
        {"team history 500", teamHistory, "GET", "/api/teams/t/history", Answer(500, ErrorBody), "Operation failed.",
         true},
        {"team history undeclared without content", teamHistory, "GET", "/api/teams/t/history", Answer(410),
         Unexpected + "410)."},
        {"search without query", search, "GET", "/api/apps/a/search", Answer(200, "[]")},
        {"search query stays one value", [](auto& c) { return Finish(c.Search_GetSearchResultsAsync("a", "a b&c")); },
         "GET", "/api/apps/a/search?query=a%20b%26c", Answer(200, "[]")},
        {"search empty query", [](auto& c) { return Finish(c.Search_GetSearchResultsAsync("a", "")); }, "GET",
         "/api/apps/a/search?query=", Answer(200, "[]")},
        {"search 404", search, "GET", "/api/apps/a/search", Answer(404), "App not found."},
        {"search 400 is unexpected", search, "GET", "/api/apps/a/search", Answer(400, ErrorBody), Unexpected + "400)."},
        {"search result without type", search, "GET", "/api/apps/a/search",
         Answer(200, R"([{"_links":{},"name":"n"}])"), NotDeserialized},
        {"search result of an unknown type", search, "GET", "/api/apps/a/search",
         Answer(200, R"([{"_links":{},"name":"n","type":"Galaxy"}])"), NotDeserialized},
    };
    RunCases(peer, client, cases);
    // This runs after the table, when the peer has recorded the requests of its rows, and so
    // covers successes and failures alike.
    for (const auto& request : peer.Requests()) EXPECT_EQ(request.Header("Accept"), "application/json");
}

TEST_F(HistoryTest, RequiredArgumentsFailTheTaskBeforeAnythingIsSent) {
    // All three calls run to their end while this array is built. Each passes a valid optional
    // value, so the null identifier is the only thing that can fail.
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {Finish(client.History_GetAppHistoryAsync(std::nullopt, "c")), "app"},
        {Finish(client.History_GetTeamHistoryAsync(std::nullopt, "c")), "team"},
        {Finish(client.Search_GetSearchResultsAsync(std::nullopt, "q")), "app"},
    };
    for (const auto& [error, parameter] : cases) {
        SCOPED_TRACE(parameter);
        // A call that wrongly succeeds gives a null error, which As reports as a test failure
        // before returning null, so no separate check is needed.
        if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(missing->ParamName, parameter);
        }
    }
    // The argument check has to come before the request is sent; an error raised afterwards would
    // leave an entry here.
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(HistoryTest, EventsAndResultsAsRead) {
    // The two replies have different paths, so both can be scripted up front without disturbing
    // each other.
    peer.Script("GET", "/api/apps/a/history", Answer(200, "[" + EventBody + "]"));
    peer.Script("GET", "/api/apps/a/search",
                Answer(200, R"([{"_links":{},"name":"n","type":"Schema"},)"
                            R"({"_links":{},"name":"m","type":"Dashboard","label":"L"}])"));

    const auto events = Platform::SyncWait(client.History_GetAppHistoryAsync("a", {}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Version, 5000000000);
    EXPECT_EQ(events[0].Created, *DateTimeOffset::Parse("2024-01-02T03:04:05+01:00"));
    // The offset is checked on its own, so that a time converted to UTC would be noticed: "+01:00"
    // has to stay 60 minutes.
    EXPECT_EQ(events[0].Created.offsetMinutes, 60);
    const auto results = Platform::SyncWait(client.Search_GetSearchResultsAsync("a", {}));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Type, SearchResultType::Schema);
    // The first result has no "label" and must read as having no value, not as an empty text.
    EXPECT_FALSE(results[0].Label);
    EXPECT_EQ(results[1].Type, SearchResultType::Dashboard);
    EXPECT_EQ(results[1].Label, "L");
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
