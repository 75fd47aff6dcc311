/*
 * Runs posted callables on a fixed set of threads. Post appends to a shared queue under the mutex
 * and wakes one thread, while each thread loops in Work, taking the oldest item first. Destruction
 * lets the queue drain before it joins the threads.
 */
#include "platform/net/WorkerPool.h"

#include "platform/tasks/Task.h"

namespace Platform {

namespace {
thread_local bool tIsWorker = false;
}

WorkerPool::WorkerPool(std::size_t threadCount) {
    threads_.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a thread about to sleep cannot miss the change and block the
        // join.
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    changed_.notify_one();
}

bool WorkerPool::IsWorkerThread() noexcept { return tIsWorker; }

void WorkerPool::Work() {
    tIsWorker = true;
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to run
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            // Called with the mutex released, so the work may itself call Post.
            work();
        } catch (...) {
            ReportUnobservedFailure("Work on the HTTP worker pool", std::current_exception());
        }
    }
}

}  // namespace Platform
