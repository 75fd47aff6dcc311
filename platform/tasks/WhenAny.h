// Races two tasks: the result tells which finished first; the other one is left running and its outcome
// dropped.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"

namespace Platform {

template <class T>
struct WhenAnyResult {
    bool firstFinishedFirst = false;
    std::optional<T> first;  // the first task's value when it won
};

namespace Detail {
template <class Outcome, class U>
Task<> ForwardOutcome(Task<U> task, TaskCompletionSource<Outcome> source, bool isFirst) {
    try {
        if constexpr (std::is_void_v<U>) {
            co_await task;
            if constexpr (std::is_same_v<Outcome, bool>) {
                source.TrySetResult(isFirst);
            } else {
                source.TrySetResult(Outcome{isFirst, std::nullopt});
            }
        } else {
            U value = co_await task;
            source.TrySetResult(Outcome{true, std::optional<U>(std::move(value))});
        }
    } catch (...) {
        source.TrySetException(std::current_exception());
    }
}
}  // namespace Detail

// Completes when either task completes, with that task's outcome; an error or a cancellation of the first
// finisher is rethrown.
template <class T>
requires(!std::is_void_v<T>) Task<WhenAnyResult<T>> WhenAny(Task<T> first, Task<> second) {
    TaskCompletionSource<WhenAnyResult<T>> winner;
    Task<WhenAnyResult<T>> result = winner.GetTask();
    (void)Detail::ForwardOutcome(std::move(first), winner, true);
    (void)Detail::ForwardOutcome(std::move(second), winner, false);
    co_return co_await result;
}

// The same race for two tasks without results: true when the first finished first.
inline Task<bool> WhenAny(Task<> first, Task<> second) {
    TaskCompletionSource<bool> winner;
    Task<bool> result = winner.GetTask();
    (void)Detail::ForwardOutcome(std::move(first), winner, true);
    (void)Detail::ForwardOutcome(std::move(second), winner, false);
    co_return co_await result;
}

}  // namespace Platform
