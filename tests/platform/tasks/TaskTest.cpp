// The task type: outcomes, resumption, ownership and completion sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/tasks/SyncWait.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/WhenAny.h"

using namespace Platform;

namespace {

Task<int> Immediate(int value) { co_return value; }

Task<int> AwaitSource(TaskCompletionSource<int> source) { co_return co_await source.GetTask() + 1; }

Task<int> Throws() {
    throw std::runtime_error("boom");
    // Never reached, but it makes the function a coroutine. Without it the exception would leave
    // the call directly instead of being stored in the task.
    co_return 0;
}

// Records where on the stack each level resumes, to show that finishing a chain does not nest.
struct StackSpan {
    // The two start at opposite extremes, so the first Record sets both.
    std::uintptr_t lowest = UINTPTR_MAX, highest = 0;
    void Record() {
        // The address of a local stands for the current stack depth; the spread between the lowest
        // and highest shows how far resumptions nested.
        int marker = 0;
        auto at = reinterpret_cast<std::uintptr_t>(&marker);
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
    }
};

// Each level adds one, so the result is the leaf's value plus the depth: 3 levels over a leaf of 0
// give 3. The leaf and the span are references and must outlive the chain.
Task<int> Chain(int depth, const TaskCompletionSource<int>& leaf, StackSpan& span) {
    if (depth == 0) co_return co_await leaf.GetTask();
    int below = co_await Chain(depth - 1, leaf, span);
    span.Record();
    co_return below + 1;
}

Task<long> SumOfImmediates(int count) {
    long sum = 0;
    // Each awaited task is already finished, so a resumption that nested a call per await would
    // run out of stack at large counts.
    for (int i = 0; i < count; ++i) sum += co_await Immediate(1);
    co_return sum;
}

// The vector is held by reference across suspensions, so it must stay alive and must not be
// resized until the sum is done.
Task<long> SumOfSources(int count, std::vector<TaskCompletionSource<int>>& sources) {
    long sum = 0;
    for (int i = 0; i < count; ++i) sum += co_await sources[i].GetTask();
    co_return sum;
}

}  // namespace

TEST(Task, CompletedBeforeAwaitIsReadWithoutSuspending) {
    Task<int> outer = []() -> Task<int> { co_return co_await Immediate(41) + 1; }();
    ASSERT_TRUE(outer.IsCompletedSuccessfully());
    EXPECT_EQ(outer.GetResult(), 42);
}

TEST(Task, CompletedAfterAwaitResumesTheAwaiterInline) {
    TaskCompletionSource<int> source;
    Task<int> task = AwaitSource(source);
    EXPECT_FALSE(task.IsCompleted());
    // Reading an unfinished task throws at once; it does not block.
    EXPECT_THROW(task.GetResult(), TaskNotCompletedError);
    EXPECT_TRUE(source.TrySetResult(9));
    // AwaitSource adds one to the 9, and its whole remainder ran inside the TrySetResult call on
    // this thread.
    ASSERT_TRUE(task.IsCompleted());  // before TrySetResult returned
    EXPECT_EQ(task.GetResult(), 10);
    EXPECT_FALSE(source.TrySetResult(3)) << "a source completes once";
}

TEST(Task, ExceptionsTravelToTheAwaiter) {
    Task<std::string> caught = []() -> Task<std::string> {
        try {
            co_await Throws();
        } catch (const std::runtime_error& e) {
            co_return e.what();
        }
        co_return "not thrown";
    }();
    EXPECT_EQ(caught.GetResult(), "boom");

    // Without an awaiter the exception stays in the task: the call itself returns normally, and
    // GetResult rethrows it.
    Task<int> faulted = Throws();
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_FALSE(faulted.IsCanceled());
    EXPECT_THROW(faulted.GetResult(), std::runtime_error);
}

TEST(Task, CancellationIsItsOwnOutcome) {
    TaskCompletionSource<int> source;
    Task<int> task = AwaitSource(source);
    source.TrySetCanceled();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), OperationCanceledException);
    // A task can also be created already canceled, without any source.
    EXPECT_TRUE(FromCanceled<int>().IsCanceled());
}

