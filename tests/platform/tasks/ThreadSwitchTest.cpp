// The shared thread pool and the switches between it and the main thread, with a dispatcher driven the way the
// frame loop drives it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/ThreadSwitch.h"

using namespace Platform;

namespace {

struct Frames {
    FrameDispatcher dispatcher;
    double time = 0;
    void Run() {
        time += 1.0 / 30.0;
        dispatcher.BeginFrame(time);
        dispatcher.RunPosted();
        dispatcher.RunFrameWaiters();
        dispatcher.RunEndOfFrame();
    }
    // Runs frames until `done` holds; the pool threads answer in their own time, so this spins rather than
    // counting frames.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            // Bounds the spinning, so a resumption that never comes fails the test instead of
            // hanging it.
            if (std::chrono::steady_clock::now() > deadline) return false;
            Run();
            std::this_thread::yield();
        }
        return true;
    }
};

// The owner is kept as a bare address for comparison only and does not keep it alive.
struct Where {
    std::thread::id thread;
    bool onPool = false;
    const void* owner = nullptr;
};

// A missing or destroyed owner locks to an empty pointer and is recorded as null.
Where Here() { return {std::this_thread::get_id(), ThreadPool::IsPoolThread(), Detail::CurrentOwner().lock().get()}; }

// Writes through both pointers after suspending, so the two targets must outlive the hop.
Task<> Hop(Where* onPool, Where* back) {
    co_await SwitchToThreadPool();
    *onPool = Here();
    co_await SwitchToMainThread();
    *back = Here();
}

}  // namespace

TEST(ThreadPool, RunsEverythingPostedOnItsThreadsBeforeItIsDestroyed) {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> ran{0};
    std::atomic<bool> allOnPool{true};
    {
        ThreadPool pool(3);
        EXPECT_EQ(pool.ThreadCount(), 3u);
        // The work captures locals by reference. They are declared outside the pool's block, and
        // the pool's destructor runs all the posted work before it returns.
        for (int i = 0; i < 200; ++i) {
            pool.Post([&] {
                if (!ThreadPool::IsPoolThread()) allOnPool = false;
                // The set needs the lock because several pool threads insert at once; the counter
                // and the flag are atomics.
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
                ++ran;
            });
        }
    }
    EXPECT_EQ(ran.load(), 200);
    EXPECT_TRUE(allOnPool.load());
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
    // An upper bound only, since one quick thread may take most of the work.
    EXPECT_LE(threads.size(), 3u);
    EXPECT_FALSE(ThreadPool::IsPoolThread());
}

TEST(ThreadPool, AFailureEscapingWorkGoesToTheUnobservedHandlerAndThePoolGoesOn) {
    std::atomic<int> reported{0};
    SetUnobservedFailureHandler([&](const std::string&, std::exception_ptr) { ++reported; });
    std::atomic<bool> ranAfter{false};
    {
        // With a single thread the second piece of work can run only if that thread survived the
        // exception of the first.
        ThreadPool pool(1);
        pool.Post([] { throw std::runtime_error("boom"); });
        pool.Post([&] { ranAfter = true; });
    }
    SetUnobservedFailureHandler(nullptr);
    EXPECT_EQ(reported.load(), 1);
    EXPECT_TRUE(ranAfter.load());
}

TEST(ThreadSwitch, HopsToAPoolThreadAndBackToTheMainThreadKeepingTheOwner) {
    Frames frames;
    auto owner = std::make_shared<int>(0);
    Where onPool, back;
    Detail::SetCurrentOwner(owner);
    Task<> hop = Hop(&onPool, &back);
    // Cleared right after the start, so the owner seen in both places below must have been carried
    // along by the routine itself.
    Detail::SetCurrentOwner({});
    ASSERT_TRUE(frames.RunUntil([&] { return hop.IsCompleted(); }));
    // Rethrows a failure from the hop, which would otherwise show only as wrong values further
    // down.
    hop.GetResult();
    EXPECT_NE(onPool.thread, std::this_thread::get_id());
    EXPECT_TRUE(onPool.onPool);
    EXPECT_EQ(onPool.owner, owner.get());
    EXPECT_EQ(back.thread, std::this_thread::get_id());
    EXPECT_FALSE(back.onPool);
    EXPECT_EQ(back.owner, owner.get());
    // The resumption's owner does not leak into the frame that ran it.
    EXPECT_EQ(Detail::CurrentOwner().lock(), nullptr);
}

TEST(ThreadSwitch, OnTheMainThreadTheSwitchWaitsForTheNextFramesPostedStep) {
    Frames frames;
    bool resumed = false;
    Task<> routine = [](bool* flag) -> Task<> {
        co_await SwitchToMainThread();
        *flag = true;
    }(&resumed);
    // Although it already runs on the main thread, the switch does not go on inline; it waits for
    // a frame to run the posted step.
    EXPECT_FALSE(resumed);
    frames.Run();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(routine.IsCompletedSuccessfully());
}

TEST(ThreadSwitch, TheWayBackStopsTheRoutineWhenItsOwnerWasDestroyedMeanwhile) {
    Frames frames;
    auto owner = std::make_shared<int>(0);
    // Holds the routine on the pool until the owner is gone. Without it the switch back might be
    // requested while the owner still lives, and the outcome would depend on timing.
    std::binary_semaphore ownerGone(0);
    bool continued = false;
    Detail::SetCurrentOwner(owner);
    Task<> routine = [](std::binary_semaphore* gone, bool* flag) -> Task<> {
        co_await SwitchToThreadPool();
        gone->acquire();
        co_await SwitchToMainThread();
        *flag = true;
    }(&ownerGone, &continued);
    Detail::SetCurrentOwner({});
    owner.reset();
    ownerGone.release();
    ASSERT_TRUE(frames.RunUntil([&] { return routine.IsCompleted(); }));
    // The resumption finds the owner gone and ends the routine as canceled, before the line after
    // the switch can run.
    EXPECT_TRUE(routine.IsCanceled());
    EXPECT_FALSE(continued);
}

TEST(ThreadSwitch, SwitchingToTheMainThreadWithoutAFrameLoopFails) {
    Task<> routine = []() -> Task<> { co_await SwitchToMainThread(); }();
    // The failure is stored in the task at the await, so the call returns normally and the task is
    // finished at once instead of waiting for a loop that does not exist.
    ASSERT_TRUE(routine.IsCompleted());
    EXPECT_THROW(routine.GetResult(), std::logic_error);
}
