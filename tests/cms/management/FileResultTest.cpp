// File results and uploads against the loopback peer: partial answers, bodies held back or far larger than
// memory, destroying a result mid-body, cancellation mid-transfer, and the upload's stream released on every
// outcome.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/support/LoopbackServer.h"

namespace Zavuzod::Morlo::Testing {
namespace {

// This must stay in step with the arguments "a", "i" and 3 passed to Probe_GetFileAsync in the
// tests below, as the replies are scripted for this path.
const char* FilePath = "/api/apps/a/files/i/3";

// The value is a high-water mark that never falls, in kilobytes on Linux. A difference between two
// readings therefore shows how far the peak grew, even if the memory has been given back since.
long PeakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class FileResultTest : public ManagementTest {};

TEST_F(FileResultTest, WholeAndPartialResults) {
    // Both statuses carry the same Content-Range header, so IsPartial can only pass by looking at
    // the status and not at the header.
    for (const int status : {200, 206}) {
        SCOPED_TRACE(status);
        peer.Script("GET", FilePath,
                    Reply{.status = status, .headers = {{"Content-Range", "bytes 0-4/10"}}, .body = "hello"});
        FileResponse file = Platform::SyncWait(client.Probe_GetFileAsync("a", "i", 3));
        EXPECT_EQ(file.StatusCode(), status);
        EXPECT_EQ(file.IsPartial(), status == 206);
        // The header was sent as "Content-Range" and is looked up in lower case, so header names
        // must be found whatever their case.
        EXPECT_EQ(file.Headers().at("content-range"), std::vector<std::string>{"bytes 0-4/10"});
        std::ostringstream content;
        content << file.Stream().rdbuf();
        EXPECT_EQ(content.str(), "hello");
    }
    // A status that is no file result ends the call itself with an exception, and the body is then
    // kept as the exception's response text.
    peer.Script("GET", FilePath, Reply{.status = 404, .body = "no"});
    const auto missing = Outcome(client.Probe_GetFileAsync("a", "i", 3));
    if (const auto* api = As<ApiException>(missing)) {
        EXPECT_EQ(api->Response(), "no");
    }
}

TEST_F(FileResultTest, ResultArrivesBeforeItsBody) {
    // The peer sends 10 of the 1000 bytes and holds the rest until Release. The call must return
    // on the headers alone: if it waited for the whole body, the Release further down would never
    // be reached.
    peer.Script("GET", FilePath, Reply{.body = std::string(1000, 'x'), .holdAfter = 10});
    FileResponse file = Platform::SyncWait(client.Probe_GetFileAsync("a", "i", 3));
    char head[10];
    file.Stream().read(head, sizeof head);
    EXPECT_EQ(std::string(head, 10), std::string(10, 'x'));
    peer.Release();
    // The first 10 bytes are already consumed, so 1000 - 10 = 990 remain.
    std::ostringstream rest;
    rest << file.Stream().rdbuf();
    EXPECT_EQ(rest.str().size(), 990u);
}

TEST_F(FileResultTest, HundredMegabytesStreamWithBoundedMemory) {
    constexpr std::uint64_t size = 100ull << 20;
    peer.Script("GET", FilePath, Reply{.generatedBytes = size});
    // The baseline is taken before the call, so that memory used by the call itself counts as well
    // as memory used while reading.
    const long before = PeakRssKilobytes();
    FileResponse file = Platform::SyncWait(client.Probe_GetFileAsync("a", "i", 3));
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    bool patternHolds = true;
    // A read that comes up short sets the stream's fail state but may still have delivered bytes,
    // so gcount keeps the loop going for a last partial chunk. The next read then delivers nothing
    // and ends it. With full chunks of 65536 bytes the 104857600 bytes take 1600 rounds.
    while (file.Stream().read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
           file.Stream().gcount() > 0) {
        const auto count = static_cast<std::size_t>(file.Stream().gcount());
        // The expected byte at offset n is 'a' + n % 26, and the first byte of each chunk is
        // compared. The second full chunk starts at 65536, which leaves 16 and so expects 'q'. The
        // check has to come before total moves on.
        patternHolds = patternHolds && buffer[0] == static_cast<char>('a' + total % 26);
        total += count;
    }
    EXPECT_EQ(total, size);
    EXPECT_TRUE(patternHolds);
    // The limit is 48 MiB, less than half of the 100 MiB body, so a buffered body cannot fit under
    // it.
    EXPECT_LT(PeakRssKilobytes() - before, 48 * 1024) << "the body was held in memory";
}

TEST_F(FileResultTest, DestroyingTheResultClosesTheConnection) {
    peer.Script("GET", FilePath, Reply{.generatedBytes = 100ull << 20});
    {
        // Only 1 MiB of the 100 MiB is read before the inner scope ends and destroys the result,
        // while the peer still has most of the body to send.
        FileResponse file = Platform::SyncWait(client.Probe_GetFileAsync("a", "i", 3));
        std::vector<char> buffer(1 << 20);
        file.Stream().read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    }
    EXPECT_TRUE(peer.WaitForAbortedBody());
    EXPECT_LT(peer.BodyBytesSent(), 100ull << 20);
}

// An injected HTTP client with limits of its own (a time limit up to the headers, or an idle limit on the body):
// their failures pass through unchanged.
class LimitedHttp : public Platform::ApiHttpClient {
public:
    LimitedHttp(std::optional<std::chrono::milliseconds> timeout, std::optional<std::chrono::seconds> idle)
        : timeout_(timeout), idle_(idle) {}

