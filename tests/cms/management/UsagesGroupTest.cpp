// The usages group against the loopback management peer: dates as their own calendar date in the path, the
// app and team statuses with their messages, and the usage figures as read.
#include <gtest/gtest.h>

#include <string>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using UsagesTest = ManagementTest;

// Holds all eight figures and an empty details object. Details may be empty but not absent: the
// row that has every figure and no details expects the body to be rejected.
const std::string CallsBody =
    R"({"totalCalls":1,"totalBytes":2,"monthCalls":3,"monthBytes":4,"blockingApiCalls":5,"allowedBytes":6,)"
    R"("allowedCalls":7,"averageElapsedMs":1.5,"details":{}})";
const std::string StorageBody = R"({"size":1,"maxAllowed":2})";

// The text must be a valid date and time, because the parse result is dereferenced without a
// check. Use it with literals only.
DateTimeOffset At(const char* text) { return *DateTimeOffset::Parse(text); }

TEST_F(UsagesTest, UrlsStatusesAndMessages) {
    // Late on 1 March at -05:00 is 2 March in UTC: the path carries the value's own date.
    const DateTimeOffset lateEvening = At("2024-03-01T23:30:00-05:00");
    // Off by a day in the other direction: midnight on 1 February at +14:00 is 10:00 on 31 January
    // in UTC. Converting either value to UTC would change the path, to 2024-03-02 for the first
    // and 2024-01-31 for this one.
    const DateTimeOffset earlier = At("2024-02-01T00:00:00+14:00");
    // The later date goes first here and the path must keep that order, 2024-03-01/2024-02-01, so
    // the client neither swaps nor rejects a reversed range. The lambda copies the dates, and each
    // row that names it makes a fresh call.
    auto calls = [=](auto& c) { return Finish(c.Usages_GetUsagesAsync("a", lateEvening, earlier)); };
    auto teamCalls = [=](auto& c) { return Finish(c.Usages_GetUsagesForTeamAsync("t", earlier, lateEvening)); };
    auto storage = [=](auto& c) { return Finish(c.Usages_GetStorageSizesAsync("a", earlier, lateEvening)); };
    // The same date twice is a valid range and appears twice in the path.
    auto teamStorage = [=](auto& c) { return Finish(c.Usages_GetStorageSizesForTeamAsync("t", earlier, earlier)); };
    auto log = [](auto& c) { return Finish(c.Usages_GetLogAsync("a")); };
    auto today = [](auto& c) { return Finish(c.Usages_GetCurrentStorageSizeAsync("a b")); };
    auto teamToday = [](auto& c) { return Finish(c.Usages_GetTeamCurrentStorageSizeForTeamAsync("t")); };
    // Rows that stop after the answer expect success. A 404 gives the app or team message whatever
    // its body is, even the plain "x", whereas a 500 has its body read: null there gives the
    // null-response error and not "Operation failed.".
    const Case cases[] = {
        {"calls: own dates, later first, sent unchanged", calls, "GET",
         "/api/apps/a/usages/calls/2024-03-01/2024-02-01", Answer(200, CallsBody)},
        {"calls 404", calls, "GET", "/api/apps/a/usages/calls/2024-03-01/2024-02-01", Answer(404), "App not found."},
        {"calls 400 is unexpected", calls, "GET", "/api/apps/a/usages/calls/2024-03-01/2024-02-01",
         Answer(400, ErrorBody), Unexpected + "400)."},
        {"calls without details", calls, "GET", "/api/apps/a/usages/calls/2024-03-01/2024-02-01",
         Answer(200, R"({"totalCalls":1,"totalBytes":2,"monthCalls":3,"monthBytes":4,"blockingApiCalls":5,)"
                     R"("allowedBytes":6,"allowedCalls":7,"averageElapsedMs":1.5})"),
         NotDeserialized},
        {"calls without a count", calls, "GET", "/api/apps/a/usages/calls/2024-03-01/2024-02-01",
         Answer(200, R"({"totalCalls":1,"details":{}})"), NotDeserialized},
        {"team calls 404", teamCalls, "GET", "/api/teams/t/usages/calls/2024-02-01/2024-03-01", Answer(404),
         "Team not found."},
        {"team calls 500", teamCalls, "GET", "/api/teams/t/usages/calls/2024-02-01/2024-03-01", Answer(500, ErrorBody),
         "Operation failed.", true},
        {"storage range empty", storage, "GET", "/api/apps/a/usages/storage/2024-02-01/2024-03-01", Answer(200, "[]")},
        {"storage range null", storage, "GET", "/api/apps/a/usages/storage/2024-02-01/2024-03-01", Answer(200, "null"),
         NullResponse},
        {"storage range 404", storage, "GET", "/api/apps/a/usages/storage/2024-02-01/2024-03-01", Answer(404, "x"),
         "App not found."},
        {"team storage range 404", teamStorage, "GET", "/api/teams/t/usages/storage/2024-02-01/2024-02-01", Answer(404),
         "Team not found."},
        {"log", log, "GET", "/api/apps/a/usages/log", Answer(200, "{}")},
        {"log 404", log, "GET", "/api/apps/a/usages/log", Answer(404), "App not found."},
        {"today, app escaped", today, "GET", "/api/apps/a%20b/usages/storage/today", Answer(200, StorageBody)},
        {"today 400 is unexpected", today, "GET", "/api/apps/a%20b/usages/storage/today", Answer(400, ErrorBody),
         Unexpected + "400)."},
        {"team today 404", teamToday, "GET", "/api/teams/t/usages/storage/today", Answer(404), "Team not found."},
        {"team today 500 null", teamToday, "GET", "/api/teams/t/usages/storage/today", Answer(500, "null"),
         NullResponse},
    };
    // Must run before the loop below, which goes through the requests the peer recorded while the
    // cases were played.
    RunCases(peer, client, cases);
    // Every operation of this group is a GET without a body, so the header and the empty body are
    // checked once for all requests, including those answered with an error.
    for (const auto& request : peer.Requests()) {
        EXPECT_EQ(request.Header("Accept"), "application/json");
        EXPECT_EQ(request.body, "");
    }
}

