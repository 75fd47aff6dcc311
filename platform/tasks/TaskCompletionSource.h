// Completion sources: the producer side of a task, used to turn callback-style operations into tasks.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tasks/Task.h"

namespace Platform {

namespace Detail {

template <class T>
struct CompletionState {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    struct Waiter {
        std::coroutine_handle<> handle;
        RoutineOwner owner;
    };

    std::mutex mutex;
    bool completed = false;
    std::optional<Stored> value;
    std::exception_ptr error;
    std::vector<Waiter> waiters;

    template <class Fill>
    bool Complete(Fill&& fill) {
        std::vector<Waiter> toResume;
        {
            std::lock_guard lock(mutex);
            if (completed) return false;
            fill(*this);
            completed = true;
            toResume.swap(waiters);
        }
        for (auto& waiter : toResume) ResumeNow(waiter.handle, std::move(waiter.owner));
        return true;
    }

    // Holds a plain pointer: awaiters are kept trivially destructible because gcc 12 may destroy a temporary
    // awaiter twice. The waiting coroutine keeps the state alive.
    struct Awaiter {
        CompletionState* state;
        bool await_ready() const {
            std::lock_guard lock(state->mutex);
            return state->completed;
        }
        bool await_suspend(std::coroutine_handle<> handle) {
            std::lock_guard lock(state->mutex);
            if (state->completed) return false;
            state->waiters.push_back({handle, CurrentOwner()});
            return true;
        }
        // Each task of a source reads the shared outcome; values are copied so that several tasks may wait.
        decltype(auto) await_resume() const {
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return T(*state->value);
        }
    };
};

}  // namespace Detail

// Completes its tasks from the outside, at most once: the first TrySet* wins. Waiting tasks resume inline, on
// the thread that completes the source, before TrySet* returns.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<Detail::CompletionState<T>>()) {}

    // A new task that completes with this source. May be called more than once.
    Task<T> GetTask() const { return Wait(state_); }

    template <class U = T>
    requires(!std::is_void_v<T> && std::is_convertible_v<U&&, T>) bool TrySetResult(U&& value) const {
        return state_->Complete([&](auto& s) { s.value.emplace(std::forward<U>(value)); });
    }
    bool TrySetResult() const requires std::is_void_v<T> {
        return state_->Complete([](auto& s) { s.value.emplace(true); });
    }
    bool TrySetException(std::exception_ptr error) const {
        return state_->Complete([&](auto& s) { s.error = std::move(error); });
    }
    bool TrySetCanceled() const { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

    bool IsCompleted() const {
        std::lock_guard lock(state_->mutex);
        return state_->completed;
    }

private:
    static Task<T> Wait(std::shared_ptr<Detail::CompletionState<T>> state) {
        co_return co_await typename Detail::CompletionState<T>::Awaiter{state.get()};
    }
    std::shared_ptr<Detail::CompletionState<T>> state_;
};

template <>
inline Task<void> TaskCompletionSource<void>::Wait(std::shared_ptr<Detail::CompletionState<void>> state) {
    co_await Detail::CompletionState<void>::Awaiter{state.get()};
}

}  // namespace Platform
