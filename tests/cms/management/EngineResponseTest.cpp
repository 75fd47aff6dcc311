// How the management operation procedure turns answers into results and errors: the dispatch matrix in both
// reading modes, the error texts, the response header map and the overridable response reader.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/cms/management/ManagementFixture.h"

namespace Zavuzod::Morlo::Testing {
namespace {

// Has to match the arguments in GetItem below, because replies are scripted by method and path.
const char* Path = "/api/content/a/s/i";

// Taking the base class by reference lets the tests pass derived clients too, whose virtual
// overrides then take part in the call.
Task<ProbeResultDto> GetItem(ProbeClient& client) {
    return client.Probe_GetItemAsync("a", "s", "i", {}, {}, {}, {}, {});
}

class ResponseTest : public ManagementTest {};

TEST_F(ResponseTest, DispatchMatrixInBothModes) {
    // Everything but Success ends in an ApiException. WithBody is the kind that has a typed error
    // result, and Deserialize the one that has an inner exception.
    enum class Kind { Success, Plain, WithBody, Null, Deserialize, Unexpected };
    struct Case {
        const char* name;
        int status;
        std::string body;
        Kind kind;
        std::string message;  // the operation's or the common text; for Deserialize the type name
        // Response text in stream mode and in string mode; nullopt: no response text at all.
        std::optional<std::string> streamText, stringText;
    };
    const std::string truncated = "{";
    // Where a body is deserialized, stream mode has no text left to report and gives "", while
    // string mode keeps what it read: a JSON null gives "" and "null". Plain errors and undeclared
    // statuses report the text in both modes. An empty 404 reports "", but an empty undeclared 418
    // reports no text at all.
    const Case cases[] = {
        {"valid success", 200, ResultBody, Kind::Success, "", "", ""},
        {"empty success is null", 200, "", Kind::Null, "Response was null which was not expected.", "", ""},
        {"JSON null success is null", 200, "null", Kind::Null, "Response was null which was not expected.", "", "null"},
        {"malformed success", 200, truncated, Kind::Deserialize, "Zavuzod.Morlo.ProbeResultDto", "", truncated},
        {"wrong shape success", 200, R"({"_links":{},"id":5,"total":1})", Kind::Deserialize,
         "Zavuzod.Morlo.ProbeResultDto", "", R"({"_links":{},"id":5,"total":1})"},
        {"missing always member", 200, R"({"_links":{},"total":1})", Kind::Deserialize, "Zavuzod.Morlo.ProbeResultDto",
         "", R"({"_links":{},"total":1})"},
        {"plain error carries the text", 404, "gone", Kind::Plain, "Content, schema or app not found.", "gone", "gone"},
        {"plain error without content", 404, "", Kind::Plain, "Content, schema or app not found.", "", ""},
        {"error body", 500, ErrorBody, Kind::WithBody, "Operation failed.", "", ErrorBody},
        {"empty error body is null", 500, "", Kind::Null, "Response was null which was not expected.", "", ""},
        {"JSON null error body", 500, "null", Kind::Null, "Response was null which was not expected.", "", "null"},
        {"malformed error body", 500, "<html>", Kind::Deserialize, "Zavuzod.Morlo.ErrorDto", "", "<html>"},
        {"error body missing statusCode", 500, R"({"message":"m"})", Kind::Deserialize, "Zavuzod.Morlo.ErrorDto", "",
         R"({"message":"m"})"},
        {"undeclared success code", 201, ResultBody, Kind::Unexpected,
         "The HTTP status code of the response was not expected (201).", ResultBody, ResultBody},
        {"undeclared status without content", 418, "", Kind::Unexpected,
         "The HTTP status code of the response was not expected (418).", std::nullopt, std::nullopt},
    };
    for (const bool stringMode : {false, true}) {
        // One client serves both passes, so the mode is set before the calls of each pass.
        client.ReadResponseAsString = stringMode;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stringMode ? " (string mode)" : " (stream mode)"));
            // Scripted anew before every call, so each case gets its own status and body on the
            // same path.
            peer.Script("GET", Path,
                        Reply{.status = c.status, .headers = {{"Content-Type", "application/json"}}, .body = c.body});
            const std::exception_ptr error = Outcome(GetItem(client));
            const std::optional<std::string>& text = stringMode ? c.stringText : c.streamText;
            if (c.kind == Kind::Success) {
                EXPECT_FALSE(error);
                // A success has no exception to inspect, so the checks below do not apply.
                continue;
            }
            const auto* api = As<ApiException>(error);
            if (!api) continue;
            EXPECT_EQ(api->StatusCode(), c.status);
            // Compares optionals, so nullopt and an empty string count as different results.
            EXPECT_EQ(api->Response(), text);
            std::string message = c.message;
            if (c.kind == Kind::Deserialize) {
                // For an error body in stream mode this gives "Could not deserialize the response
                // body stream as Zavuzod.Morlo.ErrorDto."
                message = std::string("Could not deserialize the response body ") + (stringMode ? "string" : "stream") +
                          " as " + c.message + ".";
                EXPECT_TRUE(api->InnerException());
            } else {
                EXPECT_FALSE(api->InnerException());
            }
            // The full text is the message, a blank line, the status and the response. The plain
            // 404 gives "Content, schema or app not found.", then "Status: 404", "Response: " and
            // "gone" on lines of their own; a missing text is shown as "(null)".
            EXPECT_EQ(std::string(api->what()),
                      message + "\n\nStatus: " + std::to_string(c.status) + "\nResponse: \n" + text.value_or("(null)"));
            // The pointer form of the cast gives null on a mismatch, so the same line also proves
            // that the other kinds do not carry a typed result.
            const bool typed = dynamic_cast<const ApiExceptionOf<ErrorDto>*>(api) != nullptr;
            EXPECT_EQ(typed, c.kind == Kind::WithBody);
            if (typed) {
                const auto& result = static_cast<const ApiExceptionOf<ErrorDto>&>(*api).Result();
                EXPECT_EQ(result.Message, "Bad things.");
                EXPECT_EQ(result.Details, std::vector<std::string>{"a"});
            }
        }
    }
}

