// Blocking wait for a task, for tools and tests whose tasks complete on other threads.
#pragma once

#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/tasks/Task.h"

namespace Platform {

namespace Detail {
struct SyncSignal {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
};
template <class T>
Task<> SignalWhenDone(const Task<T>* task, SyncSignal* signal) {
    try {
        (void)co_await *task;
    } catch (...) {
    }
    std::lock_guard lock(signal->mutex);
    signal->done = true;
    signal->changed.notify_all();
}
}  // namespace Detail

// Blocks the calling thread until `task` has completed, then returns its value or rethrows its error. Never
// call it on a thread that must run for the task to complete (the frame loop's thread, for app tasks).
template <class T>
decltype(auto) SyncWait(Task<T>&& task) {
    Task<T> owned = std::move(task);
    if (!owned.IsCompleted()) {
        Detail::SyncSignal signal;
        Task<> watcher = Detail::SignalWhenDone(&owned, &signal);
        std::unique_lock lock(signal.mutex);
        signal.changed.wait(lock, [&] { return signal.done; });
    }
    if constexpr (std::is_void_v<T>) {
        owned.GetResult();
    } else {
        return T(owned.GetResult());
    }
}

}  // namespace Platform
