// The file downloader against real loopback peers and real files: chunks and ticks, missing lengths,
// cancellation, refusing a second download, failures that leave no file, and which thread sees the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <semaphore>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/catalogue/FileDownloader.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/net/WebRequest.h"
#include "platform/tasks/ThreadPool.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RawHttpPeer.h"

using namespace Platform;
using Reply = LoopbackServer::Reply;
using Result = FileDownloader::CompletionResult;
using State = FileDownloader::State;

namespace {

// Neighbouring bytes step by five letters (31 mod 26), and each full 4096 bytes shift the pattern
// by one more. Chunks of 4096 bytes therefore start with different letters: 'a' at 0, 't' at 4096,
// 'm' at 8192. A chunk that is written twice, left out or swapped shows up when the file is
// compared with the body.
std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (i * 31 + i / 4096) % 26);
    return body;
}

struct Outcome {
    bool done = false;
    std::optional<Result> result;
    std::exception_ptr error;
    std::thread::id thread;  // where the awaiting code went on
};

// Turns the end of a download into plain fields that a test can poll. The task is taken by value,
// so the coroutine keeps it alive while it waits. The outcome is held by pointer and must outlive
// the coroutine.
Task<> Await(Task<Result> download, Outcome* outcome) {
    try {
        outcome->result = co_await download;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->thread = std::this_thread::get_id();
    // Set last, because the tests stop running frames once they see it and then read the other
    // fields.
    outcome->done = true;
}

// The pointer must not be null, since rethrowing a null exception pointer is undefined. The
// assertions that stream this text keep to that: gtest evaluates the message only when the check
// has failed, and there that means an error is present.
std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Members are built in the order they are declared and destroyed in reverse, so the downloader
// goes before the host, and the host before the server. The destructor body runs ahead of all that
// and removes the folder with whatever a test left in it.
struct FileDownloaderTest : ::testing::Test {
    // The process id keeps test processes that run side by side out of each other's files. Tests
    // within one process get the same path, which is why each one removes it at its end.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flickvane-downloader-" + std::to_string(::getpid()));
    std::string file = (folder / "captions.vtt").string();
    LoopbackServer server;
    HeadlessHost host{[] {
        HeadlessHost::Options options;
        options.pacingSeconds = 0.002;  // lets the pool thread and the loopback server run between frames
        options.logAnalytics = false;
        return options;
    }()};
    FileDownloader downloader;

    FileDownloaderTest() { std::filesystem::create_directories(folder); }
    ~FileDownloaderTest() override { std::filesystem::remove_all(folder); }

    // Runs frames until the download's awaiting code has gone on.
    Outcome Finish(Task<Result> download) {
        Outcome outcome;
        Task<> awaiting = Await(std::move(download), &outcome);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used
        // in a function that returns one. After a timeout the outcome comes back with neither
        // result nor error.
        EXPECT_TRUE(host.RunUntil([&] { return outcome.done; }, 3000)) << "the download did not end";
        return outcome;
    }

    // A missing file reads as an empty string, just like an empty file. Tests that care about the
    // difference ask the file system whether the path exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete for whatever opens it next. The parent folder has to exist.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
};

}  // namespace

