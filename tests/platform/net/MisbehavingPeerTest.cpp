// Every kind of caller against peers that misbehave: each ends, in bounded time and memory, with an error that
// says what went wrong, or with the body when the peer was slow but kept its word.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/net/UrlDownload.h"
#include "platform/net/WebRequest.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/MisbehavingPeer.h"

using namespace Platform;
using namespace std::chrono_literals;
using Peer = MisbehavingPeer;

namespace {

// Short limits, so that every row ends quickly.
constexpr auto kTimeLimit = 400ms;
// Half of kTimeLimit, so the text of a failed connection shows which limit ended it: 200 ms for
// the two client callers, 400 ms for the URL download, which is not given this limit.
constexpr auto kConnectLimit = 200ms;
// 1048576 bytes, the figure that the expected "larger than the limit" text spells out.
constexpr std::uint64_t kBodyCap = 1 << 20;

// The values index kCallerNames and Row::expected, and kCallers is their count. A new caller goes
// before kCallers and needs a name, a case in RunCaller and a column in each row, all in the same
// order.
enum Caller { kUrlDownload, kBuffered, kStreamed, kWebRequest, kCallers };
constexpr const char* kCallerNames[kCallers] = {"URL download", "client, buffered", "client, streamed", "web request"};

struct Ending {
    std::optional<std::string> error;  // null: a success, with `body`
    std::string body;
};

struct Call {
    // Not explicit and with defaults, so a row can write just {"/silent"} and get a GET without a
    // body.
    Call(std::string url, std::string method = "GET", std::string body = {})
        : url(std::move(url)), method(std::move(method)), body(std::move(body)) {}
    std::string url;
    std::string method;
    std::string body;  // sent with a form content type; the URL download sends none
};

// Uses only the URL of the call: method and body are left out, which is why the rows with POST and
// PUT expect a different ending in this column.
Ending RunUrlDownload(const Call& call) {
    FrameDispatcher loop;
    auto download = UrlDownload::Get(call.url);
    // A limit on silence, not on the whole transfer, so a slow peer that keeps sending is allowed
    // to finish.
    download->SetIdleTimeout(kTimeLimit);
    download->SetMaxBodyBytes(kBodyCap);
    Task<> sent = download->SendWebRequest();
    double now = 0;
    // With at least 1 ms of sleep per frame, 20,000 frames last 20 s or more, past the 5 s a row
    // allows. The frame clock runs ahead of real time, by 1/60 s for each of these short sleeps.
    for (int frame = 0; frame < 20'000 && !download->IsDone(); ++frame) {
        loop.BeginFrame(now += 1.0 / 60);
        loop.RunPosted();
        loop.RunFrameWaiters();
        loop.RunEndOfFrame();
        std::this_thread::sleep_for(1ms);
    }
    // Giving up is reported as an ending of its own, so the row fails with its name and the next
    // one still runs.
    if (!download->IsDone()) return {"(never ended)", {}};
    if (download->Error()) return {download->Error(), {}};
    const auto& data = download->Data();
    return {std::nullopt, std::string(data.begin(), data.end())};
}

HttpRequest RequestOf(const Call& call) {
    HttpRequest request;
    request.method = call.method;
    request.url = call.url;
    request.body = call.body;
    // The header goes with a body only, so the plain GET rows send no content type.
    if (!call.body.empty()) request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    return request;
}

HttpClient LimitedClient() {
    HttpClient client;
    client.Timeout = kTimeLimit;
    client.ConnectTimeout = kConnectLimit;
    client.MaxBufferedBodyBytes = kBodyCap;
    return client;
}

Ending RunClient(const Call& call, bool streamed) {
    HttpClient client = LimitedClient();
    // Covers both steps of the streamed call, since the error may come with the headers or only
    // while the body is read. Just HttpRequestError becomes an ending; another exception type
    // leaves the function and fails the test.
    try {
        if (!streamed) return {std::nullopt, SyncWait(client.SendAsync(RequestOf(call))).body};
        HttpStreamedResponse response = SyncWait(client.SendHeadersAsync(RequestOf(call)));
        return {std::nullopt, SyncWait(response.body->ReadToEndAsync())};
    } catch (const HttpRequestError& error) {
        return {error.what(), {}};
    }
}

Ending RunWebRequest(const Call& call) {
    WebRequest request(call.url);
    request.method = call.method;
    request.timeout = kTimeLimit;
    request.maxBodyBytes = kBodyCap;
    std::istringstream body(call.body);
    if (!call.body.empty()) {
        request.contentType = "application/x-www-form-urlencoded";
        // The request gets only a pointer to the stream, so the stream has to stay in scope until
        // GetResponse has sent it. Without a body the pointer is left as it was.
        request.requestBody = &body;
    }
    try {
        WebResponse response = request.GetResponse();
        return {std::nullopt, response.ReadToEnd()};
    } catch (const HttpRequestError& error) {
        return {error.what(), {}};
    }
}

Ending RunCaller(Caller caller, const Call& call) {
    switch (caller) {
        case kUrlDownload:
            return RunUrlDownload(call);
        case kBuffered:
            return RunClient(call, false);
        case kStreamed:
            return RunClient(call, true);
        // The web request shares its way out with the count kCallers: both leave the switch, so
        // the function returns a value on every path and the switch still names each enumerator.
        case kWebRequest:
        case kCallers:
            break;
    }
    return RunWebRequest(call);
}

// The thread sanitizer's shadow memory grows the process with every byte it touches, several times over.
#if defined(__SANITIZE_THREAD__)
constexpr long kMemoryScale = 4;
#else
constexpr long kMemoryScale = 1;
#endif

struct Row {
    const char* name;
    // Empty for a row whose call goes to an absolute URL and needs nothing from the peer.
    std::function<void(Peer&)> routes;  // on the peer that `call` goes to
    Call call;                          // its URL a path on that peer (or absolute)
    // In the order of Caller: URL download, buffered, streamed, web request.
    std::array<Ending, kCallers> expected;
    std::chrono::milliseconds maxTime = 5s;
    // In KiB: 65536, which is 64 MiB, or 256 MiB under the thread sanitizer. An endless body
    // gathered without a cap would run past it.
    long maxGrowthKib = 64 * 1024 * kMemoryScale;
};

Ending Fails(std::string text) { return {std::move(text), {}}; }
Ending Succeeds(std::string body) { return {std::nullopt, std::move(body)}; }
std::array<Ending, kCallers> AllFail(const std::string& text) {
    return {Fails(text), Fails(text), Fails(text), Fails(text)};
}

}  // namespace