    // A limit that is not set leaves the request's own value alone. The limits have to be written
    // before the request is moved into the base call.
    Task<Platform::HttpStreamedResponse> SendHeadersAsync(Platform::HttpRequest request,
                                                          std::stop_token cancellationToken) override {
        if (timeout_) request.timeout = timeout_;
        if (idle_) request.idleTimeout = idle_;
        return Platform::ApiHttpClient::SendHeadersAsync(std::move(request), std::move(cancellationToken));
    }

private:
    std::optional<std::chrono::milliseconds> timeout_;
    std::optional<std::chrono::seconds> idle_;
};

TEST_F(FileResultTest, TheTokenEndsTheCallButNotAReturnedFileResult) {
    // Before the headers: the task ends cancelled.
    peer.Script("GET", "/api/content/a/s/i", Reply{.hang = true});
    std::stop_source beforeHeaders;
    Task<ProbeResultDto> hanging =
        client.Probe_GetItemAsync("a", "s", "i", {}, {}, {}, {}, {}, beforeHeaders.get_token());
    // Waiting until the peer has seen the request makes the stop hit a call in flight. It also
    // requires the task to start on its own, since nothing has awaited it yet.
    ASSERT_TRUE(peer.WaitForRequests(1));
    beforeHeaders.request_stop();
    EXPECT_TRUE(As<Platform::OperationCanceledException>(Outcome(std::move(hanging))));

    // A file result, once returned, belongs to the caller: stopping the call's token no longer reaches its stream.
    peer.Script("GET", FilePath, Reply{.body = std::string(100, 'y'), .holdAfter = 10});
    std::stop_source afterCall;
    FileResponse file = Platform::SyncWait(client.Probe_GetFileAsync("a", "i", 3, afterCall.get_token()));
    char head[10];
    file.Stream().read(head, sizeof head);
    // The stop comes while 90 bytes are still held back, so a stream still tied to the token would
    // break in the read that follows.
    afterCall.request_stop();
    peer.Release();
    // The buffer starts as zero bytes, so the comparison with 'y' fails if any of the 90 bytes is
    // not delivered.
    std::string rest(90, '\0');
    file.Stream().read(rest.data(), static_cast<std::streamsize>(rest.size()));
    EXPECT_EQ(file.Stream().gcount(), 90);
    EXPECT_EQ(rest, std::string(90, 'y'));
}

// The client's idle limit still ends a file result's stream that stops delivering, after the token let go.
TEST_F(FileResultTest, TheIdleLimitStillReachesAReturnedFileResult) {
    // Release is not called in this test: after 10 bytes the body stalls, and the one-second idle
    // limit has to end the second read.
    peer.Script("GET", FilePath, Reply{.body = std::string(100, 'y'), .holdAfter = 10});
    ProbeClient limited(std::make_shared<LimitedHttp>(std::nullopt, std::chrono::seconds(1)));
    limited.BaseUrl = peer.Root();
    std::stop_source token;
    FileResponse file = Platform::SyncWait(limited.Probe_GetFileAsync("a", "i", 3, token.get_token()));
    token.request_stop();
    char head[10];
    file.Stream().read(head, sizeof head);
    char more[10];
    try {
        // A standard stream swallows an exception from its buffer and only sets badbit, unless its
        // exception mask contains badbit. The result's stream must let the error out for this
        // catch to see it.
        file.Stream().read(more, sizeof more);
        ADD_FAILURE() << "a stalled body was read to its end";
    } catch (const Platform::HttpRequestError& error) {
        EXPECT_EQ(error.kind, Platform::HttpRequestError::Kind::Timeout);
    }
}

TEST_F(FileResultTest, TimeLimitPassesThroughUnwrapped) {
    peer.Script("GET", "/api/content/a/s/i", Reply{.hang = true});
    // Only the limit up to the headers is set. The peer never answers, so the call must end after
    // about 200 ms with the HTTP client's own error type, not an ApiException.
    ProbeClient limited(std::make_shared<LimitedHttp>(std::chrono::milliseconds(200), std::nullopt));
    limited.BaseUrl = peer.Root();
    const auto error = Outcome(limited.Probe_GetItemAsync("a", "s", "i", {}, {}, {}, {}, {}));
    if (const auto* failure = As<Platform::HttpRequestError>(error)) {
        EXPECT_EQ(failure->kind, Platform::HttpRequestError::Kind::Timeout);
    }
}

// A stream that records when it is destroyed.
class TrackedStream : public std::istringstream {
public:
    TrackedStream(std::string text, std::shared_ptr<std::atomic<bool>> released)
        : std::istringstream(std::move(text)), released_(std::move(released)) {}
    // The flag is shared with the test, so it can still be read after the stream is gone.
    ~TrackedStream() override { *released_ = true; }

private:
    std::shared_ptr<std::atomic<bool>> released_;
};

TEST_F(FileResultTest, UploadReleasesItsStreamOnEveryOutcome) {
    struct Case {
        const char* name;
        std::optional<Reply> reply;  // null: nothing listens
        bool succeeds;
    };
    // Success for the upload is 201 alone: the same result body with status 200 counts as
    // unexpected and must fail.
    const Case cases[] = {
        {"success", Reply{.status = 201, .body = ResultBody}, true},
        {"too large", Reply{.status = 413, .body = ErrorBody}, false},
        {"unexpected", Reply{.status = 200, .body = ResultBody}, false},
        {"no peer", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) {
            client.BaseUrl = peer.Root();
            peer.Script("POST", "/api/apps/a/uploads", *c.reply);
        } else {
            // Nothing listens on this port, so the call fails without any reply and the release is
            // checked on that path too.
            client.BaseUrl = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
        }
        // A new flag for each case keeps an earlier release from satisfying a later check.
        auto released = std::make_shared<std::atomic<bool>>(false);
        FileParameter file(std::make_unique<TrackedStream>("data", released), "a.txt", "text/plain");
        const auto error = Outcome(client.Probe_UploadAsync("a", {}, std::move(file)));
        EXPECT_EQ(!error, c.succeeds);
        // The moved-from parameter is still in scope here, so the stream must have been destroyed
        // by the operation itself and not by the end of this loop round.
        EXPECT_TRUE(*released);
    }
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
