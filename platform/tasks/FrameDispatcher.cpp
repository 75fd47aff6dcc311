/*
 * Keeps queues of posted work and suspended coroutines, and runs them when the frame loop calls
 * in. An awaiter packs its coroutine handle, the current owner and a pointer to its stop flag into
 * a Waiter and registers it; a later pass takes the list out under the lock and resumes outside
 * it, so that resumed code can post or wait again without deadlock. A stop travels back through
 * the flag, which makes await_resume throw. gMainMutex guards which dispatcher is registered and
 * mutex_ guards its queues; where both are held, gMainMutex is taken first.
 */
#include "platform/tasks/FrameDispatcher.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace Platform {

namespace {
std::atomic<FrameDispatcher*> gMain{nullptr};
// Held while the main dispatcher is replaced or posted to from another thread, so that a post never reaches
// a dispatcher that is being destroyed.
std::mutex gMainMutex;

// Tells a pointer that never had an owner from one whose owner has died: expired() is true for
// both, but only the first is equivalent to a default-made weak_ptr in owner order.
bool IsEmpty(const RoutineOwner& owner) noexcept {
    return !owner.owner_before(RoutineOwner{}) && !RoutineOwner{}.owner_before(owner);
}
}  // namespace

FrameDispatcher::FrameDispatcher() : mainThread_(std::this_thread::get_id()) {
    std::lock_guard lock(gMainMutex);
    gMain.store(this);
}

// Coroutines still waiting when the loop goes away are left suspended: resuming them now would run app code
// against a scene that has already been torn down.
FrameDispatcher::~FrameDispatcher() {
    std::lock_guard lock(gMainMutex);
    FrameDispatcher* self = this;
    // Clears the registration only if it is still this object; a dispatcher created later stays
    // registered.
    gMain.compare_exchange_strong(self, nullptr);
}

bool FrameDispatcher::PostIfRunning(FrameDispatcher* loop, std::function<void()> work) {
    std::lock_guard lock(gMainMutex);
    // `loop` may dangle, so it is only compared until it proves to be the registered dispatcher.
    if (loop == nullptr || gMain.load() != loop) return false;
    loop->Post(std::move(work));
    return true;
}

bool FrameDispatcher::PostToMain(std::function<void()> work) {
    std::lock_guard lock(gMainMutex);
    FrameDispatcher* loop = gMain.load();
    if (loop == nullptr) return false;
    loop->Post(std::move(work));
    return true;
}

FrameDispatcher* FrameDispatcher::Main() noexcept { return gMain.load(); }

void FrameDispatcher::BeginFrame(double timeSeconds) {
    time_ = timeSeconds;
    ++frameCount_;
}

void FrameDispatcher::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    postedSignal_.notify_one();
}

void FrameDispatcher::RunPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Work that posts more work adds to the fresh queue, which waits for the next call, so a
        // self-reposting item cannot keep this loop going for ever.
        batch.swap(posted_);
    }
    for (auto& work : batch) work();
}

void FrameDispatcher::AddFrameWaiter(Waiter waiter) {
    std::lock_guard lock(mutex_);
    frameWaiters_.push_back(std::move(waiter));
}

void FrameDispatcher::AddEndOfFrameWaiter(Waiter waiter) {
    std::lock_guard lock(mutex_);
    endOfFrameWaiters_.push_back(std::move(waiter));
}

bool FrameDispatcher::HasPendingWork() const {
    std::lock_guard lock(mutex_);
    return !posted_.empty() || !frameWaiters_.empty() || !endOfFrameWaiters_.empty();
}

std::uint64_t FrameDispatcher::AddStopHook(std::function<void()> stop) {
    std::lock_guard lock(mutex_);
    stopHooks_.emplace_back(++lastStopHook_, std::move(stop));
    return lastStopHook_;
}

void FrameDispatcher::RemoveStopHook(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(stopHooks_, [id](const auto& hook) { return hook.first == id; });
    }
    // Removing the last hook also ends WaitForPostedWork, so its waiter has to look again.
    postedSignal_.notify_one();
}

void FrameDispatcher::WaitForPostedWork(std::chrono::duration<double> maxWait) {
    std::unique_lock lock(mutex_);
    postedSignal_.wait_for(lock, maxWait, [this] { return !posted_.empty() || stopHooks_.empty(); });
}

