// The request-description engine: what a description and its bound values put on the wire, the argument errors
// that stop a request before it is sent, the misfits reported as programming errors, and the response core
// against a loopback peer.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/api/Engine.h"
#include "platform/api/Multipart.h"
#include "platform/api/Operation.h"
#include "platform/api/StatusDispatch.h"
#include "platform/tasks/SyncWait.h"
#include "platform/text/Encoding.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RawHttpPeer.h"

using namespace Platform::Api;

namespace {

// Checks the request engine from bound values to a chosen outcome, mostly without a network. A
// test binds values through Args, which is BasicArgs over TestPolicy, and hands them with a
// constexpr description such as Put or Bare to BuildRequest, CheckBindings or PrepareRequest. An
// argument error is kept in the Args while binding goes on and surfaces when the request is built,
// whereas a misfit with the template is thrown as BindingError. The response side runs SendAsync
// against loopback peers, and DispatchStatus on hand-made responses with hooks that record their
// call. MissingError is a type of its own so that a test can tell the policy's error from other
// argument errors.
class MissingError : public std::invalid_argument {
public:
    // The message is the bare argument name, which is why the missing-value cases below expect
    // texts such as "id" or "app".
    explicit MissingError(std::string_view name) : std::invalid_argument(std::string(name)) {}
};

// The static hooks that BasicArgs takes as its template argument: how a value becomes text, which
// error stands for a missing value, and how a body is written. Text is returned unescaped here;
// percent-encoding is the engine's part, so "my app" leaves Format unchanged and reaches the URL
// as my%20app.
struct TestPolicy {
    static std::string Format(const std::string& value) { return value; }
    // Without this overload a string literal would select Format(bool) and be sent as "true":
    // pointer to bool is a standard conversion and wins over the user-defined one to std::string.
    static std::string Format(const char* value) { return value; }
    static std::string Format(double value) { return Platform::Text::InvariantNumber(value); }
    static std::string Format(bool value) { return value ? "true" : "false"; }
    // Returns the error instead of throwing it, so a chain of binding calls can run to its end
    // with the error held in the Args.
    static std::exception_ptr MissingArgument(std::string_view name) {
        return std::make_exception_ptr(MissingError(name));
    }
    // Puts quotes around the body and escapes nothing, which is enough for the plain words bound
    // here: v becomes "v" with its quotes.
    static std::string ToJson(const std::string& body) {
        // Stands for a serializer that fails. The cases below expect this error to be held by the
        // Args already, before a request is built.
        if (body == "unwritable") throw std::runtime_error("cannot write");
        return "\"" + body + "\"";
    }
};
using Args = BasicArgs<TestPolicy>;
using Opt = std::optional<std::string>;

// Gives a file parameter a real stream, so that a case about its name or content type does not
// fail on the missing stream first.
std::shared_ptr<std::istream> Text(std::string text) { return std::make_shared<std::istringstream>(std::move(text)); }

constexpr auto Put = Operation(Method::Put, "api/apps/{app}/items/{id}/status", Accept("application/json"), Ok(200),
                               NoContent(204), File(206), Plain(400, "Bad."), Plain(404, "Gone."),
                               ErrorBody(409, "Conflict."), ErrorBody(500, "Failed."));
// The seven are 200, 204, 206, 400, 404, 409 and 500. A row added to Put changes this number, and
// belongs in the table of FindsEveryRowOfTheStatusTable too.
static_assert(Put.statuses.size() == 7, "every row is kept, however many");

// Has no placeholder and no Accept, so whatever header or body a request built from it carries
// must come from the arguments.
constexpr auto Bare = Operation(Method::Delete, "api/things", NoContent(204));

// An exception_ptr can be looked into only by rethrowing it. The pointer must not be null, which
// callers assert first, and anything not derived from std::exception escapes from here.
std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace

TEST(EngineTest, BuildsTheRequestOfADescription) {
    struct Case {
        const char* name;
        Args args;
        const char* url;
    };
    // In the first case the slash, question mark and hash would otherwise split the path or start
    // a query or fragment, so they become %2F, %3F and %23. The second binds id before app and
    // still gets them in template order, since placeholders are filled by name, while query values
    // keep the order of the calls. Query names are encoded as well: $b becomes %24b.
    Case cases[] = {
        {"placeholders replaced and percent-encoded in place", Args().Path("app", "my app").Path("id", Opt("a/b?#")),
         "https://h/api/apps/my%20app/items/a%2Fb%3F%23/status"},
        {"query values in call order; null left out; \"\" sent",
         Args()
             .Path("id", "1")
             .Path("app", "x")
             .Query("z", 2.5)
             .Query("gone", Opt())
             .Query("a", Opt(""))
             .Query("$b", true),
         "https://h/api/apps/x/items/1/status?z=2.5&a=&%24b=true"},
        {"no \"?\" when no query value is bound", Args().Path("app", "x").Path("id", "1").Query("q", Opt()),
         "https://h/api/apps/x/items/1/status"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Platform::HttpRequest request = BuildRequest(Put, c.args, "https://h/");
        EXPECT_EQ(request.url, c.url);
        EXPECT_EQ(request.method, "PUT");
    }
}

TEST(EngineTest, SendsOnlyTheHeadersAndBodyItWasGiven) {
    // Json without a name binds an optional body and with a name a required one, so a null given
    // to this form is no error.
    Args json =
        Args().Path("app", "a").Path("id", "1").Header("X-Flatten", true).Header("X-None", Opt()).Json(Opt("v"));
    const auto withBody = BuildRequest(Put, json, "");
    // Compares the complete header list: X-None is absent because its value was null, and
    // Content-Type was added by the body, not by a Header call.
    EXPECT_EQ(withBody.headers,
              (Platform::HttpHeaders{
                  {"Accept", "application/json"}, {"X-Flatten", "true"}, {"Content-Type", "application/json"}}));
    EXPECT_EQ(withBody.body, "\"v\"");

    Args none;
    const auto bare = BuildRequest(Bare, none, "");
    EXPECT_EQ(bare.method, "DELETE");
    EXPECT_TRUE(bare.headers.empty());  // no Accept where the description has none, no body type without a body
    EXPECT_TRUE(bare.body.empty());
    Args nullBody = Args().Json(Opt());
    EXPECT_TRUE(BuildRequest(Bare, nullBody, "").body.empty());
}

// The multipart body is read from the file as the request goes out, its length known when the file's is; the
// file's stream goes once it has been read to its end, or when the body is released unread.
TEST(EngineTest, AMultipartFileIsOnePartWithItsNamesQuoted) {
    // The length is passed because the text holds a NUL, at which the constructor for C strings
    // would stop after 5 of the 8 bytes. The trailing CR LF shows that file bytes are not mistaken
    // for the line break before the boundary.
    const std::string bytes("bytes\0\r\n", 8);
    auto data = std::make_shared<std::istringstream>(bytes);
    // Watches the stream without keeping it alive. The shared pointer itself is moved into the
    // arguments below.
    const std::weak_ptr<std::istringstream> stream = data;
    // The name holds quotes, a backslash, spaces and a two-byte UTF-8 letter, the characters in
    // which the quoted filename and the percent-encoded filename* differ.
    Args args = Args().File("file", FileParameter{std::move(data), "a \"b\"\\c \xC3\xA9.png", "image/png"});
    const auto request = BuildRequest(Bare, args, "");
    ASSERT_EQ(request.headers.size(), 1u);
    const std::string contentType = request.headers[0].second;
    ASSERT_TRUE(contentType.starts_with("multipart/form-data; boundary=")) << contentType;
    // 30 is the length of "multipart/form-data; boundary=", so the rest of the value is the
    // boundary.
    const std::string boundary = contentType.substr(30);
    EXPECT_EQ(boundary.size(), 36u) << "a GUID, unquoted";
    ASSERT_TRUE(request.bodySource);
    std::string body;
    char chunk[3];  // small reads cross every boundary between the pieces
    // Read returns 0 at the end of the body. The count is passed to append because the chunk is
    // not terminated and may hold the file's NUL.
    for (std::size_t n; (n = request.bodySource->Read(chunk, sizeof chunk)) != 0;) body.append(chunk, n);
    EXPECT_EQ(body,
              "--" + boundary +
                  "\r\nContent-Type: image/png\r\nContent-Disposition: form-data; name=\"file\"; "
                  "filename=\"a \\\"b\\\"\\\\c \xC3\xA9.png\"; filename*=utf-8''a%20%22b%22%5Cc%20%C3%A9.png\r\n\r\n" +
                  bytes + "\r\n--" + boundary + "--\r\n");
    // Length still gives the size of the whole body after reading, not the number of bytes left.
    EXPECT_EQ(request.bodySource->Length(), body.size());
    // The request and its body source are still alive here, so it is the body that lets go of the
    // stream at its end, not the destruction of the request.
    EXPECT_TRUE(stream.expired()) << "the stream is kept after it was read to its end";

    auto unread = std::make_shared<std::istringstream>("x");
    const std::weak_ptr<std::istringstream> unreadStream = unread;
    Args other = Args().File("file", FileParameter{std::move(unread), std::nullopt, ""});
    const auto released = BuildRequest(Bare, other, "");
    // Shows first that the built request holds the stream; otherwise the expiry after Release
    // would prove nothing.
    ASSERT_FALSE(unreadStream.expired());
    std::dynamic_pointer_cast<MultipartBody>(released.bodySource)->Release();
    EXPECT_TRUE(unreadStream.expired());
    // Reading a released body throws. A return of 0 would look like a normal end, and a sender
    // would take the body for complete.
    EXPECT_THROW((void)released.bodySource->Read(chunk, sizeof chunk), std::runtime_error);
}

TEST(EngineTest, ArgumentErrorsAreKeptAndTheFirstOneWins) {
    struct Case {
        const char* name;
        Args args;
        const char* error;  // the text of the error BuildRequest rethrows
    };
    // Null is an error for Path, for Json with a name and for File. Between two missing values the
    // order of the calls decides, but a missing value displaces a refusal bound before it: with
    // app as ".." and id null, the error is "id" and not the complaint about app.
    Case cases[] = {
        {"a required path value", Args().Path("app", "a").Path("id", Opt()), "id"},
        {"the first of two", Args().Path("app", Opt()).Path("id", Opt()), "app"},
        {"a required body", Args().Path("app", "a").Path("id", "1").Json("request", Opt()), "request"},
        {"a required file", Args().Path("app", "a").Path("id", "1").File("file", std::nullopt), "file"},
        {"a file without a stream", Args().Path("app", "a").Path("id", "1").File("file", FileParameter{}), "Data"},
        {"a content type that is no media type",
         Args().Path("app", "a").Path("id", "1").File("file", FileParameter{Text("x"), "a.png", "png"}),
         "The format of the content type of the file is invalid."},
        {"a blank file name", Args().Path("app", "a").Path("id", "1").File("file", FileParameter{Text("x"), " ", {}}),
         "The value cannot be null or empty. (Parameter 'fileName')"},
        {"a line break in a file name",
         Args().Path("app", "a").Path("id", "1").File("file", FileParameter{Text("x"), "a\r\nb", {}}),
         "A multipart name or file name may not contain a line break or NUL."},
        {"\".\" as a path value", Args().Path("app", "a").Path("id", "."),
         "The path value \"id\" may not be \".\": it would leave the operation's path."},
        {"\"..\" as a path value", Args().Path("app", "..").Path("id", "1"),
         "The path value \"app\" may not be \"..\": it would leave the operation's path."},
        {"CR LF in a header", Args().Path("app", "a").Path("id", "1").Header("X-A", "v\r\nX-B: 1"),
         "The value of the header \"X-A\" contains a line break or NUL."},
        {"NUL in a header", Args().Path("app", "a").Path("id", "1").Header("X-A", std::string("v\0w", 3)),
         "The value of the header \"X-A\" contains a line break or NUL."},
        {"a body the writer refuses", Args().Path("app", "a").Path("id", "1").Json(Opt("unwritable")), "cannot write"},
        {"nothing is written after the first error", Args().Path("id", Opt()).Path("app", "a").Json(Opt("unwritable")),
         "id"},
        // The required check covers every argument before any refusal.
        {"a missing value after a \"..\" path value", Args().Path("app", "..").Path("id", Opt()), "id"},
        {"a missing body after a line break in a header",
         Args().Path("app", "a").Path("id", "1").Header("X-A", "v\r\n").Json("request", Opt()), "request"},
        {"a missing body after a \".\" path value", Args().Path("app", "a").Path("id", ".").Json("request", Opt()),
         "request"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error must be present before BuildRequest is called, and ErrorText needs a pointer
        // that is not null.
        ASSERT_TRUE(c.args.Error());
        EXPECT_EQ(ErrorText(c.args.Error()), c.error);
        try {
            (void)BuildRequest(Put, c.args, "");
            ADD_FAILURE() << "built";
        } catch (const BindingError&) {
            // This handler stands before the general one, so a misfit is named as such. A
            // placeholder bound to null counts as bound: the case with id null must end in the
            // missing-value error, not here.
            ADD_FAILURE() << "reported as a misfit";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // A missing value is the client's own error type.
    EXPECT_THROW(std::rethrow_exception(Args().Path("id", Opt()).Error()), MissingError);
}

TEST(EngineTest, AValueThatDoesNotFitTheTemplateIsAProgrammingError) {
    struct Case {
        const char* name;
        Args args;
    };
    // Apart from the last, each case supplies both app and id and then adds one mistake, or leaves
    // one value out. In the last, app is null and id is not bound at all, and the unbound id takes
    // precedence over the null.
    Case cases[] = {
        {"a placeholder without a value", Args().Path("app", "a")},
        {"a value without a placeholder", Args().Path("app", "a").Path("id", "1").Path("idd", "2")},
        {"a path value bound twice", Args().Path("app", "a").Path("id", "1").Path("id", "2")},
        {"a query value bound twice", Args().Path("app", "a").Path("id", "1").Query("q", "x").Query("q", "y")},
        {"two bodies", Args().Path("app", "a").Path("id", "1").Json(Opt("a")).Json(Opt("b"))},
        // Even when an argument error is pending, the misfit is what gets reported.
        {"a misfit beside a missing value", Args().Path("app", Opt())},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check is tried on its own and again through BuildRequest, so building cannot skip it
        // unnoticed.
        EXPECT_THROW(CheckBindings(Put, c.args), BindingError);
        EXPECT_THROW((void)BuildRequest(Put, c.args, ""), BindingError);
    }
}

TEST(EngineTest, FindsEveryRowOfTheStatusTable) {
    const std::pair<int, Outcome> rows[] = {
        {200, Outcome::Ok},    {204, Outcome::NoContent}, {206, Outcome::File},     {400, Outcome::Plain},
        {404, Outcome::Plain}, {409, Outcome::ErrorBody}, {500, Outcome::ErrorBody}};
    for (const auto& [status, outcome] : rows) {
        const StatusRow* row = Put.Find(status);
        // Asserted rather than expected, because the row is dereferenced on the next line.
        ASSERT_NE(row, nullptr) << status;
        EXPECT_EQ(row->outcome, outcome);
    }
    EXPECT_EQ(Put.Find(500)->message, "Failed.");
    // 201 lies between the rows for 200 and 204, so a search that settled for a neighbouring row
    // would show here.
    EXPECT_EQ(Put.Find(201), nullptr);
    EXPECT_EQ(OperationView(Put).Find(409)->message, "Conflict.");
}

TEST(EngineTest, TheCoreSendsAndMergesHeaderNames) {
    LoopbackServer server;
    // 207 has no row in Bare, which lists 204 alone. SendAsync must still return the response as
    // it is, because judging the status is left to the dispatch.
    server.Route("DELETE", "/api/things",
                 LoopbackServer::Reply{.status = 207,
                                       .body = "done",
                                       .contentType = "text/plain",
                                       .headers = {{"X-Id", "1"}, {"x-id", "2"}, {"X-ID", "3"}}});
    Platform::ApiHttpClient http;
    Args none;
    Response response = Platform::SyncWait(SendAsync(http, BuildRequest(Bare, none, server.Url("/")), {}));
    EXPECT_EQ(response.status, 207);
    EXPECT_EQ(Platform::SyncWait(response.body.ReadToEndAsync()), "done");
    bool found = false;
    for (const auto& [name, values] : Platform::MergeHeaders(response.headers)) {
        // Which of the three spellings the merged entry keeps is left open; the flag catches a
        // second entry, and the check after the loop catches none at all.
        if (name == "X-Id" || name == "x-id" || name == "X-ID") {
            EXPECT_FALSE(found) << "one entry for names that differ in case only";
            found = true;
            EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3"}));
        }
    }
    EXPECT_TRUE(found);

    // A file goes out whole (to a peer that keeps the bytes as sent).
    RawHttpPeer peer("HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    constexpr auto Upload = Operation(Method::Post, "api/files", Ok(201));
    const std::string content(300000, 'z');
    Args upload = Args().File("file", FileParameter{std::make_shared<std::istringstream>(content), "z.bin", {}});
    Response uploaded = Platform::SyncWait(SendAsync(http, BuildRequest(Upload, upload, peer.Url("/")), {}));
    EXPECT_EQ(uploaded.status, 201);
    ASSERT_EQ(peer.Requests().size(), 1u);
    const std::string sent = peer.Requests()[0];
    EXPECT_TRUE(sent.starts_with("POST /api/files HTTP/1.1\r\n"));
    // The searched text runs from the end of the part's headers through all 300000 bytes to the
    // next boundary, so a byte lost, added or put between pieces of the content makes the search
    // fail.
    EXPECT_NE(sent.find("filename=\"z.bin\"; filename*=utf-8''z.bin\r\n\r\n" + content + "\r\n--"), std::string::npos);

    const auto recorded = server.Requests();
    // The upload went to the other peer, so this server must have seen the DELETE alone, and once.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].target, "/api/things");
}

namespace {

// Records which of the client's hooks the dispatch chose; every error hook raises, as a client's does.
struct RecordingOutcomes : StatusOutcomes {
    template <class T = void>
    using Task = Platform::Task<T>;
    // Stays empty when no hook runs, which is what the cases for 204 and 206 expect.
    std::string seen;
    Task<> ReadResult(Response& response, std::stop_token) override {
        Task<std::string> reading = response.body.ReadToEndAsync();
        seen = "result " + co_await reading;
    }
    // Receives the response with its body unread and reads it here, whereas RaisePlain and
    // RaiseUnexpected are handed the text.
    Task<> RaiseErrorBody(Response& response, const StatusRow& row, std::stop_token) override {
        Task<std::string> reading = response.body.ReadToEndAsync();
        seen = "error body " + std::string(row.message) + " " + co_await reading;
        throw std::runtime_error(seen);
    }
    [[noreturn]] void RaisePlain(const Response&, const StatusRow& row, std::string text) override {
        seen = "plain " + std::string(row.message) + " " + text;
        throw std::runtime_error(seen);
    }
    [[noreturn]] void RaiseUnexpected(const Response& response, std::optional<std::string> text) override {
        // Writes a null text as "(null)" so that it differs from an empty one: an empty body
        // arrives as null here for 503, but as an empty string in RaisePlain for 404.
        seen = "unexpected " + std::to_string(response.status) + " " + text.value_or("(null)");
        throw std::runtime_error(seen);
    }
};

}  // namespace

TEST(EngineTest, TheStatusDispatchFollowsTheRowOfTheStatus) {
    struct Case {
        int status;
        const char* body;
        const char* seen;  // the hook the row leads to, with what it was given
        std::optional<Outcome> success;
    };
    const Case cases[] = {
        {200, "{}", "result {}", Outcome::Ok},
        {204, "unread", "", Outcome::NoContent},
        {206, "unread", "", Outcome::File},
        {400, "why", "plain Bad. why", std::nullopt},
        {404, "", "plain Gone. ", std::nullopt},
        {409, "{\"m\":1}", "error body Conflict. {\"m\":1}", std::nullopt},
        {201, "text", "unexpected 201 text", std::nullopt},
        {503, "", "unexpected 503 (null)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Response response{c.status, "", {}, ResponseBody(std::string(c.body))};
        RecordingOutcomes outcomes;
        // Stays empty when the dispatch throws, because the assignment is then never reached; that
        // is the expected value for the error rows.
        std::optional<Outcome> success;
        try {
            success = Platform::SyncWait(DispatchStatus(Put, response, outcomes, {}));
        } catch (const std::runtime_error& e) {
            // The hooks throw the very text they record, so equality shows that their exception
            // came through the dispatch unchanged.
            EXPECT_EQ(e.what(), outcomes.seen);
        }
        EXPECT_EQ(outcomes.seen, c.seen);
        EXPECT_EQ(success, c.success);
        if (c.success == Outcome::NoContent || c.success == Outcome::File) {
            // Reading afterwards must still yield the full text, which would be gone had the
            // dispatch consumed the body.
            EXPECT_EQ(Platform::SyncWait(response.body.ReadToEndAsync()), c.body) << "a bodiless success reads nothing";
        }
    }
}

TEST(EngineTest, PreparingReportsAMisfitAtTheCallAndKeepsArgumentErrors) {
    Args unbound = Args().Path("app", "a");
    EXPECT_THROW((void)PrepareRequest(Put, unbound, "https://h/"), BindingError);
    Args missing = Args().Path("app", "a").Path("id", Opt());
    // A missing value does not throw here but comes back in the error member, so the caller can
    // choose when to raise it. A misfit, as above, throws at once.
    const PreparedRequest refused = PrepareRequest(Put, missing, "https://h/");
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(ErrorText(refused.error), "id");
    Args fine = Args().Path("app", "a").Path("id", "1");
    const PreparedRequest built = PrepareRequest(Put, fine, "https://h/");
    EXPECT_FALSE(built.error);
    EXPECT_EQ(built.request.url, "https://h/api/apps/a/items/1/status");
}
