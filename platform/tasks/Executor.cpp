#include "platform/tasks/Executor.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/ThreadPool.h"

namespace Platform {

namespace {

struct Pending {
    std::coroutine_handle<> handle;
    RoutineOwner owner;
};

void ToPool(std::deque<Pending> items) noexcept {
    for (auto& item : items) Detail::PostToPool(item.handle, std::move(item.owner));
}

}  // namespace

struct Executor::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Pending> queue;
    int pumping = 0;                  // SyncWaits running on the thread; changed only by the thread itself
    FrameDispatcher* loop = nullptr;  // the frame loop whose main thread this is, last seen
    bool drainPosted = false;
    bool sleeping = false;                  // the pumping thread waits on `changed` (else no wake-up is needed)
    Detail::WaitDriver* driving = nullptr;  // the pumping thread waits in this driver instead
    std::atomic<bool> interrupt{false};     // set with every post to a pumping thread: ends its driving
    Executor self{this};

    // On the frame loop's main thread, at its posted step.
    void Drain() noexcept {
        std::deque<Pending> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(queue);
            drainPosted = false;
        }
        for (auto& item : batch) Detail::ResumeNow(item.handle, std::move(item.owner));
    }

    // Orphans the queue, to the pool, when its posted drain is dropped unrun: the loop went away first.
    void DrainDropped() noexcept {
        std::deque<Pending> orphans;
        {
            std::lock_guard lock(mutex);
            drainPosted = false;
            orphans.swap(queue);
        }
        ToPool(std::move(orphans));
    }

    struct DrainTicket {
        explicit DrainTicket(State* state) noexcept : state(state) {}
        DrainTicket(const DrainTicket&) = delete;
        DrainTicket& operator=(const DrainTicket&) = delete;
        ~DrainTicket() {
            if (!ran) state->DrainDropped();
        }
        State* state;
        bool ran = false;
    };

    // Under the lock, on the frame loop's main thread: asks the loop to drain the queue. False when the loop is
    // gone; the queue then goes to the pool.
    void PostDrain(std::unique_lock<std::mutex>& lock) noexcept {
        if (drainPosted || queue.empty()) return;
        drainPosted = true;
        FrameDispatcher* target = loop;
        lock.unlock();
        bool posted = false;
        try {
            posted = FrameDispatcher::PostIfRunning(target, [ticket = std::make_shared<DrainTicket>(this)] {
                ticket->ran = true;
                ticket->state->Drain();
            });
        } catch (...) {
        }
        lock.lock();
        if (posted) return;
        drainPosted = false;
        if (loop == target) loop = nullptr;
        std::deque<Pending> orphans;
        orphans.swap(queue);
        lock.unlock();
        ToPool(std::move(orphans));
        lock.lock();
    }
};

namespace {

// States are recycled, never freed: a coroutine may hold its context's address long after the thread ended.
std::mutex gFreeMutex;
// Never destroyed either, so that the states it holds stay reachable to the very end of the process.
std::vector<Executor::State*>& gFree = *new std::vector<Executor::State*>();

struct ThreadSlot {
    Executor::State* state = nullptr;

    Executor::State& Get() {
        if (state == nullptr) {
            std::lock_guard lock(gFreeMutex);
            if (gFree.empty()) {
                state = new Executor::State();
            } else {
                state = gFree.back();
                gFree.pop_back();
            }
        }
        return *state;
    }

    ~ThreadSlot() {
        if (state == nullptr) return;
        std::deque<Pending> orphans;
        {
            std::lock_guard lock(state->mutex);
            orphans.swap(state->queue);
            state->loop = nullptr;
            state->pumping = 0;
        }
        ToPool(std::move(orphans));
        std::lock_guard lock(gFreeMutex);
        gFree.push_back(state);
    }
};

thread_local ThreadSlot tSlot;
thread_local bool tWaitedInSyncWait = false;

// The installed wait driver, and how many threads drive with it now (it is only removed once none does).
std::mutex gDriverMutex;
std::condition_variable gDriverUnused;
Detail::WaitDriver* gDriver = nullptr;
int gDriverUsers = 0;

struct DriverUse {
    Detail::WaitDriver* driver = nullptr;
    DriverUse() {
        std::lock_guard lock(gDriverMutex);
        driver = gDriver;
        if (driver != nullptr) ++gDriverUsers;
    }
    ~DriverUse() {
        if (driver == nullptr) return;
        std::lock_guard lock(gDriverMutex);
        if (--gDriverUsers == 0) gDriverUnused.notify_all();
    }
    DriverUse(const DriverUse&) = delete;
    DriverUse& operator=(const DriverUse&) = delete;
};

// Under the lock of a pumping thread's state, after posting to it or ending its wait: stops its driving.
void InterruptPump(Executor::State& state) noexcept {
    state.interrupt.store(true);
    if (state.driving != nullptr && tSlot.state != &state) state.driving->Interrupt();
}

}  // namespace

void Executor::Post(std::coroutine_handle<> handle, RoutineOwner owner) noexcept {
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    if (state.pumping > 0) {
        state.queue.push_back({handle, std::move(owner)});
        InterruptPump(state);
        const bool sleeping = state.sleeping;
        lock.unlock();
        if (sleeping) state.changed.notify_all();
        return;
    }
    if (state.loop != nullptr) {
        state.queue.push_back({handle, std::move(owner)});
        state.PostDrain(lock);
        return;
    }
    lock.unlock();
    Detail::PostToPool(handle, std::move(owner));
}

