// What the management operation procedure puts on the wire: URLs, query strings, headers, the three body kinds,
// the Accept rule, the required-argument check and the refusals of unsafe values, seen at a loopback peer.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <regex>
#include <sstream>

#include "tests/cms/management/ManagementFixture.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using Platform::DateTimeOffset;

// The parse result is dereferenced without a check, so pass only literals that are well-formed
// date-times with an offset.
DateTimeOffset At(const char* text) { return *DateTimeOffset::Parse(text); }

class RequestTest : public ManagementTest {};

TEST_F(RequestTest, UrlBuilding) {
    struct Case {
        // Printed by SCOPED_TRACE on a failure, since the cases share the same assertions.
        const char* name;
        std::optional<std::string> baseSuffix;  // appended to the peer's root; null: BaseUrl null
        std::function<Task<>(ProbeClient&)> call;
        std::string target;
    };
    // The arguments are captured by copy in the closure, not in the coroutine frame, so the Case
    // that holds the closure has to outlive the running task. Here the array does, as it spans the
    // whole loop.
    const auto item = [](std::optional<std::string> id, std::optional<std::int64_t> version = std::nullopt) {
        return [=](ProbeClient& c) -> Task<> {
            Task<ProbeResultDto> t = c.Probe_GetItemAsync("app", "schema", id, version, {}, {}, {}, {});
            (void)co_await t;
        };
    };
    // An argument given as {} arrives as nullopt and its name is left out of the query string,
    // while an empty string counts as a value: a search of "" gives "%24search=".
    const auto query = [](std::optional<std::string> search, std::optional<double> top, std::optional<double> skip,
                          std::optional<std::string> q, std::optional<bool> archived, std::optional<int> count,
                          std::optional<float> ratio, std::optional<ProbeMode> mode) {
        return [=](ProbeClient& c) -> Task<> {
            Task<std::vector<ProbeResultDto>> t =
                c.Probe_QueryAsync("app", search, top, skip, q, archived, count, ratio, mode);
            (void)co_await t;
        };
    };
    // Numbers are written in invariant form and then escaped: 1e20 becomes "1E+20" and its plus
    // sign "%2B", as a bare plus may be read as a space. The float 0.1f has to stay "0.1";
    // formatted after widening to double it would show the digits of 0.10000000149. In paths "/"
    // turns into %2F and so cannot add a segment, while "~._-" are unreserved and stay as they
    // are.
    const Case cases[] = {
        {"base url without slash", "", item("id"), "/api/content/app/schema/id"},
        {"trailing slashes dropped", "///", item("id"), "/api/content/app/schema/id"},
        {"null base url is relative", std::nullopt, item("id"), "/api/content/app/schema/id"},
        {"path value escaped as uri data", "", item("a/b c{#\xC3\xA9~._-"),
         "/api/content/app/schema/a%2Fb%20c%7B%23%C3%A9~._-"},
        {"empty path value passes", "", item(""), "/api/content/app/schema/"},
        {"optional int64 query", "", item("id", -7), "/api/content/app/schema/id?version=-7"},
        {"no query value drops the question mark", "", query({}, {}, {}, {}, {}, {}, {}, {}), "/api/apps/app/probes"},
        {"dollar names encoded", "", query({}, 10.0, {}, {}, {}, {}, {}, {}), "/api/apps/app/probes?%24top=10"},
        {"every kind in declared order, empty sent, null omitted", "",
         query("", 10.0, {}, "a&b c", false, -3, 0.1f, ProbeMode::SlowAndSteady),
         "/api/apps/app/probes?%24search=&%24top=10&q=a%26b%20c&archived=false&count=-3&ratio=0.1&mode=SlowAndSteady"},
        {"fractional double invariant", "", query({}, {}, 2.5, {}, {}, {}, {}, {}), "/api/apps/app/probes?%24skip=2.5"},
        {"exponent form and names of the invariant general form", "",
         query({}, 1e20, std::numeric_limits<double>::quiet_NaN(), {}, {}, {}, -std::numeric_limits<float>::infinity(),
               {}),
         "/api/apps/app/probes?%24top=1E%2B20&%24skip=NaN&ratio=-Infinity"},
        {"undeclared enum in decimal", "", query({}, {}, {}, {}, {}, {}, {}, static_cast<ProbeMode>(99)),
         "/api/apps/app/probes?mode=99"},
        {"date path values in their own offset", "",
         [](ProbeClient& c) -> Task<> {
             // Both instants fall on another day in UTC: the first is 04:30 on 28 December, the
             // second 23:30 on 31 December. The expected path keeps the 27th and 1 January, so
             // converting to UTC before formatting would fail here in both directions.
             Task<OrderedMap<std::int64_t>> t =
                 c.Probe_GetUsageAsync("t", At("2026-12-27T23:30:00-05:00"), At("2027-01-01T00:30:00+01:00"));
             (void)co_await t;
         },
         "/api/teams/t/usages/2026-12-27/2027-01-01"},
        {"integer path values", "",
         [](ProbeClient& c) -> Task<> {
             // This is -(2^53 + 1), which a double cannot hold. A detour through floating point
             // would end in 992 instead of 993.
             Task<> t = c.Probe_PutMarkAsync("app", -9007199254740993LL);
             co_await t;
         },
         "/api/apps/app/fields/-9007199254740993/mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh peer for each case keeps the request count at one and gives requests[0] a clear
        // meaning.
        ManagementPeer local;
        ProbeClient probe(http);
        if (c.baseSuffix) {
            probe.BaseUrl = local.Root() + *c.baseSuffix;
        } else {
            // Without a BaseUrl the host has to come from the HTTP client. That client belongs to
            // the fixture and is shared, so its base address is set again for the peer of this
            // case.
            probe.BaseUrl.reset();
            http->BaseAddress = local.Root();
        }
        (void)Outcome(c.call(probe));
        const auto requests = local.Requests();
        // Fatal on purpose, because indexing an empty list below would be undefined. It also ends
        // the whole test, so later cases do not run after a mismatch here.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].target, c.target);
    }
}

// With no base URL of its own the relative URI is resolved against the HTTP client's base address, never glued
// to it: a base address ending in "/" or with a path of its own still gives "/api/...".
TEST_F(RequestTest, ARelativeUriIsResolvedAgainstTheBaseAddress) {
    for (const char* suffix : {"", "/", "/cms/", "/cms"}) {
        // An empty base URL has to act like a null one: both leave "/api/..." as a relative
        // reference. Its leading slash makes resolution replace the base path, which is why
        // "/cms/" and "/cms" leave no trace in the target.
        for (const std::optional<std::string>& baseUrl :
             {std::optional<std::string>(), std::optional<std::string>("")}) {
            SCOPED_TRACE(std::string(suffix) + (baseUrl ? " with an empty base url" : " with a null base url"));
            ManagementPeer local;
            ProbeClient probe(http);
            probe.BaseUrl = baseUrl;
            http->BaseAddress = local.Root() + suffix;
            (void)Outcome(probe.Probe_GetItemAsync("app", "schema", "id", {}, {}, {}, {}, {}));
            const auto requests = local.Requests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].target, "/api/content/app/schema/id");
        }
    }
}

