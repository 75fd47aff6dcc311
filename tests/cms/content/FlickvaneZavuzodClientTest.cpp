// The content client against a loopback peer through the real HTTP client: the URLs, bodies and headers it
// sends, how it dispatches each status, its error texts, both reading modes and cancellation.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <limits>
#include <stop_token>
#include <string>
#include <thread>

#include "cms/content/FlickvaneZavuzodClient.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RawHttpPeer.h"
#include "tests/support/ScopedEnvironment.h"

using namespace FlickvaneZavuzod;
using Platform::SyncWait;
using Reply = LoopbackServer::Reply;

namespace {

// The same item answers for home and movie operations: its data object is empty, and the 201 case
// of the create operation reads it as a movie although schemaName says home.
const std::string ItemBody =
    R"({"id":"abc","created":"2021-03-04T05:06:07Z","createdBy":"a","lastModified":"2021-03-04T05:06:07Z",)"
    R"("lastModifiedBy":"a","status":"Published","schemaId":"s","schemaName":"home","schemaDisplayName":"Home",)"
    R"("statusColor":"#fff","data":{}})";
// Built from ItemBody, so it must stay below it: globals of one source file are initialised in the
// order of their definitions.
const std::string PageBody = R"({"total":1,"items":[)" + ItemBody + "]}";

// The server is declared first and so destroyed last, after the HTTP client and the content client
// that talk to it. client is built from http and has to follow it.
class ClientTest : public ::testing::Test {
protected:
    // Until a test calls Answer, each of the five methods gets status 200 with an empty object.
    // That is enough for tests of what is sent, even where the operation then ends in an error, as
    // a page query does without its required total.
    ClientTest() : http(std::make_shared<Platform::ApiHttpClient>()), client(http) {
        client.SetBaseUrl(server.Url("/"));
        server.RoutePrefix("GET", "/", Reply{.status = 200, .body = "{}"});
        for (const char* method : {"POST", "PUT", "PATCH", "DELETE"})
            server.RoutePrefix(method, "/", Reply{.status = 200, .body = "{}"});
    }

    // Sets one reply for the whole server: the prefix / matches whatever path the client builds,
    // and the new route takes the place of the one from the constructor.
    void Answer(Reply reply) {
        for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) server.RoutePrefix(method, "/", reply);
    }

    LoopbackServer::RecordedRequest OnlyRequest() {
        const auto requests = server.Requests();
        // An ASSERT would not compile here, since it returns without a value. The check therefore
        // lets the function go on, and the empty list has to be handled before back().
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? LoopbackServer::RecordedRequest{} : requests.back();
    }

    // Runs the operation to its end; the error, if any, as an exception_ptr.
    template <class T>
    static std::exception_ptr Outcome(Task<T>&& task) {
        // A result value is dropped; null means success. The operation itself is called while the
        // argument is evaluated, before this try is entered, so an exception thrown by the call
        // instead of stored in the task would not be caught here.
        try {
            SyncWait(std::move(task));
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    }

    LoopbackServer server;
    std::shared_ptr<Platform::ApiHttpClient> http;
    FlickvaneZavuzodClient client;
};

template <class E>
const E* As(const std::exception_ptr& error) {
    // Rethrowing is how the type behind an exception_ptr is tested. A null pointer and an
    // exception of another type both give null. A type derived from E matches too, but the copy
    // then holds just its E part.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const E& e) {
        // The caught object may die with the caller's temporary exception_ptr, so a copy is kept,
        // one for each type and thread. The initialiser runs on the first call alone; the
        // assignment below brings later calls up to date. A returned pointer thus shows the newest
        // error of its type: the next call with the same E overwrites what it points to.
        static thread_local E copy = e;
        copy = e;
        return &copy;
    } catch (...) {
    }
    return nullptr;
}

}  // namespace

TEST_F(ClientTest, BaseUrlKeepsOneTrailingSlash) {
    struct Case {
        std::optional<std::string> written, stored;
    };
    // A slash is added only to a non-empty text that does not end in one, and two slashes are not
    // reduced to one. The empty text must stay empty: a lone / would make the request URIs start
    // at the root and lose the path of the HTTP client's base address.
    const Case cases[] = {{"https://cms.example", "https://cms.example/"},
                          {"https://cms.example/", "https://cms.example/"},
                          {"https://cms.example//", "https://cms.example//"},
                          {"", ""},
                          {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.value_or("(null)"));
        client.SetBaseUrl(c.written);
        EXPECT_EQ(client.BaseUrl(), c.stored);
    }
}

