// Where completions from other threads resume: the thread in SyncWait, the frame loop's main thread, the pool.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/tasks/Executor.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/SyncWait.h"
#include "platform/tasks/ThreadPool.h"

using namespace Platform;
using namespace std::chrono_literals;

namespace {

using Completion = Detail::PostedCompletion<int>;

// What the outermost coroutine saw after its await: the value, and the thread on which it went on.
struct Seen {
    int value = 0;
    std::thread::id thread;
};

// The pointer is taken by value, so the coroutine's own frame keeps the completion alive while it
// is suspended.
Task<int> Inner(std::shared_ptr<Completion> completion) { co_return co_await completion->Wait(); }

// Awaits through a second coroutine, so that the recorded thread is that of a whole chain resuming
// and not just of the innermost await.
Task<Seen> Outer(std::shared_ptr<Completion> completion) {
    const int value = co_await Inner(completion);
    co_return Seen{value, std::this_thread::get_id()};
}

// The join means that SetValue has returned before the caller goes on, so the checks that follow
// do not race with it.
void SetFromAnotherThread(const std::shared_ptr<Completion>& completion, int value) {
    std::thread([completion, value] { completion->SetValue(value); }).join();
}

}  // namespace

TEST(Executor, ACompletionResumesItsChainOnTheThreadInSyncWait) {
    auto completion = std::make_shared<Completion>();
    Task<Seen> task = Outer(completion);
    std::thread setter([completion] {
        // The pause gives SyncWait time to block first, so that the completion has to wake it.
        std::this_thread::sleep_for(20ms);
        completion->SetValue(7);
    });
    const Seen seen = SyncWait(std::move(task));
    setter.join();
    EXPECT_EQ(seen.value, 7);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
}

TEST(Executor, MainThreadCompletionsOutliveAFrameLoopThatEndsBeforeItsPostedStep) {
    {
        SCOPED_TRACE("the loop ends first: the chain goes on on the pool rather than never");
        auto completion = std::make_shared<Completion>();
        // Declared outside the inner block so that it outlives the loop whose end is being tested.
        Task<Seen> task;
        {
            FrameDispatcher loop;
            task = Outer(completion);
            SetFromAnotherThread(completion, 1);
            // The resumption is waiting for RunPosted, which this loop never gets to call.
            EXPECT_FALSE(task.IsCompleted());
        }
        // The pool goes on in its own time, so this polls for at least a second before giving up.
        for (int i = 0; i < 1000 && !task.IsCompleted(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_NE(task.GetResult().thread, std::this_thread::get_id());
    }
    {
        SCOPED_TRACE("the next loop on this thread still gets its completions");
        FrameDispatcher loop;
        auto completion = std::make_shared<Completion>();
        Task<Seen> task = Outer(completion);
        SetFromAnotherThread(completion, 2);
        EXPECT_FALSE(task.IsCompleted()) << "only at the loop's posted step";
        loop.RunPosted();
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.GetResult().value, 2);
        EXPECT_EQ(task.GetResult().thread, std::this_thread::get_id());
    }
}

TEST(Executor, SyncWaitOnTheMainThreadRunsWhatWasPostedThereWithoutAFrame) {
    FrameDispatcher loop;
    auto completion = std::make_shared<Completion>();
    Task<Seen> task = Outer(completion);  // awaits in the main thread's context
    SetFromAnotherThread(completion, 3);  // posted to the main thread before anyone waits
    // Nobody calls RunPosted here, so SyncWait itself has to run the work posted to this thread;
    // merely blocking would wait forever.
    const Seen seen = SyncWait(std::move(task));
    EXPECT_EQ(seen.value, 3);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
}
