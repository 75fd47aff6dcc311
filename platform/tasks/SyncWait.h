// Blocking wait for a task, for tools and tests whose tasks complete on other threads.
#pragma once

#include <atomic>
#include <utility>

#include "platform/tasks/Executor.h"
#include "platform/tasks/Task.h"

namespace Platform {

namespace Detail {
template <class T>
Task<> SignalWhenDone(const Task<T>* task, std::atomic<bool>* done, SyncPump* pump) {
    try {
        (void)co_await *task;
    } catch (...) {
    }
    pump->Signal(*done);
}
}  // namespace Detail

// Blocks the calling thread until `task` has completed, then returns its value or rethrows its error. While it
// waits, the calling thread is the context of what awaits on it: completions of the task's chain are posted to
// it and run here, not on the threads that completed them. Called on the frame loop's main thread, it also
// runs what the chain posted to the main thread, but no frame: never wait there for something that needs one.
template <class T>
decltype(auto) SyncWait(Task<T>&& task) {
    Task<T> owned = std::move(task);
    if (!owned.IsCompleted()) {
        std::atomic<bool> done{false};
        Detail::SyncPump pump;
        Task<> watcher = Detail::SignalWhenDone(&owned, &done, &pump);
        pump.RunUntil(done);
    }
    if constexpr (std::is_void_v<T>) {
        owned.GetResult();
    } else {
        return T(owned.GetResult());
    }
}

}  // namespace Platform
