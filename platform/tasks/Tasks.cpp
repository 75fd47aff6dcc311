/*
 * Resumes suspended coroutines on the calling thread and reports failures that no caller awaits.
 * Each thread keeps a current owner and a pointer to its innermost resume loop; a resumed
 * coroutine sees the owner passed along with it, and the former one comes back when the loop ends.
 * ResumeNow starts a nested loop, while ResumeContinuation joins the active loop if there is one.
 */
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/tasks/Task.h"

namespace Platform {
namespace Detail {

namespace {

struct Pending {
    std::coroutine_handle<> handle;
    RoutineOwner owner;
};

// One resume loop per thread; `active` is null outside a loop.
struct ResumeLoop {
    std::deque<Pending> queue;
};

thread_local RoutineOwner tCurrentOwner;
thread_local ResumeLoop* tActiveLoop = nullptr;

// Drains the queue until it is empty, so whatever the coroutines add through ResumeContinuation
// also runs before this returns. Queuing rather than nesting keeps the stack flat when the end of
// one task wakes the next.
void RunLoop(std::coroutine_handle<> handle, RoutineOwner owner) noexcept {
    ResumeLoop loop;
    ResumeLoop* outer = std::exchange(tActiveLoop, &loop);
    RoutineOwner savedOwner = tCurrentOwner;
    loop.queue.push_back({handle, std::move(owner)});
    while (!loop.queue.empty()) {
        Pending next = std::move(loop.queue.front());
        loop.queue.pop_front();
        tCurrentOwner = std::move(next.owner);
        next.handle.resume();
    }
    tCurrentOwner = std::move(savedOwner);
    tActiveLoop = outer;
}

}  // namespace

const RoutineOwner& CurrentOwner() noexcept { return tCurrentOwner; }
void SetCurrentOwner(RoutineOwner owner) noexcept { tCurrentOwner = std::move(owner); }

void ResumeContinuation(std::coroutine_handle<> handle, RoutineOwner owner) noexcept {
    if (tActiveLoop != nullptr) {
        tActiveLoop->queue.push_back({handle, std::move(owner)});
        return;
    }
    RunLoop(handle, std::move(owner));
}

void ResumeNow(std::coroutine_handle<> handle, RoutineOwner owner) noexcept { RunLoop(handle, std::move(owner)); }

bool IsCancellation(const std::exception_ptr& error) noexcept {
    if (!error) return false;
    // The type inside an exception_ptr can only be tested by throwing it again.
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace Detail

Task<> CompletedTask() { co_return; }

namespace {
std::mutex gHandlerMutex;
UnobservedFailureHandler gHandler;
}  // namespace

void SetUnobservedFailureHandler(UnobservedFailureHandler handler) {
    std::lock_guard lock(gHandlerMutex);
    gHandler = std::move(handler);
}

void ReportUnobservedFailure(const std::string& what, std::exception_ptr error) noexcept {
    UnobservedFailureHandler handler;
    {
        std::lock_guard lock(gHandlerMutex);
        // Copied so that the handler runs without the lock and may itself call
        // SetUnobservedFailureHandler.
        handler = gHandler;
    }
    try {
        if (handler) {
            // An exception from the handler itself lands in the catches below and is printed under
            // the same `what`.
            handler(what, error);
            return;
        }
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", what.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s failed\n", what.c_str());
    }
}

namespace {
// Takes both by value so that they live in the coroutine's frame after FireAndForget returns. A
// cancellation ends quietly.
Task<> Watch(Task<> task, std::string what) {
    try {
        co_await task;
    } catch (const OperationCanceledException&) {
    } catch (...) {
        ReportUnobservedFailure(what, std::current_exception());
    }
}
}  // namespace

void FireAndForget(Task<> task, std::string what) {
    // The watcher's own handle is dropped at once: it frees itself when the task has ended.
    (void)Watch(std::move(task), std::move(what));
}

}  // namespace Platform
