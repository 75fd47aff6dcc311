/*
 * Suspends a coroutine by posting its handle to the pool or the main thread, along with its owner,
 * which is read beforehand because it is kept per thread.
 */
#include "platform/tasks/ThreadSwitch.h"

#include <stdexcept>

#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/ThreadPool.h"

namespace Platform {

namespace {
// expired() is also true for an owner that was never set; comparing with an empty one tells the
// two apart.
bool IsEmpty(const RoutineOwner& owner) noexcept {
    return !owner.owner_before(RoutineOwner{}) && !RoutineOwner{}.owner_before(owner);
}
}  // namespace

void SwitchToThreadPool::await_suspend(std::coroutine_handle<> handle) {
    ThreadPool::Shared().Post(
        [handle, owner = Detail::CurrentOwner()]() mutable { Detail::ResumeNow(handle, std::move(owner)); });
}

void SwitchToMainThread::await_suspend(std::coroutine_handle<> handle) {
    RoutineOwner owner = Detail::CurrentOwner();
    const bool hasOwner = !IsEmpty(owner);
    const bool posted =
        FrameDispatcher::PostToMain([handle, owner = std::move(owner), hasOwner, stopped = &stopped_]() mutable {
            // Set before the resume, because await_resume reads the flag as soon as the coroutine
            // continues.
            if (hasOwner && owner.expired()) *stopped = true;
            Detail::ResumeNow(handle, std::move(owner));
        });
    // Thrown from await_suspend, this surfaces in the coroutine at its co_await.
    if (!posted) throw std::logic_error("No frame loop is running.");
}

void SwitchToMainThread::await_resume() const {
    if (stopped_) throw OperationCanceledException("The routine's owner was destroyed.");
}

}  // namespace Platform
