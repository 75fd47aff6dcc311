// The transfer engine underneath the clients: back-pressure on a body, shutdown with work in flight, and who
// moves transfers on (a thread waiting in SyncWait for them, or the transfer thread).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/NetRuntime.h"
#include "platform/net/TransferEngine.h"
#include "platform/tasks/Executor.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/HttpTestClient.h"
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

// Waits for a value posted from another thread while its own request to a silent peer is in flight, then ends
// the request; returns the value once the request has ended canceled.
Task<int> AwaitAnotherThreadDuringARequest(std::shared_ptr<Detail::PostedCompletion<int>> other,
                                           Task<HttpResponse> request, std::stop_source stop) {
    const int value = co_await other->Wait();
    stop.request_stop();
    try {
        (void)co_await request;
    } catch (const OperationCanceledException&) {
        co_return value;
    }
    co_return -1;
}

struct Answer {
    std::string body;
    std::thread::id thread;
};

Task<Answer> FetchAndTellWhere(std::string url) {
    HttpResponse response = co_await HttpClient::Shared().SendAsync(TestHttp::Request(std::move(url)));
    co_return Answer{std::move(response.body), std::this_thread::get_id()};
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

// A thread that has waited in SyncWait before drives the requests it starts itself once it waits again; these
// are the cases where it does not, or where others need it meanwhile.
TEST(TransferEngineDrivers, AThreadThatDrivesItsRequestStillRunsWhatAnotherThreadPostsToIt) {
    LoopbackServer server;
    server.Route("GET", "/silent", LoopbackServer::Reply{.silent = true});
    { Detail::SyncPump once; }  // this thread has waited in SyncWait before, so it drives its next request

    auto other = std::make_shared<Detail::PostedCompletion<int>>();
    std::thread poster([&] { other->SetValue(server.WaitForRequests("/silent", 1) ? 7 : -2); });
    std::stop_source stop;
    const auto start = std::chrono::steady_clock::now();
    const int value = SyncWait(AwaitAnotherThreadDuringARequest(
        other, HttpClient::Shared().SendAsync(TestHttp::Request(server.Url("/silent")), stop.get_token()), stop));
    poster.join();
    EXPECT_EQ(value, 7);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the post waited for the request's time limit";
}

TEST(TransferEngineDrivers, ARequestFromAThreadThatThenWaitsSomeOtherWayStillGoesOut) {
    LoopbackServer server;
    server.Serve("/ok", "ok");
    { Detail::SyncPump once; }  // this thread has waited in SyncWait before: it would drive, were it to wait

    auto reader = std::make_shared<BoundedReader>(1 << 20);
    NetRuntime::Instance().Engine().Start(TestHttp::Request(server.Url("/ok")), reader);
    std::string received;
    EXPECT_EQ(reader->Drain(received), BoundedReader::State::Done);
    EXPECT_EQ(reader->Result().outcome, TransferOutcome::Completed);
    EXPECT_EQ(received, "ok");
}

TEST(TransferEngineDrivers, ThreadsWaitingInSyncWaitAtOnceEachGetTheirOwnAnswersOnTheirOwnThread) {
    LoopbackServer server;
    server.Route("GET", "/echo", LoopbackServer::Reply{.dynamic = [](const LoopbackServer::RecordedRequest& request) {
                     return LoopbackServer::Reply{.body = request.query};
                 }});
    constexpr int kThreads = 4;
    constexpr int kRequests = 25;
    std::vector<std::string> faults(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRequests && faults[t].empty(); ++i) {
                const std::string query = std::to_string(t) + "-" + std::to_string(i);
                const Answer answer = SyncWait(FetchAndTellWhere(server.Url("/echo?" + query)));
                if (answer.body != query) faults[t] = "got " + answer.body + " for " + query;
                if (answer.thread != std::this_thread::get_id()) faults[t] = "resumed on another thread";
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], "") << "thread " << t;
}