TEST_F(FileDownloaderTest, WritesWholeChunksAndTicksOnThePoolAfterEachFollowingRead) {
    struct Case {
        const char* name;
        std::size_t size;
        int readRate;
        // The running total seen by each tick, so the number of entries is also the expected
        // number of ticks. For 10,000 bytes in reads of 4096 the writes are 4096, 4096 and 1808
        // bytes, which gives 4096, 8192 and 10,000.
        std::vector<double> lengthsAtTicks;
    };
    const Case cases[] = {
        {"10,000 bytes in 4096-byte reads: three writes, three ticks", 10'000, 4096, {4096, 8192, 10'000}},
        {"an exact multiple has no empty last chunk", 8192, 4096, {4096, 8192}},
        {"a body shorter than one read", 100, 4096, {100}},
        {"an empty body still creates the file", 0, 4096, {}},
        {"a big body in big reads", 1'000'000, 300'000, {300'000, 600'000, 900'000, 1'000'000}},
    };
    // All cases download to the same path, so each one also has to replace what the case before
    // left there. The empty body must turn the 100 bytes of the previous case into nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = Body(c.size);
        server.Serve("/file.vtt", body);
        std::vector<double> lengthsAtTicks;
        bool ticksOnPool = true;
        // Runs on a pool thread while the main thread is inside Finish. The two locals need no
        // lock because the main thread reads them after Finish has returned, when the ticks are
        // over.
        const auto tick = [&] {
            lengthsAtTicks.push_back(downloader.DownloadedLength());
            ticksOnPool = ticksOnPool && ThreadPool::IsPoolThread();
        };
        const Outcome outcome = Finish(downloader.Download(server.Url("/file.vtt"), file, tick, c.readRate));
        // A failed ASSERT leaves the whole test, so the remaining cases do not run after an
        // unexpected error.
        ASSERT_FALSE(outcome.error) << ErrorText(outcome.error);
        EXPECT_EQ(outcome.result, Result::Downloaded);
        EXPECT_EQ(outcome.thread, std::this_thread::get_id()) << "completion must be seen on the main thread";
        EXPECT_EQ(lengthsAtTicks, c.lengthsAtTicks);
        EXPECT_TRUE(ticksOnPool);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts, which can be
        // 1,000,000 bytes each.
        EXPECT_TRUE(Read(file) == body);
        // The lengths, progress and both paths stay readable after the download has ended; going
        // back to Idle does not reset them.
        EXPECT_EQ(downloader.CurrentState(), State::Idle);
        EXPECT_EQ(downloader.ContentLength(), static_cast<double>(c.size));
        EXPECT_EQ(downloader.DownloadedLength(), static_cast<double>(c.size));
        // With a length of 0 there is nothing to divide by, so progress is expected to stay 0 even
        // though the download has completed.
        EXPECT_FLOAT_EQ(downloader.DownloadProgress(), c.size == 0 ? 0.0f : 1.0f);
        EXPECT_EQ(downloader.RemotePath(), server.Url("/file.vtt"));
        EXPECT_EQ(downloader.LocalPath(), file);
    }
}

