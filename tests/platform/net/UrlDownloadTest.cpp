// The simple URL download: outcomes are read on the frame loop, and only once the loop has run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/UrlDownload.h"
#include "platform/tasks/FrameDispatcher.h"
#include "tests/support/LoopbackServer.h"

using namespace Platform;
using namespace std::chrono_literals;
using Reply = LoopbackServer::Reply;

namespace {

// Filled in by SendAndNote when it resumes. Until then the default thread id matches no running
// thread and doneSeen is false.
struct Resumption {
    std::thread::id thread;
    bool doneSeen = false;
};

// The shared pointer is taken by value, so the coroutine keeps the download alive while it is
// suspended. The resumption is a plain pointer and has to outlive the returned task.
Task<> SendAndNote(std::shared_ptr<UrlDownload> download, Resumption* resumption) {
    co_await download->SendWebRequest();
    resumption->thread = std::this_thread::get_id();
    resumption->doneSeen = download->IsDone();
}

// The test thread is the main thread: it owns the frame loop's dispatcher and runs its frames.
struct UrlDownloadTest : ::testing::Test {
    // Members are destroyed in reverse order: first the tasks in downloads, then the loop they
    // resume on, and the server last.
    LoopbackServer server;
    FrameDispatcher loop;
    double now = 0;

    void RunFrame() {
        // The frame clock moves by 1/60 s per call, whatever real time has passed.
        loop.BeginFrame(now += 1.0 / 60);
        loop.RunPosted();
        loop.RunFrameWaiters();
        loop.RunEndOfFrame();
    }

    // A real socket answers between frames, so each frame leaves it a moment.
    bool RunFramesUntil(const std::function<bool()>& condition) {
        // At 1 ms or more per frame this gives up after 5 s at the earliest. The condition is
        // checked once more on return, so a time-out comes back as false and fails the caller's
        // assertion instead of hanging.
        for (int frame = 0; frame < 5000 && !condition(); ++frame) {
            RunFrame();
            std::this_thread::sleep_for(1ms);
        }
        return condition();
    }

    // Waits, without running frames, until the download's outcome has been posted to the loop.
    bool WaitUntilPosted() {
        // Pending work of whatever kind ends the wait, so it stands for a download's outcome only
        // when nothing else has been posted to the loop.
        for (int i = 0; i < 5000 && !loop.HasPendingWork(); ++i) std::this_thread::sleep_for(1ms);
        return loop.HasPendingWork();
    }

    std::shared_ptr<UrlDownload> Download(const std::string& url) {
        auto download = UrlDownload::Get(url);
        // The task is kept in the fixture, so it lives on after this helper returns and a test can
        // look at it through downloads.back().
        downloads.push_back(download->SendWebRequest());
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(RunFramesUntil([&] { return download->IsDone(); })) << url;
        return download;
    }
    std::vector<Task<>> downloads;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

TEST_F(UrlDownloadTest, SuccessIsSeenOnTheMainThreadOnlyWhenTheLoopRuns) {
    // The length is given because the body holds a zero byte: without it the string would end
    // after 4 of its 6 bytes.
    const std::string body("\x89PNG\0\x01", 6);
    server.Route("GET", "/pic", Reply{.body = body, .contentType = "image/png", .headers = {{"X-Id", "7"}}});
    auto download = UrlDownload::Get(server.Url("/pic"));
    Resumption resumption;
    Task<> sent = SendAndNote(download, &resumption);

    // From here to RunPosted no frame may run, or the outcome would be delivered before the checks
    // that it is still held back.
    ASSERT_TRUE(WaitUntilPosted());
    EXPECT_FALSE(download->IsDone()) << "finished downloads wait for the frame loop";
    EXPECT_FALSE(sent.IsCompleted());
    // This one step both sets the outcome and resumes the waiting coroutine, so the task is
    // complete when it returns.
    loop.RunPosted();
    ASSERT_TRUE(sent.IsCompletedSuccessfully());
    EXPECT_TRUE(resumption.doneSeen);
    EXPECT_EQ(resumption.thread, std::this_thread::get_id());

    EXPECT_EQ(download->Error(), std::nullopt);
    EXPECT_EQ(download->Data(), Bytes(body));
    EXPECT_EQ(download->ResponseCode(), 200);
    const auto& headers = download->ResponseHeaders();
    EXPECT_NE(std::find(headers.begin(), headers.end(), std::pair<std::string, std::string>{"X-Id", "7"}),
              headers.end());
    EXPECT_NE(
        std::find(headers.begin(), headers.end(), std::pair<std::string, std::string>{"Content-Type", "image/png"}),
        headers.end());
}

TEST_F(UrlDownloadTest, StatusOutcomes) {
    struct Case {
        const char* name;
        Reply reply;
        std::optional<std::string> error;
        long code;
    };
    // Both error replies carry a body, and the loop still expects empty data: after a failing
    // status the caller gets the status line and the code, not the page.
    const Case cases[] = {
        {"not found gives its status line", Reply{.status = 404, .body = "no such file"}, "HTTP/1.1 404 Not Found",
         404},
        {"server error gives its status line", Reply{.status = 500, .body = "oops"},
         "HTTP/1.1 500 Internal Server Error", 500},
        {"a zero-length body is a success", Reply{.body = ""}, std::nullopt, 200},
        {"no content is a success", Reply{.status = 204}, std::nullopt, 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("GET", "/case", c.reply);
        const auto download = Download(server.Url("/case"));
        EXPECT_EQ(download->Error(), c.error);
        EXPECT_EQ(download->ResponseCode(), c.code);
        EXPECT_TRUE(download->Data().empty());
    }
}

TEST_F(UrlDownloadTest, ARefusedHostGivesTheTransportErrorText) {
    const auto download = Download("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/x");
    ASSERT_TRUE(download->Error().has_value());
    EXPECT_FALSE(download->Error()->empty());
    // rfind with position 0 matches only at the start, so this tells a transport error from a
    // status line such as "HTTP/1.1 404 Not Found". No answer arrived, hence the code 0 below.
    EXPECT_NE(download->Error()->rfind("HTTP/", 0), 0u) << *download->Error();
    EXPECT_EQ(download->ResponseCode(), 0);
    EXPECT_TRUE(download->Data().empty());
    EXPECT_TRUE(downloads.back().IsCompletedSuccessfully()) << "download errors are never thrown";
}

TEST_F(UrlDownloadTest, AbortEndsADownloadFromASilentPeerOnTheFrameLoop) {
    server.Route("GET", "/silent", Reply{.silent = true});
    auto download = UrlDownload::Get(server.Url("/silent"));
    Task<> sent = download->SendWebRequest();
    // Waits for the request to reach the server, so that the abort hits a transfer in flight and
    // not one that has yet to start.
    ASSERT_TRUE(server.WaitForRequests("/silent", 1));
    download->Abort();
    // The end of an aborted download also arrives through the loop, so frames have to run before
    // IsDone turns true.
    ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone(); }));
    EXPECT_EQ(download->Error(), "Request aborted");
    EXPECT_TRUE(sent.IsCompletedSuccessfully());
}

