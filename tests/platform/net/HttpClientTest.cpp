// The general client against a real loopback server: what crosses the wire, answers versus failures, time
// limits, cancellation and many requests at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/WorkerPool.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/HttpTestClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RawHttpPeer.h"

using namespace Platform;
using namespace std::chrono_literals;
using Reply = LoopbackServer::Reply;
using TestHttp::Request;
using TestHttp::Send;

namespace {

// Sends the request and hands back a copy of the error, so a test can check its kind and text. An
// exception of another type passes through to the test. If nothing is thrown, the failure is
// recorded and an error with an empty text is returned, which lets the caller run on.
HttpRequestError RequestErrorOf(HttpRequest request) {
    try {
        Send(std::move(request));
    } catch (const HttpRequestError& error) {
        return error;
    }
    ADD_FAILURE() << "the request did not fail with HttpRequestError";
    return HttpRequestError(HttpRequestError::Kind::Other, "");
}

// Exact names: a client that changed the case of names would fail here.
std::vector<std::string> ValuesOf(const HttpHeaders& headers, const std::string& name) {
    std::vector<std::string> values;
    // Repeated names keep one entry each, in the order received; a name that is not there gives an
    // empty list.
    for (const auto& [key, value] : headers) {
        if (key == name) values.push_back(value);
    }
    return values;
}

// Where a coroutine went on after its co_await: the thread, and whether that was a pool worker.
struct Where {
    std::thread::id thread;
    bool onPool = false;
};

Task<Where> SendAndTellWhere(HttpRequest request) {
    (void)co_await HttpClient::Shared().SendAsync(std::move(request));
    // Read after the co_await, so this is the thread that resumed the coroutine, not the one that
    // started it.
    co_return Where{std::this_thread::get_id(), WorkerPool::IsWorkerThread()};
}

// Each test has a server of its own, so recorded requests and routes never carry over from another
// test.
struct HttpClientTest : ::testing::Test {
    LoopbackServer server;
};

}  // namespace

TEST_F(HttpClientTest, GetDeliversStatusHeadersAndBodyAsReceived) {
    // The length is given because the text holds a NUL, where a plain literal would end: 3 + 1 + 3
    // + 2 + 1 = 10 bytes.
    const std::string body("bin\0ary\r\n\xff", 10);
    server.Route("GET", "/data",
                 Reply{.body = body,
                       .contentType = "application/x-test",
                       .headers = {{"Set-Cookie", "a=1"}, {"X-Trace", "t1"}, {"Set-Cookie", "b=2"}}});
    const HttpResponse response = Send(Request(server.Url("/data")));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.reasonPhrase, "OK");
    EXPECT_EQ(response.body, body);
    // Two cookies must stay two entries; joining them into one value would fail here.
    EXPECT_EQ(ValuesOf(response.headers, "Set-Cookie"), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(ValuesOf(response.headers, "X-Trace"), std::vector<std::string>{"t1"});
    EXPECT_EQ(ValuesOf(response.headers, "Content-Type"), std::vector<std::string>{"application/x-test"});
}

TEST_F(HttpClientTest, ResumesInTheAwaitersContextAndOnAWorkerWithoutOne) {
    server.Serve("/x", "x");
    // The late answer makes sure a task is awaited before it completes.
    server.Route("GET", "/late", Reply{.body = "x", .delay = 100ms});
    {
        SCOPED_TRACE("the thread blocked in SyncWait");
        const Where where = SyncWait(SendAndTellWhere(Request(server.Url("/x"))));
        EXPECT_EQ(where.thread, std::this_thread::get_id());
    }
    {
        SCOPED_TRACE("no context: a worker");
        std::promise<Where> seen;
        // The request and the promise are parameters and not captures. Parameters live in the
        // coroutine's frame, while captures would die with the temporary lambda at the end of this
        // statement. The promise is passed by reference, and the blocking get below keeps it in
        // scope until the value is set.
        FireAndForget(
            [](HttpRequest request, std::promise<Where>& out) -> Task<> {
                out.set_value(co_await SendAndTellWhere(std::move(request)));
            }(Request(server.Url("/late")), seen),
            "request");
        EXPECT_TRUE(seen.get_future().get().onPool);
    }
    {
        SCOPED_TRACE("the frame loop: its main thread, at a posted step");
        // Made before the task starts, so that the loop is this thread's context when the
        // coroutine reaches its co_await.
        FrameDispatcher loop;
        Task<Where> task = SendAndTellWhere(Request(server.Url("/late")));
        // Two, because the block before this one already sent a request to the same path.
        ASSERT_TRUE(server.WaitForRequests("/late", 2));
        // Three times the 100 ms delay of the route.
        std::this_thread::sleep_for(300ms);  // the answer is in; still nothing runs before the loop's step
        EXPECT_FALSE(task.IsCompleted());
        // At most 500 rounds of 2 ms or more, so a lost continuation fails the test after about a
        // second instead of hanging it.
        for (int i = 0; i < 500 && !task.IsCompleted(); ++i) {
            loop.RunPosted();
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.GetResult().thread, std::this_thread::get_id());
    }
}