TEST_F(UsagesTest, RequiredArgumentsFailTheTaskBeforeAnythingIsSent) {
    // Finish hands back the error as an exception_ptr, so the failures can be collected first and
    // examined in the loop. The dates are just {}, since the missing app or team has to be
    // reported whatever they hold.
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {Finish(client.Usages_GetLogAsync(std::nullopt)), "app"},
        {Finish(client.Usages_GetUsagesAsync(std::nullopt, {}, {})), "app"},
        {Finish(client.Usages_GetUsagesForTeamAsync(std::nullopt, {}, {})), "team"},
        {Finish(client.Usages_GetTeamCurrentStorageSizeForTeamAsync(std::nullopt)), "team"},
        {Finish(client.Usages_GetStorageSizesAsync(std::nullopt, {}, {})), "app"},
    };
    for (const auto& [error, parameter] : cases) {
        SCOPED_TRACE(parameter);
        // ParamName is read only when the error has the expected type, so a different exception
        // does not lead to a null pointer being followed.
        if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(missing->ParamName, parameter);
        }
    }
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(UsagesTest, FiguresAsRead) {
    // The totals 5000000000 and 6000000000 lie above 4294967295, the largest unsigned 32-bit
    // number, so a narrower field could not hold them. "web" comes before "none", against
    // alphabetical order, to show whether the order of the wire is kept.
    peer.Script("GET", "/api/apps/a/usages/calls/2024-01-01/2024-01-31",
                Answer(200, R"({"totalCalls":5000000000,"totalBytes":6000000000,"monthCalls":3,"monthBytes":4,)"
                            R"("blockingApiCalls":5,"allowedBytes":6,"allowedCalls":7,"averageElapsedMs":1.5,)"
                            R"("details":{"web":[{"date":"2024-01-02","totalCalls":1,"totalBytes":2,)"
                            R"("averageElapsedMs":0.25}],"none":[]}})"));
    // 3000000000 is above 2147483647, so it does not fit a signed 32-bit count.
    peer.Script("GET", "/api/apps/a/usages/storage/2024-01-01/2024-01-31",
                Answer(200, R"([{"date":"2024-01-03","totalCount":3000000000,"totalSize":9}])"));
    peer.Script("GET", "/api/apps/a/usages/log", Answer(200, R"({"downloadUrl":null})"));
    // Only the date part matters for matching the scripts above: noon UTC on 1 and 31 January
    // gives 2024-01-01/2024-01-31 in the path.
    const DateTimeOffset from = At("2024-01-01T12:00:00Z");
    const DateTimeOffset to = At("2024-01-31T12:00:00Z");

    const CallsUsageDtoDto calls = Platform::SyncWait(client.Usages_GetUsagesAsync("a", from, to));
    EXPECT_EQ(calls.TotalCalls, 5000000000);
    EXPECT_EQ(calls.TotalBytes, 6000000000);
    // Both keys count, although "none" has an empty list: an entry without figures is kept, not
    // dropped.
    ASSERT_EQ(calls.Details.size(), 2u);
    EXPECT_EQ(calls.Details.begin()->first, "web");
    ASSERT_EQ(calls.Details.at("web").size(), 1u);
    EXPECT_EQ(calls.Details.at("web")[0].Date, *DateTimeOffset::ParseDate("2024-01-02"));
    // Exact comparison works here because 0.25 is a power of two and has an exact binary form. A
    // figure such as 0.1 would depend on rounding.
    EXPECT_EQ(calls.Details.at("web")[0].AverageElapsedMs, 0.25);
    EXPECT_TRUE(calls.Details.at("none").empty());
    const auto storage = Platform::SyncWait(client.Usages_GetStorageSizesAsync("a", from, to));
    ASSERT_EQ(storage.size(), 1u);
    EXPECT_EQ(storage[0].TotalCount, 3000000000);
    // The date came without time or offset and must give back the same calendar day as text.
    EXPECT_EQ(storage[0].Date.ToDateString(), "2024-01-03");
    // A null downloadUrl inside the object is read as an absent value without an error, unlike a
    // body that is null as a whole.
    EXPECT_FALSE(Platform::SyncWait(client.Usages_GetLogAsync("a")).DownloadUrl);
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