TEST_F(UrlDownloadTest, IsCreatedOnlyOnTheMainThread) {
    // The fixture's loop belongs to the test thread, so a second thread is the wrong one even
    // while a loop exists. The join keeps the check inside this test.
    std::thread([] { EXPECT_THROW(UrlDownload::Get("http://127.0.0.1/"), std::logic_error); }).join();
}

TEST_F(UrlDownloadTest, ABodyOverItsLimitFailsWithAClearError) {
    struct Case {
        const char* name;
        Reply reply;
        bool fails;
    };
    const std::string limitBody(64, 'x');
    // The limit is inclusive: 64 bytes pass and 65 fail. The chunked case sends 66 bytes with no
    // length announced, so the excess can be noticed only as the body comes in.
    const Case cases[] = {
        {"exactly the limit passes", Reply{.body = limitBody}, false},
        {"one byte more fails", Reply{.body = limitBody + "x"}, true},
        {"a far larger body fails", Reply{.body = std::string(4 << 20, 'x')}, true},
        {"without a length, chunked", Reply{.body = limitBody + "xx", .trickle = 1ms}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("GET", "/body", c.reply);
        auto download = UrlDownload::Get(server.Url("/body"));
        // Set before SendWebRequest, so the limit is in place when the transfer starts.
        download->SetMaxBodyBytes(64);
        downloads.push_back(download->SendWebRequest());
        ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone(); }));
        if (c.fails) {
            EXPECT_EQ(download->Error(), "The response is larger than the limit of 64 bytes.");
            // The part received before the limit was hit is not handed out.
            EXPECT_TRUE(download->Data().empty());
        } else {
            EXPECT_FALSE(download->Error().has_value());
            EXPECT_EQ(download->TakeData().size(), 64u);
            EXPECT_TRUE(download->Data().empty()) << "the body was handed over, not copied";
        }
    }
}

TEST_F(UrlDownloadTest, AnIdlePeerFailsButASlowOneThatKeepsSendingCompletes) {
    server.Route("GET", "/silent", Reply{.silent = true});
    server.Route("GET", "/slow", Reply{.body = "abcdef", .trickle = 300ms});  // 1.8 s in all
    auto silent = UrlDownload::Get(server.Url("/silent"));
    auto slow = UrlDownload::Get(server.Url("/slow"));
    // Both downloads are started before a frame runs, so they share the same frames and the
    // failure of the silent one falls while the slow one is still receiving.
    for (auto* download : {&silent, &slow}) {
        (*download)->SetIdleTimeout(1s);
        downloads.push_back((*download)->SendWebRequest());
    }
    ASSERT_TRUE(RunFramesUntil([&] { return silent->IsDone() && slow->IsDone(); }));
    // Fatal, because the next line dereferences the error.
    ASSERT_TRUE(silent->Error().has_value());
    EXPECT_EQ(*silent->Error(), "The request to 127.0.0.1 got no data for 1 s.");
    EXPECT_FALSE(slow->Error().has_value()) << *slow->Error();
    // The six bytes come 300 ms apart, so the whole takes longer than the 1 s limit while no
    // single gap reaches it.
    EXPECT_EQ(slow->Data(), Bytes("abcdef"));
}