TEST_F(HttpClientTest, MethodsBodiesAndHeadersReachTheServerAsSent) {
    struct Case {
        const char* name;
        std::string method;
        std::string body;
        HttpHeaders headers;
        // An empty optional means that the header must be absent, which is not the same as present
        // with an empty value.
        std::optional<std::string> contentType;  // as the server must see it
    };
    const Case cases[] = {
        {"post keeps the caller's type",
         "POST",
         R"({"a":1})",
         {{"Content-Type", "application/json"}},
         "application/json"},
        {"post without a type gets no form type", "POST", "raw", {}, std::nullopt},
        {"empty post", "POST", "", {}, std::nullopt},
        {"put", "PUT", "put-body", {{"Content-Type", "text/plain"}}, "text/plain"},
        {"patch", "PATCH", "patch-body", {}, std::nullopt},
        {"delete without a body", "DELETE", "", {}, std::nullopt},
        {"delete with a body", "DELETE", "gone", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The route is set for the case's own method, and 201 differs from the default 200, so the
        // status shows that this route answered.
        server.Route(c.method, "/echo", Reply{.status = 201});
        HttpRequest request = Request(server.Url("/echo"), c.method);
        request.body = c.body;
        request.headers = c.headers;
        request.headers.emplace_back("X-Custom", "v 1");
        EXPECT_EQ(Send(std::move(request)).status, 201);

        // Send has waited for the answer, so the newest recorded request is the one from this
        // case.
        const auto seen = server.Requests().back();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.Header("X-Custom"), "v 1");
        EXPECT_EQ(seen.Header("Content-Type"), c.contentType);
        // The body must go out directly, without first asking the server for a 100 Continue.
        EXPECT_EQ(seen.Header("Expect"), std::nullopt);
    }
}

TEST(HttpClientWire, HeadersGoOutExactlyAsGivenAndInOrder) {
    RawHttpPeer peer;
    HttpRequest request = Request(peer.Url("/raw"));
    // X-Second stands before X-First on purpose: a client that sorted names would turn them round
    // and fail the order check below.
    request.headers = {{"X-Second", "2"}, {"X-Empty", ""}, {"X-Percent", "a%20b"}, {"X-First", "1"}};
    EXPECT_EQ(Send(std::move(request)).status, 200);
    ASSERT_EQ(peer.Requests().size(), 1u);
    // The raw text of the request is needed, since a parsed header list could hide spacing, order
    // and the form of an empty value.
    const std::string wire = peer.Requests()[0];
    EXPECT_NE(wire.find("\r\nX-Empty:\r\n"), std::string::npos) << "an empty value is still sent\n" << wire;
    // The percent sign is neither decoded to a space nor escaped again as %25.
    EXPECT_NE(wire.find("\r\nX-Percent: a%20b\r\n"), std::string::npos) << wire;
    EXPECT_LT(wire.find("X-Second"), wire.find("X-First")) << wire;
}