TEST(MisbehavingPeers, EveryCallerEndsInBoundedTimeAndMemoryWithAnErrorThatSaysWhy) {
    Peer peer;
    Peer elsewhere;  // another origin
    elsewhere.Route("/elsewhere", Peer::Answer("elsewhere"));
    NeverConnectingListener unreachable;
    // This text belongs to a limit on the whole wait, the next one to a limit on silence. Which of
    // the two a caller reports tells which rule stopped it.
    const std::string timedOut = "The request to 127.0.0.1 timed out after 400 ms.";
    const std::string noData = "The request to 127.0.0.1 got no data for 400 ms.";
    const std::string tooLarge = "The response is larger than the limit of 1048576 bytes.";
    const std::string webTimedOut = "The operation timed out.";
    const std::string secretForm = "grant_type=client_credentials&client_secret=s3cret";
    const auto crossOrigin = [&](int status) {
        return "The " + std::to_string(status) + " redirect from " + peer.Origin() + " to " + elsewhere.Origin() +
               " was not followed: a request's body is never sent on to another origin.";
    };

    // The drip row sends 12 bytes 50 ms apart, about 600 ms in all: over the 400 ms limit as a
    // total, far under it as a silence. So the URL download and the streamed client succeed, and
    // the buffered client and the web request time out. The streamed client changes rules at the
    // headers: silence before them gives timedOut, a stall after them gives noData. In the row
    // closed mid-body, 100 announced less 10 sent leaves the 90 bytes in the text.
    const Row rows[] = {
        {"silent after the request",
         [](Peer& p) { p.Route("/silent", Peer::Silent()); },
         {"/silent"},
         {Fails(noData), Fails(timedOut), Fails(timedOut), Fails(webTimedOut)}},
        // Slow but never silent for the limit: only a limit on the whole transfer ends it.
        {"a byte every 50 ms",
         [](Peer& p) { p.Route("/drip", Peer::Drip("twelve bytes", 50ms)); },
         {"/drip"},
         {Succeeds("twelve bytes"), Fails(timedOut), Succeeds("twelve bytes"), Fails(webTimedOut)}},
        {"stalled after the headers",
         [](Peer& p) { p.Route("/stall", Peer::StallAfterHeaders(100, 10)); },
         {"/stall"},
         {Fails(noData), Fails(timedOut), Fails(noData), Fails(webTimedOut)}},
        {"closed mid-body",
         [](Peer& p) { p.Route("/cut", Peer::CloseMidBody(100, 10)); },
         {"/cut"},
         AllFail("transfer closed with 90 bytes remaining to read")},
        {"a body that never ends",
         [](Peer& p) { p.Route("/endless", Peer::Endless()); },
         {"/endless"},
         AllFail(tooLarge)},
        // Refused at the headers: waiting for the body would end in the time limit instead.
        {"a length announced over the cap",
         [](Peer& p) { p.Route("/announced", Peer::StallAfterHeaders(std::uint64_t{10} << 30, 0)); },
         {"/announced"},
         AllFail(tooLarge)},
        {"a header line of 8 MiB",
         [](Peer& p) { p.Route("/header", Peer::HugeHeaderLine(8 << 20)); },
         {"/header"},
         AllFail("The response headers are larger than 102400 bytes.")},
        {"a redirect loop",
         [](Peer& p) { p.Route("/loop", Peer::Redirect(302, "/loop")); },
         {"/loop"},
         AllFail("The request to 127.0.0.1 was redirected more than 32 times.")},
        {"a redirect to file:",
         [](Peer& p) { p.Route("/file", Peer::Redirect(302, "file:///etc/passwd")); },
         {"/file"},
         AllFail("The 302 redirect from 127.0.0.1 was not followed: its location is no http or https URL.")},
        // The URL download sends no body: its GET goes on.
        {"a 307 to another origin with a body",
         [&](Peer& p) { p.Route("/307", Peer::Redirect(307, elsewhere.Url("/elsewhere"))); },
         {"/307", "POST", secretForm},
         {Succeeds("elsewhere"), Fails(crossOrigin(307)), Fails(crossOrigin(307)), Fails(crossOrigin(307))}},
        {"a 308 to another origin with a body",
         [&](Peer& p) { p.Route("/308", Peer::Redirect(308, elsewhere.Url("/elsewhere"))); },
         {"/308", "PUT", secretForm},
         {Succeeds("elsewhere"), Fails(crossOrigin(308)), Fails(crossOrigin(308)), Fails(crossOrigin(308))}},
        {"a listener that never completes the connection",
         nullptr,
         {unreachable.Url("/none")},
         {Fails("The request to 127.0.0.1 could not connect within 400 ms."),
          Fails("The request to 127.0.0.1 could not connect within 200 ms."),
          Fails("The request to 127.0.0.1 could not connect within 200 ms."), Fails(webTimedOut)}},
    };

    for (const Row& row : rows) {
        if (row.routes) row.routes(peer);
        // Copied because the row is const. A path is completed with this peer's address, while an
        // absolute URL, as for the unreachable listener, stays as written.
        Call call = row.call;
        if (call.url.starts_with("/")) call.url = peer.Url(call.url);
        for (int caller = 0; caller < kCallers; ++caller) {
            SCOPED_TRACE(std::string(row.name) + ", " + kCallerNames[caller]);
            // A peak does not fall again, so the difference below is how far this one call raised
            // it.
            const long residentBefore = PeakResidentKib();
            const auto start = std::chrono::steady_clock::now();
            const Ending ending = RunCaller(static_cast<Caller>(caller), call);
            const auto took = std::chrono::steady_clock::now() - start;
            const Ending& expected = row.expected[caller];
            EXPECT_EQ(ending.error, expected.error);
            // After an expected failure only the error text counts, and the body is not compared.
            if (!expected.error) {
                EXPECT_EQ(ending.body, expected.body);
            }
            EXPECT_LT(took, row.maxTime);
            EXPECT_LT(PeakResidentKib() - residentBefore, row.maxGrowthKib);
        }
    }
    // The 307 and the 308 row each let one URL download through, which makes 2. A third request
    // would mean that a caller with a body had followed the redirect.
    EXPECT_EQ(elsewhere.Requests("/elsewhere").size(), 2u) << "only the URL download's bodiless GETs went on";
    for (const auto& request : elsewhere.Requests("/elsewhere"))
        EXPECT_EQ(request.find("s3cret"), std::string::npos) << "the form went to another origin";
}