void FrameDispatcher::Shutdown(std::chrono::milliseconds maxWait) {
    shuttingDown_ = true;
    // Checked only at the end of a round, so even a zero `maxWait` gets one full round.
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    for (;;) {
        std::vector<std::function<void()>> stops;
        std::vector<Waiter> waiters;
        bool posted = false;
        {
            std::lock_guard lock(mutex_);
            // Copied, not moved: a hook stays registered until RemoveStopHook, so it is called
            // again each round and must bear repeated calls. Calling the copies outside the lock
            // lets a hook post or remove itself.
            for (auto& hook : stopHooks_) stops.push_back(hook.second);
            waiters.swap(frameWaiters_);
            waiters.insert(waiters.end(), std::make_move_iterator(endOfFrameWaiters_.begin()),
                           std::make_move_iterator(endOfFrameWaiters_.end()));
            endOfFrameWaiters_.clear();
            posted = !posted_.empty();
        }
        if (stops.empty() && waiters.empty() && !posted) return;
        for (auto& stop : stops) stop();
        RunPosted();
        for (auto& waiter : waiters) {
            if (waiter.stopped != nullptr) *waiter.stopped = true;
            Detail::ResumeNow(waiter.handle, std::move(waiter.owner));
        }
        if (std::chrono::steady_clock::now() >= deadline) return;  // what is left stays suspended
        // Sleeps only when hooks were all this round found; otherwise the next round starts at
        // once, since resumed code may have queued more.
        if (waiters.empty() && !posted) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a stop's answer
    }
}

void FrameDispatcher::Resume(Waiter& waiter) {
    // The flag lives in the awaiter, inside the coroutine's frame, so it must be set before the
    // resumption, which may free that frame. A waiter that never had an owner is never stopped
    // here.
    if (waiter.hasOwner && waiter.owner.expired() && waiter.stopped != nullptr) *waiter.stopped = true;
    Detail::ResumeNow(waiter.handle, std::move(waiter.owner));
}

void FrameDispatcher::RunFrameWaiters() {
    // Waits registered while this runs belong to the next frame.
    std::vector<Waiter> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(frameWaiters_);
    }
    std::vector<Waiter> notYet;
    for (auto& waiter : batch) {
        // A dead owner skips isReady, since the condition may refer to what died with it; the
        // coroutine is resumed at once to unwind.
        const bool ownerGone = waiter.hasOwner && waiter.owner.expired();
        if (!ownerGone && waiter.isReady && !waiter.isReady(time_)) {
            notYet.push_back(std::move(waiter));
            continue;
        }
        Resume(waiter);
    }
    if (!notYet.empty()) {
        std::lock_guard lock(mutex_);
        // Goes in front of the waits registered during this pass, so older waits keep their place.
        frameWaiters_.insert(frameWaiters_.begin(), std::make_move_iterator(notYet.begin()),
                             std::make_move_iterator(notYet.end()));
    }
}

void FrameDispatcher::RunEndOfFrame() {
    std::vector<Waiter> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(endOfFrameWaiters_);
    }
    for (auto& waiter : batch) Resume(waiter);
}

namespace Detail {

FrameDispatcher::Waiter FrameAwaiterBase::MakeWaiter(std::coroutine_handle<> handle) {
    FrameDispatcher::Waiter waiter;
    waiter.handle = handle;
    waiter.owner = CurrentOwner();
    waiter.hasOwner = !IsEmpty(waiter.owner);
    waiter.stopped = &stopped_;
    return waiter;
}

void FrameAwaiterBase::ThrowIfStopped() const {
    if (stopped_) throw OperationCanceledException("The routine's owner was destroyed.");
}

// When this throws inside await_suspend, the language resumes the coroutine and the error surfaces
// at its co_await.
FrameDispatcher& RequireMain() {
    FrameDispatcher* main = FrameDispatcher::Main();
    if (main == nullptr) throw std::logic_error("No frame loop is running.");
    return *main;
}

}  // namespace Detail

void NextFrame::await_suspend(std::coroutine_handle<> handle) {
    Detail::RequireMain().AddFrameWaiter(MakeWaiter(handle));
}

void EndOfFrame::await_suspend(std::coroutine_handle<> handle) {
    Detail::RequireMain().AddEndOfFrameWaiter(MakeWaiter(handle));
}

void DelayAwaiter::await_suspend(std::coroutine_handle<> handle) {
    FrameDispatcher& main = Detail::RequireMain();
    auto waiter = MakeWaiter(handle);
    const double due = main.Time() + milliseconds_ / 1000.0;
    // At time 2.0 a 500 ms delay is due at 2.5, and a frame at 2.4999999995 already counts.
    waiter.isReady = [due](double now) { return now >= due - 1e-9; };  // tolerate summed frame deltas
    // Registration comes last: if this runs off the main thread, the coroutine may be resumed, and
    // the awaiter gone, before this call returns.
    main.AddFrameWaiter(std::move(waiter));
}

void WaitUntilAwaiter::await_suspend(std::coroutine_handle<> handle) {
    auto waiter = MakeWaiter(handle);
    waiter.isReady = [condition = condition_](double) { return (*condition)(); };
    Detail::RequireMain().AddFrameWaiter(std::move(waiter));
}

Task<> Delay(double milliseconds) { co_await DelayAwaiter(milliseconds); }

// `condition` is a by-value parameter, so it lives in this coroutine's frame and the pointer stays
// valid across the suspension.
Task<> WaitUntil(std::function<bool()> condition) { co_await WaitUntilAwaiter(&condition); }

}  // namespace Platform
