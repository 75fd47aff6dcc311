// The frame-loop awaitables driven by a dispatcher the way the frame loop drives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/WhenAny.h"

using namespace Platform;

namespace {

// Runs frames of 1/30 s the way the frame loop does: posted work, then waiters, then end of frame.
struct Frames {
    FrameDispatcher dispatcher;
    double time = 0;
    void Run(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Time moves before the frame begins, so the first frame already stands at 1/30 s and
            // a wait started at time 0 sees one full step.
            time += 1.0 / 30.0;
            dispatcher.BeginFrame(time);
            dispatcher.RunPosted();
            dispatcher.RunFrameWaiters();
            dispatcher.RunEndOfFrame();
        }
    }
};

// Each entry marks a point where the routine resumed. The log is held by reference and must
// outlive the task.
Task<> Log(std::vector<std::string>& log) {
    log.push_back("start");
    co_await NextFrame();
    log.push_back("next");
    co_await EndOfFrame();
    log.push_back("end");
    co_await NextFrame();
    log.push_back("again");
}

}  // namespace

TEST(FrameAwaitables, NextFrameAndEndOfFrameResumeInFrameOrder) {
    Frames frames;
    std::vector<std::string> log;
    // The routine runs at once up to its first await, so "start" is logged before there has been a
    // frame.
    Task<> routine = Log(log);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    frames.Run();
    // One frame gives two entries: the waiters' step resumes NextFrame, and the end of the same
    // frame resumes the EndOfFrame awaited after it. The NextFrame awaited from there belongs to
    // the second frame.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next", "end"}));
    frames.Run();
    EXPECT_EQ(log.back(), "again");
    EXPECT_TRUE(routine.IsCompleted());
}

TEST(FrameAwaitables, DelayCountsFrameLoopTime) {
    struct Case {
        const char* name;
        double milliseconds;
        int framesBeforeDone;  // at 30 frames per second
    };
    const Case cases[] = {{"zero waits for the next frame", 0, 1},
                          {"one frame's worth", 1000.0 / 30.0, 1},
                          {"a second is thirty frames", 1000, 30},
                          {"five seconds", 5000, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frames frames;
        Task<> delay = Delay(c.milliseconds);
        // For the cases of one frame this runs none, so the check below also shows that no delay,
        // not even one of zero, is finished when it is created.
        frames.Run(c.framesBeforeDone - 1);
        EXPECT_FALSE(delay.IsCompleted());
        frames.Run();
        EXPECT_TRUE(delay.IsCompleted());
    }
}

TEST(FrameAwaitables, WaitUntilChecksAtOnceThenEachFrame) {
    Frames frames;
    bool flag = true;
    // No frame has run yet, so a condition that already holds completes the task inside the call.
    EXPECT_TRUE(WaitUntil([&] { return flag; }).IsCompleted());
    flag = false;
    Task<> waiting = WaitUntil([&] { return flag; });
    frames.Run(3);
    EXPECT_FALSE(waiting.IsCompleted());
    flag = true;
    frames.Run();
    EXPECT_TRUE(waiting.IsCompleted());
}

TEST(FrameAwaitables, PostedWorkRunsOnTheFrameLoop) {
    Frames frames;
    TaskCompletionSource<int> source;
    Task<int> result = source.GetTask();
    // The lambda copies the source, and the copy completes the same task. The worker only posts;
    // the result is set later, by the frame that runs the posted step.
    std::thread worker([&] { frames.dispatcher.Post([source] { source.TrySetResult(4); }); });
    worker.join();
    EXPECT_FALSE(result.IsCompleted());
    frames.Run();
    EXPECT_EQ(result.GetResult(), 4);
}

TEST(FrameAwaitables, RaceAgainstADelay) {
    Frames frames;
    TaskCompletionSource<std::string> slow;
    auto timedOut = WhenAny(slow.GetTask(), Delay(100));
    // Three frames of 1/30 s make up the 100 ms, so the delay wins while the source is still open.
    frames.Run(3);
    ASSERT_TRUE(timedOut.IsCompleted());
    EXPECT_FALSE(timedOut.GetResult().firstFinishedFirst);
    // A result that comes after the race was decided must do no harm.
    slow.TrySetResult(std::string("late"));
}

TEST(FrameAwaitables, RoutineStopsWhenItsOwnerIsDestroyed) {
    Frames frames;
    auto owner = std::make_shared<int>(0);
    int ticks = 0;
    // The owner is current only while the routine starts, and that is enough to tie the later
    // resumptions to it.
    Detail::SetCurrentOwner(owner);
    // The counter is passed as a parameter because parameters are copied into the coroutine's
    // frame. A capture would live in the lambda object, which is gone after this statement while
    // the routine goes on.
    Task<> routine = [](int* count) -> Task<> {
        for (;;) {
            co_await NextFrame();
            ++*count;
        }
    }(&ticks);
    Detail::SetCurrentOwner({});
    frames.Run(2);
    EXPECT_EQ(ticks, 2);
    owner.reset();
    frames.Run(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(routine.IsCanceled());
}

namespace {
// Sits in a coroutine as a local, so the flag turns true only when that coroutine's frame is
// unwound or destroyed.
struct SetOnDestruction {
    bool* flag;
    ~SetOnDestruction() { *flag = true; }
};

Task<> WaitForever(bool* unwound) {
    SetOnDestruction guard{unwound};
    for (;;) co_await NextFrame();
}

Task<> LoseARaceAndWaitForever(bool* unwound) {
    SetOnDestruction guard{unwound};
    (void)co_await WhenAny(Delay(10), Delay(1e9));  // the loser stays pending on the loop
    for (;;) co_await EndOfFrame();
}
}  // namespace

TEST(FrameAwaitables, ShutdownReclaimsEveryPendingWaitAndOperation) {
    Frames frames;
    bool waiterUnwound = false, racerUnwound = false, stopped = false;
    Task<> waiter = WaitForever(&waiterUnwound);
    Task<> racer = LoseARaceAndWaitForever(&racerUnwound);
    // The first frame is about 33 ms long, so the 10 ms delay wins the race and the racer moves on
    // to EndOfFrame. The losing delay of 1e9 ms, over eleven days, is still pending at the
    // shutdown.
    frames.Run(2);
    // Declared before the call because the hook captures it by reference; the hook first runs in
    // Shutdown, when the id has been assigned.
    std::uint64_t hook = 0;
    hook = frames.dispatcher.AddStopHook([&] {
        stopped = true;
        frames.dispatcher.Post([&] { frames.dispatcher.RemoveStopHook(hook); });  // done once its answer is in
    });

    // The hook posts its own removal, so Shutdown has to run work that is posted while it is
    // already stopping.
    frames.dispatcher.Shutdown();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(waiterUnwound);
    EXPECT_TRUE(racerUnwound);
    EXPECT_TRUE(waiter.IsCanceled());
    EXPECT_TRUE(racer.IsCanceled());
    EXPECT_FALSE(frames.dispatcher.HasPendingWork());
}