TEST(HttpClientWire, OnlyTheHeadersTheCallerSetGoOut) {
    struct Case {
        const char* name;
        std::string method;
        std::string body;
        HttpHeaders headers;
        std::vector<std::string> expected;  // every header line after the request line, in order
    };
    // HOST stands for the peer's address, whose port is known only once the peer runs; the loop
    // below fills it in. The length rows follow from the bodies: "abc" gives 3 and "{}" gives 2.
    const Case cases[] = {
        {"a bare GET sends no Accept", "GET", "", {}, {"Host: HOST"}},
        {"the caller's Accept, once",
         "GET",
         "",
         {{"Accept", "application/json"}},
         {"Host: HOST", "Accept: application/json"}},
        {"a bodiless DELETE", "DELETE", "", {}, {"Host: HOST"}},
        {"a POST adds only its length", "POST", "abc", {}, {"Host: HOST", "Content-Length: 3"}},
        {"the caller's type goes with the body",
         "PUT",
         "{}",
         {{"Content-Type", "application/json"}},
         {"Host: HOST", "Content-Type: application/json", "Content-Length: 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case, so its first recorded request is the one under test.
        RawHttpPeer peer;
        HttpRequest request = Request(peer.Url("/raw"), c.method);
        request.body = c.body;
        request.headers = c.headers;
        EXPECT_EQ(Send(std::move(request)).status, 200);
        ASSERT_EQ(peer.Requests().size(), 1u);
        const std::string wire = peer.Requests()[0];
        // Cutting the scheme off the peer's base address leaves host and port, just as the Host
        // header has them.
        const std::string host = peer.Url("").substr(std::string("http://").size());
        std::vector<std::string> lines;
        // Steps over the request line to the first header.
        std::size_t at = wire.find("\r\n") + 2;
        // Each round takes the text up to the next CR LF. The blank line that ends the headers is
        // found where `end` equals `at`, so the loop stops there and never reads the body as
        // headers.
        for (std::size_t end; (end = wire.find("\r\n", at)) != std::string::npos && end != at; at = end + 2) {
            lines.push_back(wire.substr(at, end - at));
        }
        std::vector<std::string> expected = c.expected;
        for (auto& line : expected) {
            if (line == "Host: HOST") line = "Host: " + host;
        }
        // Both lists are sorted, so this compares which lines went out and how often, but not
        // their order. A header sent twice still fails, because the duplicates remain.
        std::sort(lines.begin(), lines.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected) << wire;
    }
}

TEST_F(HttpClientTest, SendsThePathAndQueryAsWritten) {
    // Each piece would change under some kind of tidying: the dot segments would collapse to
    // /a/c%2Fd, %2F would become a slash, and the repeated q could be merged.
    const std::string target = "/a/./b/../c%2Fd?q=%20x&q=y";
    (void)Send(Request(server.Url(target)));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, target);
}

TEST_F(HttpClientTest, HeadGetsTheHeadersAndNoBody) {
    server.Serve("/file", "12345");
    const HttpResponse response = Send(Request(server.Url("/file"), "HEAD"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "");
    // The length tells what a GET would have brought, 5 bytes, though none follow. A client that
    // waited for them would not finish.
    EXPECT_EQ(ValuesOf(response.headers, "Content-Length"), std::vector<std::string>{"5"});
    EXPECT_EQ(server.Requests().back().method, "HEAD");
}

TEST_F(HttpClientTest, AnErrorStatusIsAResponseNotAFailure) {
    struct Case {
        int status;
        const char* reason;
    };
    // The three codes cover both the 4xx and the 5xx range. Send must return for each of them, as
    // an exception would leave the test here.
    for (const Case c :
         {Case{404, "Not Found"}, Case{500, "Internal Server Error"}, Case{503, "Service Unavailable"}}) {
        SCOPED_TRACE(c.status);
        server.Route("GET", "/fails", Reply{.status = c.status, .body = "why"});
        const HttpResponse response = Send(Request(server.Url("/fails")));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.reasonPhrase, c.reason);
        EXPECT_EQ(response.body, "why");
    }
}

TEST_F(HttpClientTest, FollowsARedirectAndReportsOnlyTheFinalResponse) {
    // The first answer has a body and an X-Hop header of its own, so anything leaking from it into
    // the final response would show up below.
    server.Route("GET", "/old",
                 Reply{.status = 302, .body = "moved", .headers = {{"Location", "/new"}, {"X-Hop", "old"}}});
    server.Route("GET", "/new", Reply{.body = "here", .headers = {{"X-Hop", "new"}}});
    const HttpResponse response = Send(Request(server.Url("/old")));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "here");
    EXPECT_EQ(ValuesOf(response.headers, "X-Hop"), std::vector<std::string>{"new"});
}

