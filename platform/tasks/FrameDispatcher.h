// The frame loop's side of the awaitables: waits for the next frame, for frame-loop time, for a condition, or
// for the end of the frame, and work posted to the main thread from other threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/tasks/Task.h"

namespace Platform {

class FrameDispatcher {
public:
    // One suspended coroutine waiting on the frame loop.
    struct Waiter {
        std::coroutine_handle<> handle;
        RoutineOwner owner;
        bool hasOwner = false;
        bool* stopped = nullptr;                  // set when the owner is gone; the wait then throws
        std::function<bool(double now)> isReady;  // null: ready at the next frame
    };

    // Becomes the process's main dispatcher; the thread that creates it is the main thread.
    FrameDispatcher();
    ~FrameDispatcher();
    FrameDispatcher(const FrameDispatcher&) = delete;
    FrameDispatcher& operator=(const FrameDispatcher&) = delete;

    // The dispatcher of the running frame loop, or null when there is none.
    static FrameDispatcher* Main() noexcept;

    bool IsMainThread() const noexcept { return std::this_thread::get_id() == mainThread_; }

    // Frame-loop time in seconds, as the frame loop last set it; delays measure it.
    double Time() const noexcept { return time_; }
    void SetTime(double seconds) noexcept { time_ = seconds; }
    std::int64_t FrameCount() const noexcept { return frameCount_; }

    // Called by the frame loop, on the main thread, in this order within a frame.
    void BeginFrame(double timeSeconds);
    void RunPosted();
    void RunFrameWaiters();
    void RunEndOfFrame();

    // Any thread: `work` runs on the main thread at the next RunPosted, in posting order.
    void Post(std::function<void()> work);
    // Any thread: posts `work` to `loop` only while `loop` is still the running frame loop (it may be torn down
    // meanwhile); false when it is gone and the work was dropped.
    static bool PostIfRunning(FrameDispatcher* loop, std::function<void()> work);
    // Any thread: posts `work` to the running frame loop; false when there is none.
    static bool PostToMain(std::function<void()> work);

    // Any thread: registration of waits (the awaitables below use these).
    void AddFrameWaiter(Waiter waiter);
    void AddEndOfFrameWaiter(Waiter waiter);

    bool HasPendingWork() const;

    // Any thread: `stop` is called when the loop shuts down while the operation is still pending; an
    // operation that completes through a post to the loop registers one, and removes it once it is done.
    std::uint64_t AddStopHook(std::function<void()> stop);
    void RemoveStopHook(std::uint64_t id);

    // Main thread, before the host tears the scene and the loop down: reclaims every pending operation, so
    // that no coroutine frame is left suspended. Stop hooks run, posted completions are delivered, and every
    // waiting routine is resumed with its wait throwing OperationCanceledException; round after round, since
    // unwinding may start new waits, until nothing is pending or `maxWait` of real time has passed.
    void Shutdown(std::chrono::milliseconds maxWait = std::chrono::milliseconds(5000));

    // Main thread, between frames: waits until work is posted, until no operation that completes through a
    // post is pending, or until `maxWait` has passed, whichever comes first. A loop on a manual clock waits
    // here so that its time does not run ahead of the network while the app waits for an answer.
    void WaitForPostedWork(std::chrono::duration<double> maxWait);
    // Main thread: true from the start of Shutdown; what ends now ends because the loop is going away.
    bool ShuttingDown() const noexcept { return shuttingDown_; }

private:
    static void Resume(Waiter& waiter);

    std::thread::id mainThread_;
    double time_ = 0;
    std::int64_t frameCount_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable postedSignal_;
    std::deque<std::function<void()>> posted_;
    std::vector<Waiter> frameWaiters_;
    std::vector<Waiter> endOfFrameWaiters_;
    std::uint64_t lastStopHook_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> stopHooks_;
    bool shuttingDown_ = false;
};

namespace Detail {
class FrameAwaiterBase {
protected:
    FrameDispatcher::Waiter MakeWaiter(std::coroutine_handle<> handle);
    void ThrowIfStopped() const;
    bool stopped_ = false;
};
}  // namespace Detail

// Resumes at the next frame.
struct NextFrame : Detail::FrameAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const { ThrowIfStopped(); }
};

// Resumes at the end of the current frame, after every update and routine of the frame has run.
struct EndOfFrame : Detail::FrameAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const { ThrowIfStopped(); }
};

// Resumes once `milliseconds` of frame-loop time have passed, checked once per frame (at the earliest the
// next frame).
class DelayAwaiter : Detail::FrameAwaiterBase {
public:
    explicit DelayAwaiter(double milliseconds) : milliseconds_(milliseconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const { ThrowIfStopped(); }

private:
    double milliseconds_;
};

// Resumes once `condition` holds: checked at once, then once per frame. The condition must outlive the wait;
// the awaiter holds only a pointer so that it stays trivially destructible (gcc 12 may destroy a temporary
// awaiter twice).
class WaitUntilAwaiter : Detail::FrameAwaiterBase {
public:
    explicit WaitUntilAwaiter(const std::function<bool()>* condition) : condition_(condition) {}
    bool await_ready() const { return (*condition_)(); }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const { ThrowIfStopped(); }

private:
    const std::function<bool()>* condition_;
};

// Task forms of the waits, for racing them against other tasks.
Task<> Delay(double milliseconds);
Task<> WaitUntil(std::function<bool()> condition);

}  // namespace Platform