TEST_F(FileDownloaderTest, WithoutContentLengthTheProgressStaysZeroAndTheDownloadCompletes) {
    const std::string body = Body(20'000);
    // Without a Content-Length the end of the body is marked by the peer closing the connection,
    // so the downloader cannot know the total in advance.
    RawHttpPeer peer("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
    std::vector<float> progress;
    const auto tick = [&] { progress.push_back(downloader.DownloadProgress()); };
    const Outcome outcome = Finish(downloader.Download(peer.Url("/streamed.vtt"), file, tick, 8192));
    ASSERT_FALSE(outcome.error) << ErrorText(outcome.error);
    EXPECT_EQ(outcome.result, Result::Downloaded);
    // 20,000 bytes in reads of 8192 make three ticks, at 8192, 16,384 and 20,000 bytes. Each
    // reports 0 because the total is unknown, while the downloaded length still counts up.
    EXPECT_EQ(progress, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(downloader.ContentLength(), 0);
    EXPECT_EQ(downloader.DownloadedLength(), 20'000);
    EXPECT_EQ(downloader.DownloadProgress(), 0);
    EXPECT_TRUE(Read(file) == body);
}

TEST_F(FileDownloaderTest, CancelStopsBeforeTheNextWriteUnlessTheLastChunkWasAlreadyRead) {
    struct Case {
        const char* name;
        // Counted from 1. At tick 2 two chunks, 8192 bytes, are on disk and the third must not
        // follow. At tick 25 all 100,000 bytes are written (24 times 4096 plus 1696), so nothing
        // is left to stop and the result is Downloaded.
        int cancelAtTick;
        bool deleteFile;
        Result result;
        std::size_t kept;  // bytes on disk afterwards; npos: no file
    };
    constexpr auto kNoFile = std::string::npos;
    const Case cases[] = {
        {"cancel deleting the partial file", 2, true, Result::Cancelled, kNoFile},
        {"cancel keeping the partial file", 2, false, Result::Cancelled, 2 * 4096},
        {"cancel after the last read is not noticed", 25, true, Result::Downloaded, 100'000},
    };
    const std::string body = Body(100'000);  // 25 chunks of 4096 bytes, the last one shorter
    server.Serve("/big.vtt", body);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        // Cancelling from inside the tick fixes the moment between two chunks. A cancel from the
        // main thread would land at a different chunk from run to run.
        const auto tick = [&] {
            if (++ticks == c.cancelAtTick) downloader.Cancel(c.deleteFile);
        };
        const Outcome outcome = Finish(downloader.Download(server.Url("/big.vtt"), file, tick, 4096));
        ASSERT_FALSE(outcome.error) << ErrorText(outcome.error);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.thread, std::this_thread::get_id());
        EXPECT_EQ(downloader.CurrentState(), State::Idle) << "a finished download is never left Cancelled";
        // The flag keeps the value given to Cancel, even in the last case, where the download
        // completed and the file stays although deletion was asked for.
        EXPECT_EQ(downloader.DeleteFileAfterCancel(), c.deleteFile);
        if (c.kept == kNoFile) {
            EXPECT_FALSE(std::filesystem::exists(file));
        } else {
            // For the completed case the count equals the body size, so the cut is the whole body.
            EXPECT_TRUE(Read(file) == body.substr(0, c.kept));
        }
    }
}

// A cancel ends the transfer itself: a peer that never answers, or stops sending mid-body, does not hold the
// download until a time limit runs out.
TEST_F(FileDownloaderTest, CancelEndsAStalledTransferAtOnce) {
    struct Case {
        const char* name;
        Reply reply;
        bool deleteFile;
        bool fileLeft;
    };
    // The hour between pieces of the body is far longer than the waits below, so a download that
    // ends in time was ended by the cancel and not by more data.
    const Case cases[] = {
        {"no headers", Reply{.silent = true}, true, false},
        {"a body that stopped coming, deleting", Reply{.body = "WEBVTT", .trickle = std::chrono::hours(1)}, true,
         false},
        {"a body that stopped coming, keeping the file", Reply{.body = "WEBVTT", .trickle = std::chrono::hours(1)},
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer peer;
        peer.Route("GET", "/stalled.vtt", c.reply);
        // Declared before the coroutine that writes to it, so it is destroyed after it, also when
        // an ASSERT leaves the loop early.
        Outcome outcome;
        Task<> awaiting = Await(downloader.Download(peer.Url("/stalled.vtt"), file), &outcome);
        // Makes sure the transfer is really open at the peer before it is cancelled. No frame has
        // run up to here, so the request goes out without the frame loop.
        ASSERT_TRUE(peer.WaitForRequests("/stalled.vtt", 1));
        // The file appears once the headers have arrived, so waiting for it puts the cancel in the
        // middle of the body. The silent peer sends no headers and gets cancelled while they are
        // still awaited.
        if (!c.reply.silent) {
            ASSERT_TRUE(host.RunUntil([&] { return std::filesystem::exists(file); }, 3000)) << "no headers came";
        }
        downloader.Cancel(c.deleteFile);
        ASSERT_TRUE(host.RunUntil([&] { return outcome.done; }, 3000)) << "the cancel waited for the peer";
        ASSERT_FALSE(outcome.error) << ErrorText(outcome.error);
        EXPECT_EQ(outcome.result, Result::Cancelled);
        EXPECT_EQ(downloader.CurrentState(), State::Idle);
        EXPECT_EQ(std::filesystem::exists(file), c.fileLeft);
        // A file left behind would satisfy the next case's wait for it before that case's headers
        // had come.
        std::filesystem::remove(file);
    }
}

TEST_F(FileDownloaderTest, ASecondDownloadIsRefusedUntilTheFirstHasFullyStopped) {
    server.Serve("/a.vtt", Body(50'000));
    server.Serve("/b.vtt", "second");
    // Both start at 0, so each acquire blocks until the other side releases. inTick tells the main
    // thread that the first tick was reached, and goOn lets the pool thread continue. Between the
    // two the first download stands still and its state can be checked without a race.
    std::binary_semaphore inTick(0), goOn(0);
    int ticks = 0;
    const auto tick = [&] {
        if (++ticks == 1) {
            inTick.release();
            goOn.acquire();
        }
    };
    Outcome first;
    Task<> awaiting = Await(downloader.Download(server.Url("/a.vtt"), file, tick, 4096), &first);
    inTick.acquire();  // the first download now waits inside its first tick

    // The refusal comes back as a task that has already failed, not as an exception from the call,
    // and it is visible without running a frame. An ASSERT in here leaves just the lambda.
    const auto refused = [&](const char* when) {
        SCOPED_TRACE(when);
        Task<Result> second = downloader.Download(server.Url("/b.vtt"), (folder / "b.vtt").string());
        ASSERT_TRUE(second.IsFaulted());
        EXPECT_EQ(ErrorText(second.Exception()), "Already downloading a file");
        EXPECT_EQ(downloader.RemotePath(), server.Url("/a.vtt")) << "a refused download changes nothing";
        EXPECT_FALSE(std::filesystem::exists(folder / "b.vtt"));
    };
    refused("while downloading");
    EXPECT_EQ(downloader.CurrentState(), State::Downloading);
    // The pool thread is still blocked in its tick, so it cannot react yet. The state changes at
    // once, but the downloader stays busy until the transfer has really stopped.
    downloader.Cancel(false);
    EXPECT_EQ(downloader.CurrentState(), State::Cancelled);
    refused("while the cancel is not yet noticed");
    // Without this release the pool thread would stay blocked in the first tick and the download
    // could not end.
    goOn.release();
    ASSERT_TRUE(host.RunUntil([&] { return first.done; }, 3000));
    EXPECT_EQ(first.result, Result::Cancelled);

    // The cancelled download was told to keep its partial file at this same path, so the exact
    // text below also shows that none of it remains.
    const Outcome next = Finish(downloader.Download(server.Url("/b.vtt"), file));
    EXPECT_EQ(next.result, Result::Downloaded);
    EXPECT_EQ(Read(file), "second");
}

TEST_F(FileDownloaderTest, AFailureLeavesNoFileSetsErrorAndIsSeenOnTheMainThread) {
    RawHttpPeer badLength("HTTP/1.1 200 OK\r\nContent-Length: lots\r\nConnection: close\r\n\r\nabc");
    server.Route("GET", "/missing.vtt", Reply{.status = 404, .body = "no such file"});
    // The folder "absent" is not created by the test, and the download is expected to fail instead
    // of creating it.
    const std::string missingFolderFile = (folder / "absent" / "captions.vtt").string();
    server.Serve("/fine.vtt", "fine");
    struct Case {
        const char* name;
        std::string url;
        std::string path;
        // May be empty. Those cases just require that some error arrives, without fixing its type.
        std::function<void(const std::exception_ptr&)> check;
    };
    const Case cases[] = {
        {"an error status", server.Url("/missing.vtt"), file,
         [](const std::exception_ptr& error) {
             try {
                 std::rethrow_exception(error);
             } catch (const WebRequestError& e) {
                 EXPECT_EQ(e.status, 404);
             } catch (...) {
                 ADD_FAILURE() << "not a WebRequestError";
             }
         }},
        {"an unreachable host", "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/x.vtt", file,
         [](const std::exception_ptr& error) {
             try {
                 std::rethrow_exception(error);
             } catch (const HttpRequestError&) {
             } catch (...) {
                 ADD_FAILURE() << "not an HttpRequestError";
             }
         }},
        {"a Content-Length that is not a number", badLength.Url("/bad.vtt"), file, nullptr},
        {"a file that cannot be created", server.Url("/fine.vtt"), missingFolderFile, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With an older file in place, a failed download has to remove that one too, or the name
        // would hold content that does not belong to the new address. The last case uses another
        // path and leaves this file alone.
        Write(file, "an older file of the same name");
        const Outcome outcome = Finish(downloader.Download(c.url, c.path));
        ASSERT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.thread, std::this_thread::get_id()) << "a failure must also come back to the main thread";
        EXPECT_EQ(downloader.CurrentState(), State::Errored);
        // The same failure is reported twice, through the awaited task and through the
        // downloader's own Error, and both must carry the same text.
        ASSERT_TRUE(downloader.Error());
        EXPECT_EQ(ErrorText(downloader.Error()), ErrorText(outcome.error));
        EXPECT_FALSE(std::filesystem::exists(c.path));
        if (c.check) c.check(outcome.error);
    }

    // Cancel outside a download changes nothing; a new download clears the error.
    downloader.Cancel(true);
    EXPECT_EQ(downloader.CurrentState(), State::Errored);
    EXPECT_FALSE(downloader.DeleteFileAfterCancel());
    const Outcome next = Finish(downloader.Download(server.Url("/fine.vtt"), file));
    EXPECT_EQ(next.result, Result::Downloaded);
    EXPECT_FALSE(downloader.Error());
    // Now the last download has succeeded. Cancel with deletion must still be ignored, or it would
    // remove a finished file; the read below finds it intact.
    downloader.Cancel(true);
    EXPECT_EQ(downloader.CurrentState(), State::Idle);
    EXPECT_FALSE(downloader.DeleteFileAfterCancel());
    EXPECT_EQ(Read(file), "fine");
}

TEST_F(FileDownloaderTest, AShorterFileOverALongerOneLeavesExactlyTheNewContent) {
    // The old file has 5000 bytes and the new one 7. Writing without truncating would leave 4993
    // old bytes behind the new text.
    Write(file, std::string(5000, 'L'));
    server.Serve("/short.vtt", "WEBVTT\n");
    const Outcome outcome = Finish(downloader.Download(server.Url("/short.vtt"), file));
    EXPECT_EQ(outcome.result, Result::Downloaded);
    EXPECT_EQ(Read(file), "WEBVTT\n");
}
