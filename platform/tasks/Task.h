// Eager coroutine tasks: a task starts running when it is created, completes with a value, an exception or a
// cancellation, and resumes its awaiter inline on the thread that completed it, unless the awaiter awaits in
// a context (a SyncWait, the frame loop's main thread; see Executor.h) and that is another thread: the awaiter
// is then posted there.
//
// Two gcc 12 faults shape how coroutines are written here (scripts/check-coroutines guards the first):
// - a co_await inside the condition of an if, while or switch leaves the frame half set up: await into a
//   variable first;
// - a temporary awaiter with a non-trivial destructor may be destroyed twice: awaiters stay trivially
//   destructible.
#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace Platform {

// The error a cancelled task rethrows when it is awaited.
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
    using std::runtime_error::runtime_error;
};

// Thrown when a task's result is read before the task has completed.
class TaskNotCompletedError : public std::logic_error {
public:
    TaskNotCompletedError() : std::logic_error("The task has not completed.") {}
};

// The object whose lifetime bounds a frame-loop routine. A routine waiting on the frame loop is stopped
// (its wait throws OperationCanceledException) once its owner has been destroyed.
using RoutineOwner = std::weak_ptr<const void>;

class Executor;  // platform/tasks/Executor.h

namespace Detail {

// The context of the calling thread (see Executor.h), or null; and the two things a finishing task does with
// its awaiter's context.
Executor* CurrentContextOf() noexcept;
bool IsCurrentContext(const Executor* context) noexcept;
void PostToContext(Executor* context, std::coroutine_handle<> handle, RoutineOwner owner) noexcept;

// The owner of the code that runs now on this thread; captured at every suspension and restored at the
// matching resumption, so that it follows a routine through all the tasks it awaits.
const RoutineOwner& CurrentOwner() noexcept;
void SetCurrentOwner(RoutineOwner owner) noexcept;

// Resumes `handle` as the continuation of a finished task. When this thread is already inside a resume loop
// the handle is queued and resumed once the running coroutine suspends, so that long chains of finishing
// tasks never grow the stack (gcc does not tail-call symmetric transfer in debug builds).
void ResumeContinuation(std::coroutine_handle<> handle, RoutineOwner owner) noexcept;

// Resumes `handle` now, together with every continuation it queues, before returning.
void ResumeNow(std::coroutine_handle<> handle, RoutineOwner owner) noexcept;

bool IsCancellation(const std::exception_ptr& error) noexcept;

class PromiseBase {
public:
    enum State : std::uint8_t { Running, Awaited, Done, Detached };

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        bool await_suspend(std::coroutine_handle<Promise> handle) noexcept {
            PromiseBase& promise = handle.promise();
            const auto previous = promise.state_.exchange(Done, std::memory_order_acq_rel);
            if (previous == Detached) return false;  // nobody holds the task: the frame frees itself
            if (previous == Awaited) {
                // The awaiter may destroy this frame while it runs; nothing here touches the frame afterwards.
                Executor* context = promise.continuationContext_;
                if (context != nullptr && !IsCurrentContext(context)) {
                    PostToContext(context, promise.continuation_, std::move(promise.continuationOwner_));
                } else {
                    ResumeContinuation(promise.continuation_, std::move(promise.continuationOwner_));
                }
            }
            return true;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { error_ = std::current_exception(); }

    bool IsDone() const noexcept { return state_.load(std::memory_order_acquire) == Done; }

    // Registers the awaiting coroutine (whose promise is `awaiting`, when it is a task) together with the
    // context it awaits in; false when the task has finished meanwhile (resume at once).
    bool SetContinuation(std::coroutine_handle<> continuation, const PromiseBase* awaiting) noexcept {
        continuation_ = continuation;
        continuationOwner_ = CurrentOwner();
        continuationContext_ = CurrentContextOf();
        awaitingPromise_ = awaiting;
        auto expected = static_cast<std::uint8_t>(Running);
        return state_.compare_exchange_strong(expected, Awaited, std::memory_order_acq_rel);
    }

    // Any thread, while this task runs: the context its awaiter awaits in, and the awaiter's own promise; both
    // null until it is awaited.
    Executor* AwaiterContext() const noexcept {
        return state_.load(std::memory_order_acquire) == Awaited ? continuationContext_ : nullptr;
    }
    const PromiseBase* AwaitingPromise() const noexcept {
        return state_.load(std::memory_order_acquire) == Awaited ? awaitingPromise_ : nullptr;
    }

    // Called by the task handle when it lets go; true when the frame must be destroyed by the caller.
    bool Detach() noexcept { return state_.exchange(Detached, std::memory_order_acq_rel) == Done; }

    const std::exception_ptr& Error() const noexcept { return error_; }

protected:
    void RethrowIfFailed() const {
        if (error_) std::rethrow_exception(error_);
    }

private:
    std::atomic<std::uint8_t> state_{Running};
    std::coroutine_handle<> continuation_;
    RoutineOwner continuationOwner_;
    Executor* continuationContext_ = nullptr;
    const PromiseBase* awaitingPromise_ = nullptr;
    std::exception_ptr error_;
};

}  // namespace Detail

template <class T = void>
class [[nodiscard]] Task;

namespace Detail {

template <class T>
class Promise : public PromiseBase {
public:
    Task<T> get_return_object() noexcept;
    template <class U>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) { value_.emplace(std::forward<U>(value)); }
    T& Value() {
        RethrowIfFailed();
        return *value_;
    }

private:
    std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void Value() const { RethrowIfFailed(); }
};

}  // namespace Detail