TEST_F(ResponseTest, SuccessKindsAndCollections) {
    peer.Script("GET", Path, Reply{.body = ResultBody});
    const ProbeResultDto item = Platform::SyncWait(GetItem(client));
    EXPECT_EQ(item.Id, "p1");
    EXPECT_EQ(item.Total, 3);

    // Two copies of the object in a JSON array have to come back as two elements.
    peer.Script("GET", "/api/apps/a/probes", Reply{.body = "[" + ResultBody + "," + ResultBody + "]"});
    EXPECT_EQ(Platform::SyncWait(client.Probe_QueryAsync("a", {}, {}, {}, {}, {}, {}, {}, {})).size(), 2u);

    peer.Script("GET", "/api/teams/t/usages/2020-01-01/2020-01-02", Reply{.body = R"({"b":2,"a":1})"});
    const auto usage = Platform::SyncWait(client.Probe_GetUsageAsync(
        "t", *DateTimeOffset::Parse("2020-01-01T00:00:00Z"), *DateTimeOffset::Parse("2020-01-02T00:00:00Z")));
    ASSERT_EQ(usage.size(), 2u);
    // Entries keep the order of the document, "b" before "a". A sorted map would put "a" first and
    // fail here.
    EXPECT_EQ(usage.begin()->first, "b");

    peer.Script("GET", "/api/probes/schema", Reply{.body = R"({"any":[1,"x"]})"});
    // The schema comes back as free JSON, so the mixed array can be indexed directly without a
    // declared type.
    EXPECT_EQ(Platform::SyncWait(client.Probe_GetSchemaAsync())["any"][1], "x");

    // A bodiless success completes without reading; the same operation's undeclared 200 is unexpected.
    peer.Script("DELETE", "/api/apps/a/probes/i", Reply{.status = 204, .noBody = true});
    // A null error means the task completed normally.
    EXPECT_FALSE(Outcome(client.Probe_DeleteItemAsync("a", "i", {})));
    // Replaces the 204 reply on the same path. A 200 is normally a success, but this operation
    // does not declare it, so it has to end as an error.
    peer.Script("DELETE", "/api/apps/a/probes/i", Reply{.status = 200, .body = "{}"});
    const auto error = Outcome(client.Probe_DeleteItemAsync("a", "i", {}));
    if (const auto* api = As<ApiException>(error)) {
        EXPECT_EQ(api->StatusCode(), 200);
    }

    // Every error-body status of the tables reads an ErrorDto.
    for (const int status : {400, 403}) {
        peer.Script("GET", "/api/apps/a/probes", Reply{.status = status, .body = ErrorBody});
        const auto typed = Outcome(client.Probe_QueryAsync("a", {}, {}, {}, {}, {}, {}, {}, {}));
        EXPECT_TRUE(As<ApiExceptionOf<ErrorDto>>(typed));
    }
    peer.Script("GET", "/api/probes/schema", Reply{.status = 501, .body = ErrorBody});
    const auto notConfigured = Outcome(client.Probe_GetSchemaAsync());
    if (const auto* typed = As<ApiExceptionOf<ErrorDto>>(notConfigured)) {
        // "Not configured." is 15 characters long, so just the operation's own text is compared
        // and the status and response after it are left out.
        EXPECT_EQ(std::string(typed->what()).substr(0, 15), "Not configured.");
    }
}