bool Executor::IsCurrent() const noexcept { return Detail::CurrentContextOf() == this; }

Executor* CurrentContext() noexcept { return Detail::CurrentContextOf(); }

namespace Detail {

Executor* CurrentContextOf() noexcept {
    Executor::State* state = tSlot.state;
    if (state != nullptr && state->pumping > 0) return &state->self;
    FrameDispatcher* main = FrameDispatcher::Main();
    if (main == nullptr || !main->IsMainThread()) return nullptr;
    try {
        Executor::State& own = tSlot.Get();
        std::lock_guard lock(own.mutex);
        own.loop = main;
        return &own.self;
    } catch (...) {
        return nullptr;
    }
}

bool IsCurrentContext(const Executor* context) noexcept { return CurrentContextOf() == context; }

void PostToContext(Executor* context, std::coroutine_handle<> handle, RoutineOwner owner) noexcept {
    context->Post(handle, std::move(owner));
}

void PostToPool(std::coroutine_handle<> handle, RoutineOwner owner) noexcept {
    try {
        ThreadPool::Shared().Post(
            [handle, owner = std::move(owner)]() mutable { ResumeNow(handle, std::move(owner)); });
    } catch (...) {
        ReportUnobservedFailure("Resuming a task on the thread pool", std::current_exception());
    }
}

Executor* ResolveContext(const PromiseBase* awaiting) noexcept {
    for (const PromiseBase* promise = awaiting; promise != nullptr; promise = promise->AwaitingPromise()) {
        if (Executor* context = promise->AwaiterContext()) return context;
    }
    return nullptr;
}

bool InstallWaitDriver(WaitDriver* driver) noexcept {
    std::lock_guard lock(gDriverMutex);
    if (gDriver != nullptr) return false;
    gDriver = driver;
    return true;
}

void RemoveWaitDriver(WaitDriver* driver) noexcept {
    std::unique_lock lock(gDriverMutex);
    if (gDriver != driver) return;
    gDriver = nullptr;
    gDriverUnused.wait(lock, [] { return gDriverUsers == 0; });
}

void BeforeBlocking() noexcept {
    DriverUse use;
    if (use.driver != nullptr) use.driver->HandOver();
}

bool RunsInSyncWait() noexcept { return tSlot.state != nullptr && tSlot.state->pumping > 0; }

bool LikelyToSyncWait() noexcept {
    if (RunsInSyncWait()) return true;
    if (!tWaitedInSyncWait || ThreadPool::IsPoolThread()) return false;
    FrameDispatcher* main = FrameDispatcher::Main();
    return main == nullptr || !main->IsMainThread();
}

SyncPump::SyncPump() : executor_(&tSlot.Get().self) {
    tWaitedInSyncWait = true;
    std::lock_guard lock(executor_->Impl().mutex);
    ++executor_->Impl().pumping;
}

SyncPump::~SyncPump() {
    Executor::State& state = executor_->Impl();
    std::unique_lock lock(state.mutex);
    if (--state.pumping > 0) return;
    if (state.loop != nullptr) {
        state.PostDrain(lock);
        return;
    }
    std::deque<Pending> orphans;
    orphans.swap(state.queue);
    lock.unlock();
    ToPool(std::move(orphans));
}

namespace {

// Under the lock, with nothing to run: lets the installed driver do I/O on this thread until something is
// posted to it. False when it could not; the thread then sleeps instead.
bool DriveWhileWaiting(Executor::State& state, std::unique_lock<std::mutex>& lock, const std::atomic<bool>& done) {
    DriverUse use;
    if (use.driver == nullptr) return false;
    state.interrupt.store(false);
    state.driving = use.driver;
    lock.unlock();
    const auto outcome = use.driver->DriveUntil(state.interrupt, done);
    lock.lock();
    state.driving = nullptr;
    return outcome == WaitDriver::Outcome::Drove;
}

}  // namespace

void SyncPump::RunUntil(const std::atomic<bool>& done) {
    Executor::State& state = executor_->Impl();
    const auto ready = [&] { return !state.queue.empty() || done.load(std::memory_order_acquire); };
    for (;;) {
        Pending next;
        {
            std::unique_lock lock(state.mutex);
            while (!ready()) {
                if (DriveWhileWaiting(state, lock, done)) continue;
                state.sleeping = true;
                state.changed.wait(lock, ready);
                state.sleeping = false;
            }
            if (state.queue.empty()) break;
            next = std::move(state.queue.front());
            state.queue.pop_front();
        }
        ResumeNow(next.handle, std::move(next.owner));
    }
    BeforeBlocking();  // the wait is over: what this thread said it would drive goes to another
}

void SyncPump::Signal(std::atomic<bool>& done) noexcept {
    Executor::State& state = executor_->Impl();  // never freed, unlike this pump
    bool sleeping = false;
    {
        std::lock_guard lock(state.mutex);
        done.store(true, std::memory_order_release);
        InterruptPump(state);
        sleeping = state.sleeping;
    }
    if (sleeping) state.changed.notify_all();
}

}  // namespace Detail

}  // namespace Platform
