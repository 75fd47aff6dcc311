// The transfer engine underneath the clients: back-pressure on a body, and shutdown with work in flight.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/net/NetRuntime.h"
#include "platform/net/TransferEngine.h"
#include "tests/support/LoopbackServer.h"

using namespace Platform;
using namespace std::chrono_literals;

namespace {

// Holds at most `capacity` bytes until the test drains them, as a bounded body pipe would.
class BoundedReader final : public TransferHandler {
public:
    enum class State { Paused, Done, Stuck };

    explicit BoundedReader(std::size_t capacity) : capacity_(capacity) {}

    void OnHead(ResponseHead) override {}

    BodyAction OnBody(std::string_view chunk) override {
        std::lock_guard lock(mutex_);
        if (!buffered_.empty() && buffered_.size() + chunk.size() > capacity_) {
            paused_ = true;
            changed_.notify_all();
            return BodyAction::Pause;
        }
        buffered_.append(chunk);
        return BodyAction::Continue;
    }

    void OnDone(TransferResult result) override {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
        done_ = true;
        changed_.notify_all();
    }

    // Waits until the transfer pauses or ends, then moves what is buffered into `into`.
    State Drain(std::string& into) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, 10s, [this] { return paused_ || done_; })) return State::Stuck;
        into += buffered_;
        buffered_.clear();
        paused_ = false;
        return done_ ? State::Done : State::Paused;
    }

    TransferResult Result() {
        std::lock_guard lock(mutex_);
        return result_;
    }

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string buffered_;
    bool paused_ = false;
    bool done_ = false;
    TransferResult result_;
};

Task<> ReportHowItEnds(HttpRequest request) {
    try {
        (void)co_await HttpClient::Shared().SendAsync(std::move(request));
        std::fputs("answered\n", stderr);
    } catch (const OperationCanceledException&) {
        std::fputs("canceled at exit\n", stderr);
    }
}

}  // namespace

TEST(TransferEngine, APausedBodyGoesOnWhenResumedWithoutLosingBytes) {
    LoopbackServer server;
    std::string body(4 << 20, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 % 251);
    server.Serve("/big", body);

    TransferEngine& engine = NetRuntime::Instance().Engine();
    auto reader = std::make_shared<BoundedReader>(64 * 1024);
    HttpRequest request;
    request.url = server.Url("/big");
    engine.Start(std::move(request), reader);

    std::string received;
    int pauses = 0;
    for (BoundedReader::State state; (state = reader->Drain(received)) != BoundedReader::State::Done;) {
        ASSERT_NE(state, BoundedReader::State::Stuck) << "after " << received.size() << " bytes";
        ++pauses;
        engine.ResumeBody(reader->Id());
    }
    EXPECT_EQ(reader->Result().outcome, TransferOutcome::Completed) << reader->Result().errorText;
    EXPECT_GT(pauses, 0);
    ASSERT_EQ(received.size(), body.size());
    EXPECT_TRUE(received == body) << "the bytes offered again after a pause were lost or repeated";
}

TEST(TransferEngineDeathTest, ProcessExitWithARequestInFlightEndsItCanceledAndExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            LoopbackServer server;
            server.Route("GET", "/silent", LoopbackServer::Reply{.silent = true});
            HttpRequest request;
            request.url = server.Url("/silent");
            FireAndForget(ReportHowItEnds(std::move(request)), "a request in flight at exit");
            if (!server.WaitForRequests("/silent", 1)) std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "canceled at exit");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}
