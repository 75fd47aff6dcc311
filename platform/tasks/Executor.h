// Executors: where a suspended coroutine resumes when the thing it waits for completes on another thread.
//
// The context of an await is the executor of the thread that awaits:
// - the thread blocked in SyncWait, which runs what is posted to it until its task is done;
// - the main thread of a running frame loop, whose posted work runs at the frame's posted step (or in a
//   SyncWait on that thread);
// - none on any other thread: the coroutine resumes wherever its awaited task completed.
// A task that finishes on another thread than its awaiter's context posts the awaiter there. Completions from
// I/O threads (HTTP) go straight to the context of the nearest awaiter up the chain, or to the worker pool
// when nobody up the chain has one, so that the I/O thread never runs user code.
#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/tasks/Task.h"

namespace Platform {

// One thread's queue of resumptions. Never destroyed while the process runs, so that a late post is safe:
// posts that arrive while nobody runs them go to the worker pool (or the frame loop, on its main thread).
class Executor {
public:
    // Any thread. Resumes `handle` (with `owner` as its routine owner) on this executor's thread, later.
    void Post(std::coroutine_handle<> handle, RoutineOwner owner) noexcept;

    // Whether the calling thread is the one this executor runs on, and is running it now.
    bool IsCurrent() const noexcept;

    struct State;
    explicit Executor(State* state) noexcept : state_(state) {}
    State& Impl() const noexcept { return *state_; }

private:
    State* state_;
};

// The context of the calling thread, or null when it has none.
Executor* CurrentContext() noexcept;

namespace Detail {

// Resumes `handle` on the worker pool.
void PostToPool(std::coroutine_handle<> handle, RoutineOwner owner) noexcept;

// Where a completion for the coroutine whose promise is `awaiting` should resume it: the context of the nearest
// awaiter up the chain, or null for the worker pool. `awaiting` may be null (an awaiter that is no task).
Executor* ResolveContext(const PromiseBase* awaiting) noexcept;

// What a thread waiting in SyncWait can do instead of sleeping: drive the I/O whose completions it waits for,
// so that they reach it without a hand-over from another thread. The I/O layer installs one; this layer only
// calls it, and never while the driver could run user code (a driver only moves I/O on and posts completions).
class WaitDriver {
public:
    enum class Outcome { Drove, Refused };

    // On the waiting thread, with nothing posted to it: drives I/O until `interrupt` is set (something was
    // posted to this thread, or its wait ended) and returns Drove, or Refused at once when it cannot (another
    // thread drives, or there is nothing to drive). `leaving`, once set, says that the wait is over, so the
    // thread is not about to come back.
    virtual Outcome DriveUntil(const std::atomic<bool>& interrupt, const std::atomic<bool>& leaving) noexcept = 0;
    // Any thread: makes a DriveUntil that runs now look at its `interrupt` again.
    virtual void Interrupt() noexcept = 0;
    // The calling thread will not drive for a while (its wait in SyncWait is over, or it blocks some other
    // way): what it was to drive goes to another thread.
    virtual void HandOver() noexcept = 0;

protected:
    ~WaitDriver() = default;
};

// Installs `driver` for every SyncWait; false when one is installed already.
bool InstallWaitDriver(WaitDriver* driver) noexcept;
// Removes `driver` when it is the installed one, once no thread drives with it any more.
void RemoveWaitDriver(WaitDriver* driver) noexcept;

// For a thread about to block other than in SyncWait: hands what it was to drive to another thread.
void BeforeBlocking() noexcept;

// Whether the calling thread runs inside SyncWait now (it comes back to its wait once what runs suspends).
bool RunsInSyncWait() noexcept;
// Whether the calling thread is likely to wait in SyncWait in a moment: it runs inside one now, or it has
// waited in one before and is neither a pool thread nor a frame loop's main thread.
bool LikelyToSyncWait() noexcept;

// For SyncWait: while it lives, the calling thread's executor is running, so that awaits on this thread get
// it as their context. RunUntil runs what is posted to it until `done` is set (the setter calls Wake).
class SyncPump {
public:
    SyncPump();
    ~SyncPump();
    SyncPump(const SyncPump&) = delete;
    SyncPump& operator=(const SyncPump&) = delete;

    void RunUntil(const std::atomic<bool>& done);
    // Any thread: sets `done` and wakes RunUntil. The pump may be gone as soon as `done` is set; this copes.
    void Signal(std::atomic<bool>& done) noexcept;

private:
    Executor* executor_;
};

template <class P>
const PromiseBase* PromiseOf(std::coroutine_handle<P> handle) noexcept {
    if constexpr (std::is_base_of_v<PromiseBase, P>) {
        return &handle.promise();
    } else {
        return nullptr;
    }
}

// A one-shot result for exactly one awaiting coroutine, set from any thread (typically an I/O thread). The
// awaiter is resumed through its context (see above), never on the thread that sets the result, and its
// value is moved to it, never copied. Shared by the producer and the awaiting coroutine.
template <class T>
class PostedCompletion {
public:
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    // The first Set* wins; false for the later ones.
    template <class U = Stored>
    bool SetValue(U&& value) {
        if (claimed_.exchange(true, std::memory_order_acq_rel)) return false;
        value_.emplace(std::forward<U>(value));
        Publish();
        return true;
    }
    bool SetException(std::exception_ptr error) {
        if (claimed_.exchange(true, std::memory_order_acq_rel)) return false;
        error_ = std::move(error);
        Publish();
        return true;
    }
    bool IsSet() const noexcept { return claimed_.load(std::memory_order_acquire); }

    // Holds a plain pointer, so that it stays trivially destructible (gcc 12 may destroy a temporary awaiter
    // twice); the awaiting coroutine keeps the completion alive.
    struct Awaiter {
        PostedCompletion* self;
        bool await_ready() const noexcept { return self->state_.load(std::memory_order_acquire) == Done; }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> handle) noexcept {
            self->waiter_ = handle;
            self->waiterPromise_ = PromiseOf(handle);
            self->owner_ = CurrentOwner();
            std::uint8_t expected = Empty;
            return self->state_.compare_exchange_strong(expected, Waiting, std::memory_order_acq_rel);
        }
        decltype(auto) await_resume() const {
            // Taken, not shared: the error's reference count then stays on the awaiting thread.
            if (self->error_) std::rethrow_exception(std::exchange(self->error_, nullptr));
            if constexpr (!std::is_void_v<T>) return T(std::move(*self->value_));
        }
    };
    Awaiter Wait() noexcept { return Awaiter{this}; }

private:
    enum : std::uint8_t { Empty, Waiting, Done };

    void Publish() noexcept {
        if (state_.exchange(Done, std::memory_order_acq_rel) != Waiting) return;  // read at the await instead
        Executor* context = ResolveContext(waiterPromise_);
        if (context != nullptr) {
            context->Post(waiter_, std::move(owner_));
        } else {
            PostToPool(waiter_, std::move(owner_));
        }
    }

    std::atomic<bool> claimed_{false};
    std::atomic<std::uint8_t> state_{Empty};
    std::optional<Stored> value_;
    std::exception_ptr error_;
    std::coroutine_handle<> waiter_;
    const PromiseBase* waiterPromise_ = nullptr;
    RoutineOwner owner_;
};

}  // namespace Detail

}  // namespace Platform