TEST_F(HttpClientTest, ARefusedConnectionIsARequestErrorOfTheOtherKind) {
    const HttpRequestError error =
        RequestErrorOf(Request("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/x"));
    EXPECT_EQ(error.kind, HttpRequestError::Kind::Other);
    // RequestErrorOf returns an empty text when nothing was thrown, so this also needs a real
    // error.
    EXPECT_STRNE(error.what(), "");
}

TEST_F(HttpClientTest, TimeLimitsEndASilentPeerAsATimeoutNamingTheHost) {
    server.Route("GET", "/silent", Reply{.silent = true});
    // The delay is far beyond the limits of 200 ms and the 5 s bound below, so only a time limit
    // can end the request in time.
    server.Route("GET", "/slow", Reply{.body = "late body text", .delay = 30s});
    struct Case {
        const char* name;
        std::string path;
        // Empty means that the request sets no limit and the client's own one applies.
        std::optional<std::chrono::milliseconds> requestLimit;
        std::chrono::milliseconds clientLimit;
        // True waits only for the headers, through SendHeadersAsync; false waits for the whole
        // body, through SendAsync.
        bool streamed;
    };
    // In each row just one limit is 200 ms. The other is 100 s or unset, so a client that used the
    // wrong one would overrun the 5 s bound.
    const Case cases[] = {
        {"buffered, the request's limit", "/silent", 200ms, 100s, false},
        {"at the headers, the request's limit", "/silent", 200ms, 100s, true},
        {"the client's own limit", "/slow", std::nullopt, 200ms, false},
        {"the request's limit wins over the client's", "/slow", 200ms, 100s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Timeout belongs to the client, so each case sets it on its own instance and leaves the
        // shared client alone.
        HttpClient client;
        client.Timeout = c.clientLimit;
        HttpRequest request = Request(server.Url(c.path));
        request.timeout = c.requestLimit;
        const auto start = std::chrono::steady_clock::now();
        try {
            if (c.streamed) {
                (void)SyncWait(client.SendHeadersAsync(std::move(request)));
            } else {
                (void)SyncWait(client.SendAsync(std::move(request)));
            }
            ADD_FAILURE() << "no time-out";
        } catch (const HttpRequestError& error) {
            EXPECT_EQ(error.kind, HttpRequestError::Kind::Timeout) << error.what();
            EXPECT_NE(std::string(error.what()).find("127.0.0.1"), std::string::npos) << error.what();
            // The message names the peer but must not carry text from the response.
            EXPECT_EQ(std::string(error.what()).find("late body"), std::string::npos) << error.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
}

TEST(HttpClientDefaults, TheClientsLimitsAreThePlatforms) {
    const HttpClient client;
    EXPECT_EQ(client.Timeout, std::chrono::seconds(100));
    EXPECT_GT(client.ConnectTimeout, std::chrono::seconds(0));
    // Connecting is one part of a request, so its limit must not be longer than the limit for the
    // whole.
    EXPECT_LE(client.ConnectTimeout, client.Timeout);
}

TEST_F(HttpClientTest, CancelingARequestToASilentPeerEndsItCanceledAtOnce) {
    server.Route("GET", "/silent", Reply{.silent = true});
    std::stop_source stop;
    Task<HttpResponse> task = HttpClient::Shared().SendAsync(Request(server.Url("/silent")), stop.get_token());
    // Waits until the server has the request, so the stop hits one that is in flight and not one
    // that has yet to start.
    ASSERT_TRUE(server.WaitForRequests("/silent", 1));
    const auto start = std::chrono::steady_clock::now();
    stop.request_stop();
    // A cancel has its own exception type, so callers can tell it from a time-out or a failed
    // connection.
    EXPECT_THROW(SyncWait(std::move(task)), OperationCanceledException);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(HttpClientTest, AnAlreadyCanceledTokenEndsTheTaskAtOnce) {
    std::stop_source stop;
    stop.request_stop();
    Task<HttpResponse> task = HttpClient::Shared().SendAsync(Request(server.Url("/x")), stop.get_token());
    // Checked without awaiting: the task must already be canceled when SendAsync returns it.
    EXPECT_TRUE(task.IsCanceled());
}

TEST_F(HttpClientTest, TextThatWouldSplitTheRequestIsRefusedBeforeSending) {
    struct Case {
        const char* name;
        std::string method;
        HttpHeaders headers;
    };
    // The first row shows the danger: written out as given, its value would end the X-A line and
    // start a second header, X-Injected. A lone CR or LF is refused as well, and the last row does
    // the same through the method.
    const Case cases[] = {
        {"CR LF in a value", "GET", {{"X-A", "v\r\nX-Injected: 1"}}},
        {"lone LF in a value", "GET", {{"X-A", "v\nw"}}},
        {"lone CR in a value", "GET", {{"X-A", "v\rw"}}},
        {"NUL in a value", "GET", {{"X-A", std::string("v\0w", 3)}}},
        {"colon in a name", "GET", {{"X-A: b", "v"}}},
        {"empty name", "GET", {{"", "v"}}},
        {"request line in a method", "GET / HTTP/1.1\r\nX: y", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = Request(server.Url("/x"), c.method);
        request.headers = c.headers;
        // Bad input from the caller is an invalid_argument, unlike HttpRequestError, which reports
        // what went wrong with a request.
        EXPECT_THROW(Send(std::move(request)), std::invalid_argument);
    }
    // The exception alone does not prove that nothing was sent; the server's empty record does.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, ManyConcurrentRequestsAllCompleteOverReusedConnections) {
    // A short delay keeps many requests in flight together.
    server.Route("GET", "/n", Reply{.dynamic = [](const LoopbackServer::RecordedRequest& request) {
                     // Echoes the query, so /n?7 must bring back "7" and an answer given to the
                     // wrong request is noticed.
                     return Reply{.body = request.query, .delay = 5ms};
                 }});
    constexpr int kCount = 50;
    std::vector<Task<HttpResponse>> tasks;
    tasks.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        // Each task starts here without being awaited, which is what puts the requests in flight
        // together.
        tasks.push_back(HttpClient::Shared().SendAsync(Request(server.Url("/n?" + std::to_string(i)))));
    }
    // Awaited in starting order, whatever order they finish in; a task that is already done just
    // gives its result.
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(SyncWait(std::move(tasks[i])).body, std::to_string(i));

    const auto requests = server.Requests();
    EXPECT_EQ(requests.size(), static_cast<std::size_t>(kCount));
    std::set<int> connections;
    // Each connection has its own client port, so the distinct ports count the connections used.
    // 50 requests must get by with fewer than 25.
    for (const auto& request : requests) connections.insert(request.clientPort);
    EXPECT_LT(connections.size(), static_cast<std::size_t>(kCount / 2)) << "connections are reused";
}

namespace {

// Produces `size` bytes in small reads; throws after `failAfter` bytes when set.
class PatternSource final : public HttpBodySource {
public:
    // `announceLength` decides whether Length gives the size or nothing; without it the upload has
    // to be chunked.
    PatternSource(std::size_t size, bool announceLength, std::optional<std::size_t> failAfter = std::nullopt)
        : size_(size), announce_(announceLength), failAfter_(failAfter) {}
    std::optional<std::uint64_t> Length() const override {
        return announce_ ? std::optional<std::uint64_t>(size_) : std::nullopt;
    }
    std::size_t Read(char* buffer, std::size_t size) override {
        // Checked before each read, so whole reads go out first: with a limit of 5000 and reads of
        // 1000 bytes, five succeed and the sixth throws.
        if (failAfter_ && sent_ >= *failAfter_) throw std::runtime_error("the source broke");
        // No more than the buffer holds, what is left, or 1000 bytes. Once all is sent the count
        // is 0, which marks the end of the body.
        const std::size_t count = std::min({size, size_ - sent_, std::size_t{1000}});
        // The letter depends on the position in the whole body and not in this read, so the result
        // equals Letters(size_) however the reads are cut. A lost or repeated piece would shift
        // the alphabet.
        for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<char>('a' + (sent_ + i) % 26);
        sent_ += count;
        return count;
    }

private:
    std::size_t size_, sent_ = 0;
    bool announce_;
    std::optional<std::size_t> failAfter_;
};

// The text that PatternSource produces for the same size, built in one go for comparison.
std::string Letters(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

}  // namespace

TEST_F(HttpClientTest, ABodySourceIsSentAsItIsReadWithOrWithoutALength) {
    server.Route("POST", "/upload", Reply{.status = 201});
    for (const bool announce : {true, false}) {
        SCOPED_TRACE(announce ? "with a length" : "chunked");
        HttpRequest request = Request(server.Url("/upload"), "POST");
        request.bodySource = std::make_shared<PatternSource>(300'000, announce);
        EXPECT_EQ(Send(std::move(request)).status, 201);
        const auto seen = server.Requests().back();
        // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of 300,000
        // characters.
        EXPECT_TRUE(seen.body == Letters(300'000));
        EXPECT_EQ(seen.Header("Transfer-Encoding"), announce ? std::nullopt : std::optional<std::string>("chunked"));
    }
    HttpRequest failing = Request(server.Url("/upload"), "POST");
    // Announces 300,000 bytes but breaks after 5000, so the failure comes in the middle of a body
    // whose length was promised.
    failing.bodySource = std::make_shared<PatternSource>(300'000, true, 5000);
    // The inner catch checks the text and throws again, so that EXPECT_THROW still sees the
    // exception. The text proves that the source's own error reached the caller and not some other
    // runtime_error.
    EXPECT_THROW(
        {
            try {
                Send(std::move(failing));
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "the source broke");
                throw;
            }
        },
        std::runtime_error);
}

namespace {

// A source whose first Read blocks until the test lets it go (or, so that a test that fails still ends, until a
// bound passes), as a stalled disk or pipe would; then it sends its body, or throws.
class StalledSource final : public HttpBodySource {
public:
    // `throwsAfterwards` picks what follows the stall: an exception, or the body and then the end.
    StalledSource(std::string body, bool throwsAfterwards) : body_(std::move(body)), throws_(throwsAfterwards) {}
    std::optional<std::uint64_t> Length() const override { return std::nullopt; }
    std::size_t Read(char* buffer, std::size_t size) override {
        {
            // The lock covers only the stall. Waiting releases it, so the test can call Over and
            // LetGo meanwhile.
            std::unique_lock lock(mutex_);
            // Set before the wait and announced at once, which is what WaitUntilStalled waits for.
            entered_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, 10s, [&] { return letGo_; });
            // Also set when the 10 s ran out, so that Over reports the end of the stall and later
            // reads pass straight through.
            letGo_ = true;
        }
        if (throws_) throw std::runtime_error("the source broke after its stall");
        // Falls to 0 once the body is sent, and returning 0 ends the upload.
        const std::size_t count = std::min(size, body_.size() - sent_);
        std::copy_n(body_.data() + sent_, count, buffer);
        sent_ += count;
        return count;
    }
    // False if no Read began within 10 s. A Read that began earlier counts too, as entered_ is
    // never reset.
    bool WaitUntilStalled() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return entered_; });
    }
    // Whether the stall is over: let go by the test, or the bound passed.
    bool Over() {
        std::lock_guard lock(mutex_);
        return letGo_;
    }
    void LetGo() {
        std::lock_guard lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false, letGo_ = false;
    std::string body_;
    // Touched by Read alone, so unlike the two flags it needs no lock.
    std::size_t sent_ = 0;
    bool throws_;
};

}  // namespace

TEST_F(HttpClientTest, AStalledBodySourceHoldsBackNoOtherRequest) {
    server.Route("POST", "/upload", Reply{.status = 201});
    server.Route("GET", "/other", Reply{.body = "other"});
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "then the source throws" : "then the source sends its body");
        // A source stalls only once, so each round needs a new one.
        auto source = std::make_shared<StalledSource>("late body", throws);
        HttpRequest upload = Request(server.Url("/upload"), "POST");
        upload.bodySource = source;
        Task<HttpResponse> uploading = HttpClient::Shared().SendAsync(std::move(upload));
        // The other request must start while the source is really blocked, or the test would prove
        // nothing.
        ASSERT_TRUE(source->WaitUntilStalled());

        EXPECT_EQ(Send(Request(server.Url("/other"))).body, "other");
        // Had the GET waited behind the blocked Read, it would have finished only after the 10 s
        // bound, and by then Over would be true. That makes the check independent of how fast the
        // machine is.
        EXPECT_FALSE(source->Over()) << "the unrelated request waited for the stalled source";

        source->LetGo();
        if (throws) {
            try {
                (void)SyncWait(std::move(uploading));
                ADD_FAILURE() << "the upload of a source that threw succeeded";
            } catch (const std::runtime_error& error) {
                // The source's exception must come through the task with its own text.
                EXPECT_STREQ(error.what(), "the source broke after its stall");
            }
        } else {
            EXPECT_EQ(SyncWait(std::move(uploading)).status, 201);
            EXPECT_EQ(server.Requests().back().body, "late body");
        }
    }
}

TEST_F(HttpClientTest, TheTokenEndsAnUploadWhoseSourceStalled) {
    auto source = std::make_shared<StalledSource>("never sent", false);
    HttpRequest upload = Request(server.Url("/upload"), "POST");
    upload.bodySource = source;
    std::stop_source stop;
    Task<HttpResponse> uploading = HttpClient::Shared().SendAsync(std::move(upload), stop.get_token());
    ASSERT_TRUE(source->WaitUntilStalled());
    stop.request_stop();
    EXPECT_THROW((void)SyncWait(std::move(uploading)), OperationCanceledException);
    // Read before LetGo, so true could only mean that the 10 s bound had passed while the cancel
    // was waiting.
    EXPECT_FALSE(source->Over()) << "the cancel waited for the stalled source";
    // Frees the Read that is still blocked, which would otherwise sit out the rest of its 10 s.
    source->LetGo();
}

TEST(HttpClientRedirects, CredentialsStayWithTheirOriginAndA303TurnsIntoAGet) {
    LoopbackServer origin;
    // The same host on another port, which already makes it a different origin.
    LoopbackServer other;
    // Needs a full address to leave the origin; the relative locations below stay on it.
    origin.Route("GET", "/away", Reply{.status = 302, .headers = {{"Location", other.Url("/landing")}}});
    origin.Route("GET", "/here", Reply{.status = 301, .headers = {{"Location", "/landing"}}});
    origin.Route("POST", "/form", Reply{.status = 303, .headers = {{"Location", "/landing"}}});
    origin.Route("GET", "/landing", Reply{.body = "origin"});
    other.Route("GET", "/landing", Reply{.body = "other"});
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        // The server whose record is checked, so each case also proves where the redirect led.
        const LoopbackServer* lands;
        bool keepsCredentials;
    };
    const Case cases[] = {
        {"to another host: credentials dropped", "GET", "/away", &other, false},
        {"on the same origin: credentials kept", "GET", "/here", &origin, true},
        {"303 after a POST: a GET without the body", "POST", "/form", &origin, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = Request(origin.Url(c.path), c.method);
        // Authorization and AccessKey both count as credentials. X-Other is the control: it must
        // survive even the change of origin, so dropping all headers would fail.
        request.headers = {{"Authorization", "Bearer secret"}, {"AccessKey", "key"}, {"X-Other", "kept"}};
        if (c.method == "POST") request.body = "form=1";
        const HttpResponse response = Send(std::move(request));
        EXPECT_EQ(response.status, 200);
        // The origin serves two of the cases, so its record grows; the newest entry is the landing
        // of this one.
        const auto seen = c.lands->Requests().back();
        EXPECT_EQ(seen.path, "/landing");
        EXPECT_EQ(seen.method, "GET");
        // After the 303 the body "form=1" must be gone along with the POST method.
        EXPECT_EQ(seen.body, "");
        EXPECT_EQ(seen.Header("X-Other"), "kept");
        EXPECT_EQ(seen.Header("Authorization").has_value(), c.keepsCredentials);
        EXPECT_EQ(seen.Header("AccessKey").has_value(), c.keepsCredentials);
    }
}

TEST(HttpHeaderMap, NamesMatchWithoutCaseAndMergeInArrivalOrder) {
    // One name in three spellings, with another name between the first two, so both matching
    // without case and order are put to the test.
    const HttpHeaders headers = {{"Set-Cookie", "a=1"}, {"X-Id", "7"}, {"set-cookie", "b=2"}, {"SET-COOKIE", "c=3"}};
    EXPECT_EQ(HeaderValues(headers, "SET-cookie"), (std::vector<std::string>{"a=1", "b=2", "c=3"}));
    EXPECT_EQ(HeaderValues(headers, "X-Missing"), std::vector<std::string>{});
    // Found by a lower-case name although the header arrived as X-Id.
    EXPECT_EQ(FirstHeaderValue(headers, "x-id"), "7");
    using Merged = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // A merged name keeps its first spelling and its first place: Set-Cookie stays ahead of X-Id
    // even though two of its values arrived later.
    EXPECT_EQ(MergeHeaders(headers), (Merged{{"Set-Cookie", {"a=1", "b=2", "c=3"}}, {"X-Id", {"7"}}}));
}