TEST(Task, DeepChainsDoNotGrowTheStack) {
    // A chain of 2,000 suspended tasks finishing at once resumes every level at the same stack depth, and
    // loops of 200,000 awaits finish, in any build type.
    TaskCompletionSource<int> leaf;
    StackSpan span;
    Task<int> chain = Chain(2000, leaf, span);
    leaf.TrySetResult(0);
    EXPECT_EQ(chain.GetResult(), 2000);
    // 2000 nested resumptions would need far more than this: even 16 bytes each would come to
    // 32,000.
    EXPECT_LT(span.highest - span.lowest, 4096u);

    EXPECT_EQ(SumOfImmediates(200000).GetResult(), 200000);

    std::vector<TaskCompletionSource<int>> sources(200000);
    Task<long> sum = SumOfSources(200000, sources);
    // Each result resumes the loop, which adds 2 and suspends again on the next source, so the
    // total is 200,000 * 2.
    for (auto& s : sources) s.TrySetResult(2);
    EXPECT_EQ(sum.GetResult(), 400000);
}

TEST(Task, DroppedTaskRunsToItsEnd) {
    TaskCompletionSource<int> source;
    int seen = 0;
    {
        // Source and target are passed as parameters and not captured, since the coroutine
        // outlives both the lambda and the task dropped at the end of this block.
        Task<> dropped = [](TaskCompletionSource<int> s, int* out) -> Task<> { *out = co_await s.GetTask(); }(source,
                                                                                                              &seen);
    }
    source.TrySetResult(5);
    EXPECT_EQ(seen, 5);
}

TEST(Task, SourceServesSeveralTasksAndVoid) {
    TaskCompletionSource<std::string> source;
    Task<std::string> a = source.GetTask();
    Task<std::string> b = source.GetTask();
    source.TrySetResult(std::string("x"));
    EXPECT_EQ(a.GetResult(), "x");
    EXPECT_EQ(b.GetResult(), "x");
    EXPECT_EQ(source.GetTask().GetResult(), "x") << "a task made after completion is finished";

    TaskCompletionSource<> done;
    Task<> waiting = done.GetTask();
    EXPECT_TRUE(done.TrySetResult());
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
}

TEST(Task, FireAndForgetReportsFailuresButNotCancellations) {
    std::vector<std::string> reports;
    // The handler is global and refers to the local list, so it is taken out again before the test
    // ends.
    SetUnobservedFailureHandler([&](const std::string& what, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reports.push_back(what + ": " + e.what());
        }
    });
    FireAndForget([]() -> Task<> { co_await Throws(); }(), "loader");
    // A cancellation must not reach the handler, which is why the expected list below has a single
    // entry.
    FireAndForget(FromCanceled(), "cancelled");
    SetUnobservedFailureHandler(nullptr);
    EXPECT_EQ(reports, std::vector<std::string>{"loader: boom"});
}

TEST(Task, SyncWaitBlocksUntilAnotherThreadCompletes) {
    TaskCompletionSource<int> source;
    std::thread producer([source] {
        // Gives SyncWait time to block, so that the result has to come from the other thread while
        // it waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        source.TrySetResult(7);
    });
    EXPECT_EQ(SyncWait(AwaitSource(source)), 8);
    producer.join();

    // A failure comes out of SyncWait as the original exception and not wrapped in another type.
    EXPECT_THROW(SyncWait(Throws()), std::runtime_error);
}

TEST(Task, WhenAnyTellsTheWinnerAndLeavesTheLoserRunning) {
    TaskCompletionSource<int> first;
    TaskCompletionSource<> second;
    Task<WhenAnyResult<int>> race = WhenAny(first.GetTask(), second.GetTask());
    EXPECT_FALSE(race.IsCompleted());
    second.TrySetResult();
    ASSERT_TRUE(race.IsCompleted());
    auto outcome = race.GetResult();
    EXPECT_FALSE(outcome.firstFinishedFirst);
    // The first task had not finished, so its value is empty; an empty optional here means that it
    // lost, not that it failed.
    EXPECT_FALSE(outcome.first.has_value());
    first.TrySetResult(1);  // the late finisher is dropped quietly

    TaskCompletionSource<int> fast;
    TaskCompletionSource<> slow;
    auto won = WhenAny(fast.GetTask(), slow.GetTask());
    fast.TrySetResult(3);
    auto result = won.GetResult();
    EXPECT_TRUE(result.firstFinishedFirst);
    EXPECT_EQ(result.first, 3);
    slow.TrySetResult();

    TaskCompletionSource<int> failing;
    TaskCompletionSource<> never;
    auto failed = WhenAny(failing.GetTask(), never.GetTask());
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("net")));
    // The task that finishes first decides the race even when it failed, and its exception becomes
    // that of the race.
    EXPECT_THROW(failed.GetResult(), std::runtime_error);
    never.TrySetResult();
}
