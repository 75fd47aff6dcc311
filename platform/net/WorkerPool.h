// Where finished transfers go off the transfer thread to resume the code awaiting them: the process's shared
// thread pool, under the name the HTTP layer knows it by.
#pragma once

#include <functional>
#include <utility>

#include "platform/tasks/ThreadPool.h"

namespace Platform {

class WorkerPool {
public:
    explicit WorkerPool(ThreadPool& pool) noexcept : pool_(&pool) {}

    // Any thread. A failure escaping `work` goes to the unobserved-failure handler.
    void Post(std::function<void()> work) { pool_->Post(std::move(work)); }

    // Whether the calling thread is a worker, that is, a thread of some pool.
    static bool IsWorkerThread() noexcept { return ThreadPool::IsPoolThread(); }

private:
    ThreadPool* pool_;
};

}  // namespace Platform