// A running or finished asynchronous operation. Move-only; awaited at most once. Dropping an unfinished task
// lets it run to its end and discards its outcome.
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = Detail::Promise<T>;
    using ValueType = T;

    Task() noexcept = default;
    explicit Task(std::coroutine_handle<promise_type> handle) noexcept : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool IsValid() const noexcept { return static_cast<bool>(handle_); }
    bool IsCompleted() const noexcept { return handle_ && handle_.promise().IsDone(); }
    bool IsFaulted() const noexcept { return IsCompleted() && handle_.promise().Error() && !IsCanceled(); }
    bool IsCanceled() const noexcept { return IsCompleted() && Detail::IsCancellation(handle_.promise().Error()); }
    bool IsCompletedSuccessfully() const noexcept { return IsCompleted() && !handle_.promise().Error(); }

    // The error of a finished task, or null.
    std::exception_ptr Exception() const noexcept { return IsCompleted() ? handle_.promise().Error() : nullptr; }

    // The outcome of a finished task: its value, or its error rethrown.
    decltype(auto) GetResult() {
        if (!IsCompleted()) throw TaskNotCompletedError();
        if constexpr (std::is_void_v<T>) {
            handle_.promise().Value();
        } else {
            return std::move(handle_.promise().Value());
        }
    }

    struct Awaiter {
        std::coroutine_handle<promise_type> handle;
        bool await_ready() const noexcept { return handle.promise().IsDone(); }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> awaiting) noexcept {
            const Detail::PromiseBase* awaitingPromise = nullptr;
            if constexpr (std::is_base_of_v<Detail::PromiseBase, P>) awaitingPromise = &awaiting.promise();
            return handle.promise().SetContinuation(awaiting, awaitingPromise);
        }
        decltype(auto) await_resume() {
            if constexpr (std::is_void_v<T>) {
                handle.promise().Value();
            } else {
                return std::move(handle.promise().Value());
            }
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() const&& noexcept { return Awaiter{handle_}; }

private:
    void Release() noexcept {
        if (handle_ && handle_.promise().Detach()) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

namespace Detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace Detail

// Finished tasks.
template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
    co_return std::forward<T>(value);
}
Task<> CompletedTask();
template <class T = void>
Task<T> FromException(std::exception_ptr error) {
    std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) co_return T{};
}
template <class T = void>
Task<T> FromCanceled() {
    throw OperationCanceledException();
    if constexpr (!std::is_void_v<T>) co_return T{};
}

// What happens to a failure that no one awaits: the engine routes it to its log.
using UnobservedFailureHandler = std::function<void(const std::string& what, std::exception_ptr error)>;
void SetUnobservedFailureHandler(UnobservedFailureHandler handler);
void ReportUnobservedFailure(const std::string& what, std::exception_ptr error) noexcept;

// Runs `task` to its end without anyone awaiting it. A failure goes to the unobserved-failure handler, tagged
// with `what`; a cancellation is not a failure.
void FireAndForget(Task<> task, std::string what);

}  // namespace Platform
