// Awaitables that move a coroutine between the frame loop's main thread and the shared thread pool, for work
// that blocks (file and network reads) and must not hold up the frames.
#pragma once

#include <coroutine>

namespace Platform {

// Resumes on a thread of ThreadPool::Shared(), always by posting, even when already on one. The routine's
// owner travels with it.
struct SwitchToThreadPool {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept {}
};

// Resumes on the main thread through FrameDispatcher::Main()->Post, that is, at the next frame's posted step.
// That holds even when awaited on the main thread: the wait then lasts until the next frame, like NextFrame.
// Like the other frame-loop waits, it throws OperationCanceledException when the routine's owner was destroyed
// meanwhile, and std::logic_error when no frame loop is running.
// Holds only a flag, so that it stays trivially destructible (gcc 12 may destroy a temporary awaiter twice).
class SwitchToMainThread {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const;

private:
    bool stopped_ = false;
};

}  // namespace Platform