TEST_F(ClientTest, FormatsPathAndQueryValuesInvariantly) {
    using C = FlickvaneZavuzodClient;
    EXPECT_EQ(C::ConvertToString(std::nullopt), "");
    EXPECT_EQ(C::ConvertToString(false), "false");
    EXPECT_EQ(C::ConvertToString(true), "true");
    EXPECT_EQ(C::ConvertToString(std::vector<std::string>{"a", "b"}), "a,b");
    EXPECT_EQ(C::ConvertToString(std::vector<int>{1, 2}), "1,2");
    // Bytes are written as base64, not joined with commas like the integers above. Of the four
    // bytes, the first three give TWFu and the last one gives eQ with two padding signs.
    EXPECT_EQ(C::ConvertToString(std::vector<std::uint8_t>{'M', 'a', 'n', 'y'}), "TWFueQ==");
    EXPECT_EQ(C::ConvertToString(20.0), "20");
    EXPECT_EQ(C::ConvertToString(0.5), "0.5");
    EXPECT_EQ(C::ConvertToString(2.5), "2.5");
    // The invariant general form of large, small and special values.
    EXPECT_EQ(C::ConvertToString(1e20), "1E+20");
    // The exponent has a sign and at least two digits, so -6 is written as -06.
    EXPECT_EQ(C::ConvertToString(2.5e-6), "2.5E-06");
    EXPECT_EQ(C::ConvertToString(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(C::ConvertToString(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(C::ConvertToString(-std::numeric_limits<double>::infinity()), "-Infinity");
}

// What each kind of operation puts on the wire: method, target (path and query as sent), body and Accept.
TEST_F(ClientTest, BuildsEachKindOfRequest) {
    struct Case {
        const char* name;
        std::function<std::exception_ptr(FlickvaneZavuzodClient&)> call;
        const char* method;
        std::string target;
        bool json;    // sends a JSON body with Content-Type "application/json"
        bool accept;  // sends Accept "application/json"
    };
    const std::string n;  // for readability of the optional arguments below
    // The cases that capture by reference read query and status when they are called in the loop
    // below, so both must live as long as the table.
    QueryDto query;
    query.OData = "$filter=id eq 'a'";
    ChangeStatusDto status;
    status.Status = "Published";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The targets are compared as sent, so they also fix the order of the options and the escaping
    // of their names: $top goes out as %24top. An absent value leaves its option out, while an
    // empty text or a zero is still sent. Paths are escaped by UTF-8 byte, which turns é into
    // %C3%A9, and a slash within an id becomes %2F so that it cannot start a new segment.
    const Case cases[] = {
        {"a query without values has no '?'",
         [](auto& c) { return Outcome(c.QueryMovieContentAsync({}, {}, {}, {}, {}, {}, {})); }, "GET",
         "/api/content/flickvane/movie/", false, true},
        {"query values in declared order, names escaped, integral doubles without a point",
         [](auto& c) { return Outcome(c.QueryMovieContentAsync({}, 200.0, 400.0, {}, {}, {}, {})); }, "GET",
         "/api/content/flickvane/movie/?%24top=200&%24skip=400", false, true},
        {"every query value, escaped as data",
         [](auto& c) {
             // Unlike the title filters of the query functions, a space becomes %20 here and not
             // +. The & in q&x becomes %26, as a raw one would end the value and begin another
             // option. 1.5 keeps its fraction, and 0.0 is sent as 0.
             return Outcome(c.QueryHomeContentAsync("a b", 1.5, 0.0, "data/title/iv desc", "data/genres/iv eq Drama",
                                                    "q&x", "i1,i2"));
         },
         "GET",
         "/api/content/flickvane/home/"
         "?%24search=a%20b&%24top=1.5&%24skip=0&%24orderby=data%2Ftitle%2Fiv%20desc&%24filter=data%2Fgenres%2Fiv%20eq%"
         "20Drama&q=q%26x&ids=i1%2Ci2",
         false, true},
        {"an empty search is sent empty",
         [](auto& c) { return Outcome(c.QueryPersonContentAsync("", {}, {}, {}, {}, {}, {})); }, "GET",
         "/api/content/flickvane/person/?%24search=", false, true},
        {"query by post", [&](auto& c) { return Outcome(c.QueryPostMovieContentAsync(query)); }, "POST",
         "/api/content/flickvane/movie/query", true, true},
        {"get without version", [](auto& c) { return Outcome(c.GetMovieContentAsync({}, "abc")); }, "GET",
         "/api/content/flickvane/movie/abc", false, true},
        {"get with version", [](auto& c) { return Outcome(c.GetMovieContentAsync(3.0, "abc")); }, "GET",
         "/api/content/flickvane/movie/abc?version=3", false, true},
        {"an id stays inside its segment", [](auto& c) { return Outcome(c.GetHomeContentAsync({}, "a/b?c#d é")); },
         "GET", "/api/content/flickvane/home/a%2Fb%3Fc%23d%20%C3%A9", false, true},
        {"get versioned with a fraction", [](auto& c) { return Outcome(c.GetVersionedMovieContentAsync(2.5, "abc")); },
         "GET", "/api/content/flickvane/movie/abc/2.5", false, true},
        {"invariant exponent form in a path",
         [](auto& c) { return Outcome(c.GetVersionedHomeContentAsync(1e20, "abc")); }, "GET",
         "/api/content/flickvane/home/abc/1E%2B20", false, true},
        {"NaN and Infinity by name in a query",
         [](auto& c) {
             // The special values take the same text form as in ConvertToString and reach the peer
             // as they are; the client does not refuse them.
             return Outcome(c.QueryPersonContentAsync({}, std::numeric_limits<double>::quiet_NaN(),
                                                      -std::numeric_limits<double>::infinity(), {}, {}, {}, {}));
         },
         "GET", "/api/content/flickvane/person/?%24top=NaN&%24skip=-Infinity", false, true},
        {"validate sends no Accept", [](auto& c) { return Outcome(c.ValidateMovieContentAsync("abc")); }, "GET",
         "/api/content/flickvane/movie/abc/validity", false, false},
        {"create without publish or id keeps the trailing slash",
         [](auto& c) { return Outcome(c.CreateMovieContentAsync({}, {}, MovieDataDto{})); }, "POST",
         "/api/content/flickvane/movie/", true, true},
        {"create: publish before id",
         [](auto& c) { return Outcome(c.CreateMovieContentAsync(true, "abc", MovieDataDto{})); }, "POST",
         "/api/content/flickvane/movie/?publish=true&id=abc", true, true},
        {"upsert without flags",
         [](auto& c) { return Outcome(c.UpsertMovieContentAsync({}, {}, "abc", MovieDataDto{})); }, "POST",
         "/api/content/flickvane/movie/abc", true, true},
        {"upsert: patch before publish",
         [](auto& c) { return Outcome(c.UpsertMovieContentAsync(false, true, "abc", MovieDataDto{})); }, "POST",
         "/api/content/flickvane/movie/abc?patch=false&publish=true", true, true},
        {"an empty id passes and leaves the schema's slash",
         [](auto& c) { return Outcome(c.UpdatePersonContentAsync("", PersonDataDto{})); }, "PUT",
         "/api/content/flickvane/person/", true, true},
        {"patch", [](auto& c) { return Outcome(c.PatchHomeContentAsync("abc", HomeDataDto{})); }, "PATCH",
         "/api/content/flickvane/home/abc", true, true},
        {"delete sends neither body nor Accept",
         [](auto& c) { return Outcome(c.DeleteMovieContentAsync(true, "abc")); }, "DELETE",
         "/api/content/flickvane/movie/abc?permanent=true", false, false},
        {"status change", [&](auto& c) { return Outcome(c.ChangeMovieContentAsync("a/b", status)); }, "PUT",
         "/api/content/flickvane/movie/a%2Fb/status", true, true},
        {"schema bulk", [](auto& c) { return Outcome(c.BulkHomeContentAsync(BulkUpdateContentsDto{})); }, "POST",
         "/api/content/flickvane/home/bulk", true, true},
        {"items by ids across schemas without ids",
         [](auto& c) { return Outcome(c.SharedContentAsync(std::optional<std::string>())); }, "GET",
         "/api/content/flickvane/", false, true},
        {"bulk across schemas",
         [](auto& c) {
             // The argument is spelled out as an optional of the bulk type to select the POST
             // form; the case above selects the form over ids with an optional string.
             return Outcome(c.SharedContentAsync(std::optional<BulkUpdateContentsDto>(BulkUpdateContentsDto{})));
         },
         "POST", "/api/content/flickvane/bulk", true, true},
    };
#pragma GCC diagnostic pop
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = server.Requests().size();
        // The outcome is dropped on purpose: the fixture's empty object is no valid answer for
        // many of these operations, and a create does not even accept status 200. What counts is
        // the request that the server recorded.
        c.call(client);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        const auto& sent = requests.back();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.target, c.target);
        // Without an Accept of its own no Accept goes out at all.
        EXPECT_EQ(sent.Header("Accept"), c.accept ? std::optional<std::string>("application/json") : std::nullopt);
        if (c.json) {
            EXPECT_EQ(sent.Header("Content-Type"), "application/json");
            // Checks just that the body is well-formed JSON; its exact text is the subject of the
            // next test.
            EXPECT_TRUE(Json::accept(sent.body));
        } else {
            EXPECT_TRUE(sent.body.empty());
        }
    }
}

TEST_F(ClientTest, SendsTheBodyAsTheContractWritesIt) {
    ChangeStatusDto status;
    status.Status = "Archived";
    (void)Outcome(client.ChangeHomeContentAsync("abc", status));
    // Compares the body as text, so the order of the members counts as well. checkReferrers was
    // not set above and is still written, with false.
    EXPECT_EQ(OnlyRequest().body, R"({"status":"Archived","checkReferrers":false})");
}

TEST_F(ClientTest, AnEmptyBaseUrlSendsARelativeUri) {
    client.SetBaseUrl("");
    // BaseAddress belongs to the HTTP client and is separate from the content client's own base
    // URL, which is empty here.
    http->BaseAddress = server.Url("/");  // the HTTP client resolves it, as an injected client with a base does
    (void)Outcome(client.BulkHomeContentAsync(BulkUpdateContentsDto{}));
    EXPECT_EQ(OnlyRequest().target, "/api/content/flickvane/home/bulk");
    // With neither base set, the URI names no host, so the call has to end in an argument error
    // instead of a request.
    http->BaseAddress.clear();
    EXPECT_TRUE(As<std::invalid_argument>(Outcome(client.BulkHomeContentAsync(BulkUpdateContentsDto{}))));
}

// The relative URI is resolved against the HTTP client's base address, never glued to it as text.
TEST_F(ClientTest, ARelativeUriIsResolvedAgainstTheBaseAddress) {
    // Resolution drops what follows the last slash of the base: cms/v1/ is kept whole, whereas
    // cms/index loses index and leaves cms/. A null base URL and an empty one must behave alike.
    const struct {
        const char* base;  // after the peer's root
        std::optional<std::string> baseUrl;
        const char* target;
    } cases[] = {
        {"", "", "/api/content/flickvane/home/bulk"},
        {"cms/", std::nullopt, "/cms/api/content/flickvane/home/bulk"},
        {"cms/v1/", "", "/cms/v1/api/content/flickvane/home/bulk"},
        {"cms/index", "", "/cms/api/content/flickvane/home/bulk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        client.SetBaseUrl(c.baseUrl);
        http->BaseAddress = server.Url("/") + c.base;
        const std::size_t before = server.Requests().size();
        (void)Outcome(client.BulkHomeContentAsync(BulkUpdateContentsDto{}));
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().target, c.target);
    }
}

// gcc 12 with the thread sanitizer reports the engaged flag of the empty optional request bodies below as maybe
// uninitialised when it inlines their destructors (a false positive: a `{}` optional is value-initialised).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST_F(ClientTest, ArgumentErrorsFaultTheTaskBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        std::function<Task<>(FlickvaneZavuzodClient&)> call;  // adapted to Task<> so that one table holds them
        const char* parameter;                                // null: an argument error that is not argument-null
    };
    // Takes the task by value, so it lives in the coroutine's own frame. An operation that has
    // already failed makes the await throw at once, and the wrapper is faulted as soon as it
    // returns. The deletes already return Task<> and need no wrapper.
    auto ignore = [](auto task) -> Task<> { (void)co_await task; };
    // The cases with two bad arguments fix the order of the checks: a null id first, then a null
    // body, then a dot segment. Dots need no escaping, so . and .. would survive it, and URI
    // resolution would then remove segments: movie/.. would address the level above the schema.
    const Case cases[] = {
        {"upsert with id and data null reports id",
         [&](auto& c) { return ignore(c.UpsertMovieContentAsync({}, {}, {}, {})); }, "id"},
        {"update with id and data null reports id", [&](auto& c) { return ignore(c.UpdateHomeContentAsync({}, {})); },
         "id"},
        {"create reports data and accepts a null id",
         [&](auto& c) { return ignore(c.CreateMovieContentAsync({}, {}, {})); }, "data"},
        {"query by post", [&](auto& c) { return ignore(c.QueryPostMovieContentAsync({})); }, "query"},
        {"status change with both null reports id", [&](auto& c) { return ignore(c.ChangePersonContentAsync({}, {})); },
         "id"},
        {"bulk across schemas",
         [&](auto& c) { return ignore(c.SharedContentAsync(std::optional<BulkUpdateContentsDto>())); }, "request"},
        {"delete", [](auto& c) { return c.DeleteHomeContentAsync({}, {}); }, "id"},
        {"a dot segment is refused", [&](auto& c) { return ignore(c.GetMovieContentAsync({}, ".")); }, nullptr},
        {"a null body is reported before a \"..\" id",
         [&](auto& c) { return ignore(c.UpdateMovieContentAsync("..", {})); }, "data"},
        {"a null request is reported before a \".\" id",
         [&](auto& c) { return ignore(c.ChangeHomeContentAsync(".", {})); }, "request"},
        {"a double-dot segment is refused", [](auto& c) { return c.DeleteMovieContentAsync({}, ".."); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Task<> task = c.call(client);
        // Nothing has awaited the task yet, so the argument checks must already have run during
        // the call.
        ASSERT_TRUE(task.IsFaulted());  // through the task, never thrown at the call
        const auto error = task.Exception();
        if (c.parameter) {
            const auto* argument = As<Platform::ArgumentNullException>(error);
            ASSERT_TRUE(argument);
            // The name tells which of two null arguments was reported, which the exception type
            // alone would not show.
            EXPECT_EQ(argument->ParamName, c.parameter);
        } else {
            EXPECT_TRUE(As<std::invalid_argument>(error));
        }
    }
    // The server is new for this test, so one look at the end covers all the cases above.
    EXPECT_TRUE(server.Requests().empty());
    // A body that the contract cannot write fails the same way.
    EXPECT_TRUE(As<Platform::Contracts::JsonError>(Outcome(client.ChangeMovieContentAsync("abc", ChangeStatusDto{}))));
    // The status dto without its Status passes the argument checks and fails when it is written as
    // JSON, which therefore has to happen before the send.
    EXPECT_TRUE(server.Requests().empty());
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST_F(ClientTest, AHeaderValueWithLineBreaksFailsBeforeSending) {
    // The last value needs its explicit length: built from the literal alone, the string would end
    // at the zero byte and be a plain a.
    const std::string values[] = {"Bearer a\r\nX-Injected: 1", "Bearer a\nb", "Bearer a\rb", std::string("a\0b", 3)};
    for (const auto& value : values) {
        SCOPED_TRACE(value);
        http->SetDefaultHeader("Authorization", value);
        // Setting the header goes through without complaint; the value is refused when a request
        // is about to use it, and the error arrives through the task.
        EXPECT_TRUE(As<std::invalid_argument>(Outcome(client.GetMovieContentAsync({}, "abc"))));
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ClientTest, DispatchesEachStatusAsTheOperationDeclares) {
    enum class Op { GetHome, CreateMovie, DeleteMovie, ValidateMovie, QueryMovie, BulkMovie };
    struct Case {
        const char* name;
        Op op;
        Reply reply;
        const char* message;                                   // null: success
        // Two levels of optional keep three expectations apart: an empty outer one means that
        // Response is not compared, an empty inner one that it must be null, and a text that it
        // must equal that text. The undeclared 500 without a body expects null, the declared 400
        // without one expects an empty text.
        std::optional<std::optional<std::string>> response{};  // the error's Response, when checked
    };
    // Each operation accepts one success status: 201 for create, 204 for delete, 200 for the
    // others here. Any other status is an error even when it would be a success elsewhere. In the
    // cases about an unreadable 200 the body was consumed from the stream, so Response is empty
    // rather than the text received.
    const Case cases[] = {
        {"typed 200", Op::GetHome, Reply{.body = ItemBody}, nullptr},
        {"typed 201", Op::CreateMovie, Reply{.status = 201, .body = ItemBody}, nullptr},
        {"bodiless 200 is not read", Op::ValidateMovie, Reply{.body = "not json"}, nullptr},
        {"bodiless 204 with a body is not read", Op::DeleteMovie, Reply{.status = 204}, nullptr},
        {"declared 404 with a body", Op::GetHome, Reply{.status = 404, .body = R"({"message":"gone"})"},
         "Content item not found.", std::optional<std::string>(R"({"message":"gone"})")},
        {"declared 400 without a body", Op::CreateMovie, Reply{.status = 400, .contentType = ""},
         "Content data not valid.", std::optional<std::string>("")},
        {"validate's declared 400", Op::ValidateMovie, Reply{.status = 400, .body = "bad"},
         "Content item is not valid.", std::optional<std::string>("bad")},
        {"bulk's declared 400", Op::BulkMovie, Reply{.status = 400, .body = "x"}, "Contents request not valid."},
        {"an undeclared 500 without a body", Op::QueryMovie, Reply{.status = 500, .contentType = ""},
         "The HTTP status code of the response was not expected (500).", std::optional<std::string>()},
        {"404 is not declared for a query", Op::QueryMovie, Reply{.status = 404, .body = "nope"},
         "The HTTP status code of the response was not expected (404).", std::optional<std::string>("nope")},
        {"another operation's success: 200 to a create", Op::CreateMovie, Reply{.body = ItemBody},
         "The HTTP status code of the response was not expected (200)."},
        {"200 to a delete", Op::DeleteMovie, Reply{.status = 200},
         "The HTTP status code of the response was not expected (200)."},
        {"204 to a validate", Op::ValidateMovie, Reply{.status = 204},
         "The HTTP status code of the response was not expected (204)."},
        {"404 to a bulk", Op::BulkMovie, Reply{.status = 404},
         "The HTTP status code of the response was not expected (404)."},
        {"a JSON null success body", Op::GetHome, Reply{.body = "null"}, "Response was null which was not expected.",
         std::optional<std::string>("")},
        {"an empty success body", Op::GetHome, Reply{.body = ""}, "Response was null which was not expected.",
         std::optional<std::string>("")},
        {"a malformed success body", Op::GetHome, Reply{.body = "<html>"},
         "Could not deserialize the response body stream as FlickvaneZavuzod.HomeContentDto.",
         std::optional<std::string>("")},
        {"a success body missing a required member", Op::QueryMovie, Reply{.body = R"({"items":[]})"},
         "Could not deserialize the response body stream as FlickvaneZavuzod.MovieContentResultDto."},
        {"a bulk answer that is an array", Op::BulkMovie, Reply{.body = R"([{"jobIndex":0}])"},
         "Could not deserialize the response body stream as FlickvaneZavuzod.BulkResultDto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The route is replaced before each call, so the cases can share one client and one
        // server.
        Answer(c.reply);
        std::exception_ptr error;
        switch (c.op) {
            case Op::GetHome:
                error = Outcome(client.GetHomeContentAsync({}, "abc"));
                break;
            case Op::CreateMovie:
                error = Outcome(client.CreateMovieContentAsync({}, {}, MovieDataDto{}));
                break;
            case Op::DeleteMovie:
                error = Outcome(client.DeleteMovieContentAsync({}, "abc"));
                break;
            case Op::ValidateMovie:
                error = Outcome(client.ValidateMovieContentAsync("abc"));
                break;
            case Op::QueryMovie:
                error = Outcome(client.QueryMovieContentAsync({}, {}, {}, {}, {}, {}, {}));
                break;
            case Op::BulkMovie:
                error = Outcome(client.BulkMovieContentAsync(BulkUpdateContentsDto{}));
                break;
        }
        if (c.message == nullptr) {
            EXPECT_FALSE(error);
            continue;
        }
        const auto* api = As<ApiException>(error);
        ASSERT_TRUE(api);
        // Just the start is compared, because what() goes on with the status and an excerpt of the
        // body after the message.
        EXPECT_EQ(std::string(api->what()).substr(0, std::string(c.message).size()), c.message);
        // This holds for the deserialisation errors too: they carry the 200 of the reply.
        EXPECT_EQ(api->StatusCode, c.reply.status);
        if (c.response) {
            EXPECT_EQ(api->Response, *c.response);
        }
    }
}

TEST_F(ClientTest, TextModeKeepsTheBodyInItsErrors) {
    // The body is now read into a string before it is parsed, so an error can still show it,
    // whereas the stream mode leaves Response empty.
    client.ReadResponseAsString = true;
    Answer(Reply{.body = "<html>"});
    const auto* api = As<ApiException>(Outcome(client.GetHomeContentAsync({}, "abc")));
    ASSERT_TRUE(api);
    // The text says string where the stream mode says stream, and the received body follows the
    // status.
    EXPECT_EQ(std::string(api->what()),
              "Could not deserialize the response body string as FlickvaneZavuzod.HomeContentDto.\n\nStatus: 200\n"
              "Response: \n<html>");
    EXPECT_EQ(api->Response, "<html>");
    EXPECT_TRUE(api->InnerException);
    Answer(Reply{.body = "null"});
    // This overwrites the copy that api points to, so the checks on the first error have to stay
    // above this line.
    const auto* null = As<ApiException>(Outcome(client.GetHomeContentAsync({}, "abc")));
    ASSERT_TRUE(null);
    EXPECT_EQ(null->Response, "null");
    Answer(Reply{.body = PageBody});
    // Reading as text must not break the successful path either.
    EXPECT_EQ(SyncWait(client.QueryHomeContentAsync({}, {}, {}, {}, {}, {}, {})).Items.size(), 1u);
}

TEST_F(ClientTest, ErrorMessagesCarryAtMost512CharactersOfTheBody) {
    struct Case {
        const char* name;
        std::string body;
        std::string shown;
    };
    const std::string smile = "\xF0\x9F\x98\x80";  // two UTF-16 units
    // The limit of 512 counts UTF-16 units, not bytes. After 511 letters, é adds one unit and just
    // fits although it takes two bytes. The smile needs two units, which would make 513, so it is
    // left out whole instead of being cut in half. After 510 letters it ends exactly at 512, and
    // the b behind it is dropped.
    const Case cases[] = {
        {"a long body is cut at 512", std::string(1000, 'x'), std::string(512, 'x')},
        {"a short body is shown whole", "short", "short"},
        {"a two-byte character counts once", std::string(511, 'a') + "\xC3\xA9" + "zz",
         std::string(511, 'a') + "\xC3\xA9"},
        {"a pair that would straddle 512 stays out", std::string(511, 'a') + smile, std::string(511, 'a')},
        {"a pair that fits stays in", std::string(510, 'a') + smile + "b", std::string(510, 'a') + smile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(Reply{.status = 400, .body = c.body});
        const auto* api = As<ApiException>(Outcome(client.QueryMovieContentAsync({}, {}, {}, {}, {}, {}, {})));
        ASSERT_TRUE(api);
        EXPECT_EQ(api->what(), "Content query not valid.\n\nStatus: 400\nResponse: \n" + c.shown);
        // Only the message is shortened; Response keeps the whole body.
        EXPECT_EQ(api->Response, c.body);
    }
    // Built by hand to set Response to null, which what() shows as (null).
    const ApiException nullResponse("m", 500, std::nullopt, {}, nullptr);
    EXPECT_EQ(std::string(nullResponse.what()), "m\n\nStatus: 500\nResponse: \n(null)");
    // The prefix has 15 characters and four line breaks follow, 19 in all. Here a null Response is
    // written as nothing, without the (null) of what().
    EXPECT_EQ(nullResponse.ToString().substr(0, 19), "HTTP Response: \n\n\n\n");
}

// Names that differ only in case are one entry (the first spelling), values in arrival order.
TEST_F(ClientTest, TheErrorCarriesTheResponseHeaders) {
    // The two names differ only in case, so the peer sends two header lines that must end up under
    // one key.
    Answer(Reply{
        .status = 404, .body = "x", .contentType = "text/plain", .headers = {{"X-Trace", "t1"}, {"x-trace", "t2"}}});
    const auto* api = As<ApiException>(Outcome(client.GetMovieContentAsync({}, "abc")));
    ASSERT_TRUE(api);
    ASSERT_TRUE(api->Headers.count("X-Trace"));
    EXPECT_EQ(api->Headers.at("X-Trace"), (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(api->Headers.at("Content-Type"), std::vector<std::string>{"text/plain"});
    // Any spelling of a name finds it.
    for (const char* spelling : {"x-trace", "X-TRACE", "x-TrAcE"}) {
        SCOPED_TRACE(spelling);
        ASSERT_TRUE(api->Headers.count(spelling));
        // The key found is the spelling that arrived first, whatever spelling was used to look it
        // up.
        EXPECT_EQ(api->Headers.find(spelling)->first, "X-Trace");
        EXPECT_EQ(api->Headers.at(spelling), (std::vector<std::string>{"t1", "t2"}));
    }
    EXPECT_EQ(api->Headers.at("content-type"), std::vector<std::string>{"text/plain"});
}

TEST_F(ClientTest, ContinuesOnAThreadOtherThanTheCaller) {
    // The reply must be one the client can read, because the coroutine below sets the promise only
    // after a successful await.
    Answer(Reply{.body = ItemBody});
    // The caller awaits in no context (no frame loop, no SyncWait on its thread).
    std::promise<std::thread::id> seen;
    // The lambda captures nothing and takes its objects as parameters. The references stay
    // references inside the coroutine, so client and seen must outlive it.
    auto run = [](FlickvaneZavuzodClient& c, std::promise<std::thread::id>& where) -> Task<> {
        Task<HomeContentDto> getting = c.GetHomeContentAsync({}, "abc");
        (void)co_await getting;
        where.set_value(std::this_thread::get_id());
    };
    FireAndForget(run(client, seen), "the request");
    // Waiting on the future blocks this thread until the coroutine has resumed and reported its
    // thread, which also keeps seen alive for as long as it is needed.
    EXPECT_NE(seen.get_future().get(), std::this_thread::get_id());
}

TEST_F(ClientTest, ACancellationMidTransferEndsTheTaskCancelled) {
    Answer(Reply{.silent = true});
    std::stop_source stop;
    Task<MovieContentResultDto> task = client.QueryMovieContentAsync({}, {}, {}, {}, {}, {}, {}, stop.get_token());
    // The task started with the call, without an await. Waiting until the server has the request
    // makes sure that the stop hits a transfer under way and not one still to be sent.
    ASSERT_TRUE(server.WaitForRequests("/api/content/flickvane/movie/", 1));
    stop.request_stop();
    // A cancellation has its own exception type and is not reported as an ApiException.
    EXPECT_THROW(SyncWait(std::move(task)), Platform::OperationCanceledException);
    // The client stays usable.
    Answer(Reply{.body = PageBody});
    // The same client object runs a second query, now without a stop token, to show that the
    // aborted transfer left nothing behind that blocks the next one.
    EXPECT_EQ(SyncWait(client.QueryMovieContentAsync({}, {}, {}, {}, {}, {}, {})).Total, 1.0);
}

TEST_F(ClientTest, EveryPathNamesTheConfiguredApp) {
    ScopedEnvironment environment;
    // Set after the fixture has built the client, so the name has to be read when a request is
    // made, not at construction.
    environment.Set("FLICKVANE_CMS_APP", "other app");
    (void)Outcome(client.GetPersonContentAsync({}, "abc"));
    (void)Outcome(client.SharedContentAsync(std::optional<std::string>("x")));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The app name is escaped like any other path segment, so its space becomes %20. The asset
    // path of the query functions, by contrast, leaves a space in the id as it is.
    EXPECT_EQ(requests[0].target, "/api/content/other%20app/person/abc");
    EXPECT_EQ(requests[1].target, "/api/content/other%20app/?ids=x");
}

// Without a token the pair's first form runs the second; a bare null picks the form over ids, where it is valid.
TEST_F(ClientTest, ANullArgumentToTheSharedPairIsNotAmbiguous) {
    Answer(Reply{.body = R"({"total":0,"items":[]})"});
    // nullopt converts to either optional parameter. The bulk form would report a null request, so
    // a result with total 0 already shows that the form over ids ran.
    EXPECT_EQ(SyncWait(client.SharedContentAsync(std::nullopt)).Total, 0.0);
    std::stop_source stop;
    EXPECT_EQ(SyncWait(client.SharedContentAsync(std::nullopt, stop.get_token())).Total, 0.0);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Both calls must look the same on the wire: a GET without an ids option.
    for (const auto& sent : requests) {
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.target, "/api/content/flickvane/");
    }
}

// The send completes at the headers: a bodiless success never reads the body, so one that is cut off still
// succeeds; a typed success reads it from the stream, and a broken transfer is the transport's error, not a
// deserialisation error.
TEST_F(ClientTest, OnlyTypedSuccessesAndErrorsReadTheBody) {
    // The headers promise 100000 bytes but 11 follow before the connection closes, so whoever
    // reads the body to its end runs into a broken transfer.
    const std::string cutOff =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n"
        "Connection: close\r\n\r\n{\"total\":1,";
    RawHttpPeer peer(cutOff);
    client.SetBaseUrl(peer.Url("/"));
    // Validation declares a success without a body and must return on the headers alone.
    EXPECT_NO_THROW(SyncWait(client.ValidateHomeContentAsync("abc")));
    // Passing a stop token explicitly must not change that.
    EXPECT_NO_THROW(SyncWait(client.ValidatePersonContentAsync("abc", std::stop_token())));
    const auto error = Outcome(client.QueryMovieContentAsync({}, {}, {}, {}, {}, {}, {}));
    EXPECT_TRUE(As<Platform::HttpRequestError>(error));
    // An ApiException here would mean that the broken transfer was mistaken for a malformed body.
    EXPECT_FALSE(As<ApiException>(error));
    // Three calls, three requests: the broken transfer is not retried.
    EXPECT_EQ(peer.Requests().size(), 3u);
}