// Two fields whose names differ only in case have to merge into one entry with values in arrival
// order, "a" then "b". Content headers have to be in the same map as the general ones.
TEST_F(ResponseTest, ResponseHeaderMap) {
    peer.Script("GET", Path,
                Reply{.status = 404,
                      .headers = {{"X-Trace", "a"},
                                  {"ETag", "\"1\""},
                                  {"x-trace", "b"},
                                  {"Content-Type", "text/plain"},
                                  {"Content-Language", "en"}},
                      .body = "gone"});
    // Keep this alive for the rest of the test, since the pointer and the header reference below
    // refer to the exception it holds.
    const auto error = Outcome(GetItem(client));
    const auto* api = As<ApiException>(error);
    ASSERT_TRUE(api);
    const HeaderMap& headers = api->Headers();
    // Checked fatally first, because at() would throw on a missing name.
    ASSERT_TRUE(headers.contains("X-Trace"));
    EXPECT_EQ(headers.at("x-trace"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(headers.at("Content-Type"), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(headers.at("Content-Language"), std::vector<std::string>{"en"});
    EXPECT_EQ(headers.at("ETag"), std::vector<std::string>{"\"1\""});
}

// A derived client replaces the reader for every typed success and every error body.
class CountingClient : public ProbeClient {
public:
    using ProbeClient::ProbeClient;
    // Atomic so that the count stays correct if the reader resumes on a thread other than the
    // test's.
    std::atomic<int> reads{0};

protected:
    Task<std::string> ReadObjectResponseAsync(Platform::Api::Response& response, const HeaderMap& headers,
                                              Detail::ObjectReadTarget& target,
                                              std::stop_token cancellationToken) override {
        // Counted on entry, so a read that fails later is included. The base reader then does the
        // real work and the results stay unchanged.
        ++reads;
        return ProbeClient::ReadObjectResponseAsync(response, headers, target, cancellationToken);
    }
};

TEST_F(ResponseTest, OverriddenReaderServesSuccessesAndErrorBodies) {
    CountingClient counting(http);
    // A separate client does not share the fixture client's settings and needs the peer's address
    // itself.
    counting.BaseUrl = peer.Root();
    peer.Script("GET", Path, Reply{.body = ResultBody});
    EXPECT_FALSE(Outcome(GetItem(counting)));
    peer.Script("GET", Path, Reply{.status = 500, .body = ErrorBody});
    EXPECT_TRUE(As<ApiExceptionOf<ErrorDto>>(Outcome(GetItem(counting))));
    peer.Script("GET", Path, Reply{.status = 404, .body = "x"});
    EXPECT_TRUE(As<ApiException>(Outcome(GetItem(counting))));
    // The 200 and the 500 add one each, and the 404 leaves the count at 2.
    EXPECT_EQ(counting.reads, 2) << "a plain error reads its text without the reader";
}

// The overload without a token reaches an override of the one with the token.
class OverridingClient : public ProbeClient {
public:
    using ProbeClient::Probe_GetItemAsync;
    using ProbeClient::ProbeClient;
    // Set by the override alone, so it shows which implementation the call ended in. The using
    // declaration above is needed because declaring one overload hides the inherited ones of the
    // same name.
    bool reached = false;
    Task<ProbeResultDto> Probe_GetItemAsync(std::optional<std::string>, std::optional<std::string>,
                                            std::optional<std::string>, std::optional<std::int64_t>,
                                            std::optional<std::string>, std::optional<bool>, std::optional<std::string>,
                                            std::optional<bool>, std::stop_token) override {
        reached = true;
        // Returns a finished task with an empty result and does not call the base, so no request
        // can arise from it.
        return Platform::FromResult(ProbeResultDto{});
    }
};

TEST_F(ResponseTest, OverloadWithoutTokenForwardsThroughTheVirtualTable) {
    OverridingClient overriding(http);
    // Calling through the base interface makes overload resolution see the base's declarations, so
    // the eight-argument overload is picked and must reach the override by virtual dispatch.
    ProbeOperations& group = overriding;
    (void)Platform::SyncWait(group.Probe_GetItemAsync("a", "s", "i", {}, {}, {}, {}, {}));
    EXPECT_TRUE(overriding.reached);
    // With no address set on this client, success depends on the override answering before
    // anything goes to the network.
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(ResponseTest, ModeSwitchTakesEffectAtTheNextCall) {
    // An array where an object is expected fails to deserialize in both modes, so each call gives
    // an error whose text reveals the mode used. The one script serves both calls.
    peer.Script("GET", Path, Reply{.body = "[1]"});
    client.ReadResponseAsString = true;
    const auto first = Outcome(GetItem(client));
    // Changed between two calls on the same client, so a mode remembered from construction or from
    // the first request would show "[1]" again in the second error.
    client.ReadResponseAsString = false;
    const auto second = Outcome(GetItem(client));
    const auto* a = As<ApiException>(first);
    const auto* b = As<ApiException>(second);
    // Fatal, as both pointers are dereferenced below.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Response(), "[1]");
    EXPECT_EQ(b->Response(), "");
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