// The first call mixes the states an optional header can have: an empty string and false are
// values and are sent, whereas nullopt leaves the header out.
TEST_F(RequestTest, OptionalHeadersAndAcceptRule) {
    (void)Outcome(client.Probe_GetItemAsync("a", "s", "i", {}, "", true, std::nullopt, false));
    (void)Outcome(client.Probe_GetFileAsync("a", "i", 1));
    (void)Outcome(client.Probe_DeleteItemAsync("a", "i", {}));
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const auto& get = requests[0];
    // Comparing the full list shows that the header came exactly once with an empty value, which
    // sets it apart from a missing header.
    EXPECT_EQ(get.HeaderValues("X-Fields"), std::vector<std::string>{""});
    EXPECT_EQ(get.Header("X-Flatten"), "true");
    EXPECT_FALSE(get.Header("X-Languages"));
    EXPECT_EQ(get.Header("X-Unpublished"), "false");
    EXPECT_EQ(get.HeaderValues("Accept"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(requests[1].HeaderValues("Accept"), std::vector<std::string>{"application/octet-stream"});
    EXPECT_FALSE(requests[2].Header("Accept")) << "a 204 operation sends no Accept";
}

TEST_F(RequestTest, BodyKindsAndTheirContentTypes) {
    // Name is set because serialization refuses a null one. The version and mode are left at their
    // defaults and still appear in the expected JSON.
    ProbeDto dto;
    dto.Name = "n";
    (void)Outcome(client.Probe_PostItemAsync("a", "i", dto));
    (void)Outcome(client.Probe_PostActionAsync("a"));
    (void)Outcome(client.Probe_PutMarkAsync("a", 1));
    (void)Outcome(client.Probe_DeleteItemAsync("a", "i", true));
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].HeaderValues("Content-Type"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(requests[0].body, R"({"name":"n","version":0,"mode":"Fast"})");
    // Requests 1 and 2 come from operations that take no body object. They still send an empty
    // body with a content type and an explicit zero length, and here the media type has a charset,
    // unlike the JSON body above.
    for (int i : {1, 2}) {
        SCOPED_TRACE(requests[i].method);
        EXPECT_EQ(requests[i].HeaderValues("Content-Type"),
                  std::vector<std::string>{"application/json; charset=utf-8"});
        EXPECT_EQ(requests[i].Header("Content-Length"), "0");
        EXPECT_EQ(requests[i].body, "");
    }
    EXPECT_EQ(requests[3].method, "DELETE");
    // DELETE differs from the two requests above: no body and no content type either, even though
    // its optional argument was given.
    EXPECT_FALSE(requests[3].Header("Content-Type"));
    EXPECT_EQ(requests[3].body, "");
}

TEST_F(RequestTest, MultipartFileBody) {
    struct Case {
        const char* name;
        std::optional<std::string> fileName;
        std::optional<std::string> contentType;
        // Complete expected header value. The plain filename holds raw UTF-8 with
        // backslash-escaped quotes, and filename* repeats the same name percent-encoded, so a
        // quote is \" in one and %22 in the other.
        std::string disposition;
        std::optional<std::string> partType;
    };
    const Case cases[] = {
        {"named with media type", "r\xC3\xA9sum\xC3\xA9 \"1\".txt", "text/plain; charset=utf-8",
         "form-data; name=\"file\"; filename=\"r\xC3\xA9sum\xC3\xA9 \\\"1\\\".txt\"; "
         "filename*=utf-8''r%C3%A9sum%C3%A9%20%221%22.txt",
         "text/plain; charset=utf-8"},
        {"null name is file, no media type", std::nullopt, std::nullopt,
         "form-data; name=\"file\"; filename=\"file\"; filename*=utf-8''file", std::nullopt},
        {"empty media type gives none", "a.bin", "",
         "form-data; name=\"file\"; filename=\"a.bin\"; filename*=utf-8''a.bin", std::nullopt},
    };
    std::vector<std::string> boundaries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagementPeer local;
        client.BaseUrl = local.Root();
        // The payload holds a line break followed by two dashes, much like the start of a
        // delimiter line, and has to arrive byte for byte. The stream is owned by the parameter,
        // hence the move into the call.
        FileParameter file(std::make_unique<std::istringstream>("payload\r\n--bytes"), c.fileName, c.contentType);
        (void)Outcome(client.Probe_UploadAsync("a", "f1", std::move(file)));
        const auto requests = local.Requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& request = requests[0];
        EXPECT_EQ(request.target, "/api/apps/a/uploads?parentId=f1");
        const std::string type = request.Header("Content-Type").value_or("");
        std::smatch match;
        // The match results point into type, so type must be a named string that outlives them.
        // The pattern asks for a lowercase hyphenated GUID without quotes.
        ASSERT_TRUE(std::regex_match(type, match,
                                     std::regex("multipart/form-data; boundary=([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                                "[0-9a-f]{4}-[0-9a-f]{12})")))
            << type;
        const std::string boundary = match[1];
        boundaries.push_back(boundary);
        std::string head = "--" + boundary + "\r\n";
        // Without a media type the part has no Content-Type line at all, rather than an empty one.
        // When present it comes before Content-Disposition, and the comparison below depends on
        // that order.
        if (c.partType) head += "Content-Type: " + *c.partType + "\r\n";
        head += "Content-Disposition: " + c.disposition + "\r\n\r\n";
        EXPECT_EQ(request.body, head + "payload\r\n--bytes\r\n--" + boundary + "--\r\n");
    }
    // Each request needs its own boundary. The indexes are valid here because a fatal assertion in
    // the loop would have left the test already.
    EXPECT_NE(boundaries[0], boundaries[1]);
}

TEST_F(RequestTest, RefusedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        std::function<Task<>(ProbeClient&)> call;
        std::string expectedParameter;  // for the argument-null error; "" for another argument error
    };
    const auto post = [](std::optional<std::string> app, std::optional<std::string> id,
                         std::optional<ProbeDto> request) {
        return [=](ProbeClient& c) -> Task<> {
            Task<ProbeResultDto> t = c.Probe_PostItemAsync(app, id, request);
            (void)co_await t;
        };
    };
    const auto upload = [](std::optional<std::string> app, bool withFile, std::optional<std::string> fileName,
                           std::optional<std::string> contentType = std::nullopt) {
        // The file is built inside the coroutine because std::function needs a copyable closure,
        // and a captured unique_ptr would make it move-only. With withFile false the optional
        // stays empty and stands for the missing argument.
        return [=](ProbeClient& c) -> Task<> {
            std::optional<FileParameter> file;
            if (withFile) file.emplace(std::make_unique<std::istringstream>("x"), fileName, contentType);
            Task<ProbeResultDto> t = c.Probe_UploadAsync(app, {}, std::move(file));
            (void)co_await t;
        };
    };
    const auto header = [](std::string value) {
        return [=](ProbeClient& c) -> Task<> {
            // The value goes into the fifth argument, the one sent as X-Fields.
            Task<ProbeResultDto> t = c.Probe_GetItemAsync("a", "s", "i", {}, value, {}, {}, {});
            (void)co_await t;
        };
    };
    ProbeDto valid;
    // A complete body leaves the dot segments as the one reason for those cases to be refused.
    valid.Name = "n";
    // The first cases fix the order of the null checks: with app, id and request all null the
    // error names "app", with app given it names "id". Dot segments are refused rather than
    // escaped, since a dot is unreserved and URI normalization would drop or climb a level. The
    // NUL case passes its length of 3, as the literal would otherwise end after "a".
    const Case cases[] = {
        {"first null path value wins", post({}, {}, {}), "app"},
        {"then the next path value", post("a", {}, {}), "id"},
        {"then the body", post("a", "i", {}), "request"},
        {"path check before the late file check", upload({}, false, {}), "app"},
        {"a missing file", upload("a", false, {}), "file"},
        {"dot segment", post(".", "i", valid), ""},
        {"dot-dot segment", post("a", "..", valid), ""},
        {"line feed in a header", header("a\nX-Evil: 1"), ""},
        {"carriage return in a header", header("a\rb"), ""},
        {"NUL in a header", header(std::string("a\0b", 3)), ""},
        {"blank file name", upload("a", true, std::string("  ")), ""},
        {"line break in a file name", upload("a", true, std::string("a\r\nb")), ""},
        {"content type that is no media type", upload("a", true, std::string("a"), std::string("not a type")), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::exception_ptr error = Outcome(c.call(client));
        if (!c.expectedParameter.empty()) {
            // As yields a pointer that is tested before ParamName is read.
            if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
                EXPECT_EQ(missing->ParamName, c.expectedParameter);
            }
        } else {
            (void)As<std::invalid_argument>(error);
        }
    }
    // Name stays unset, so the failure arises while the body is serialized, after the argument
    // checks have passed.
    ProbeDto nullName;  // "name" is of the always level
    (void)As<Platform::Contracts::JsonError>(Outcome(client.Probe_PostItemAsync("a", "i", nullName)));
    // One check covers every call above, because they all use the fixture's client and its peer.
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(RequestTest, CallNeverThrowsDirectly) {
    // The refusal is stored in the returned task instead of being thrown. IsFaulted is read
    // without waiting, so the checks must have finished by the time the call returns.
    Task<ProbeResultDto> task = client.Probe_PostItemAsync({}, {}, {});
    EXPECT_TRUE(task.IsFaulted());
}

// A placeholder left unbound is a programming error, reported at the call (even beside an argument error).
TEST_F(RequestTest, AnUnboundPlaceholderIsReportedAtTheCall) {
    EXPECT_THROW((void)client.Probe_MisboundAsync("a"), Platform::Api::BindingError);
    // The null argument alone would give a faulted task; the binding error takes precedence and
    // leaves the call as an exception.
    EXPECT_THROW((void)client.Probe_MisboundAsync(std::nullopt), Platform::Api::BindingError);
    EXPECT_TRUE(peer.Requests().empty());
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
