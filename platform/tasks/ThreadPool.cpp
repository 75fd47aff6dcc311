/*
 * Worker threads take work from one queue in the order it was posted and sleep on a condition
 * variable when there is none. The mutex guards the queue, the sleeper count and the stop flag,
 * but is not held while work runs, so work may post more. Stopping lets the queue drain before the
 * workers leave.
 */
#include "platform/tasks/ThreadPool.h"

#include <algorithm>

#include "platform/tasks/Task.h"

namespace Platform {

namespace {
thread_local bool tIsPoolThread = false;

// Enough for a blocking download or two beside the HTTP completions, without one thread per core.
std::size_t SharedThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    // Example: 0 (unknown) to 5 cores give 2 threads, 6 or 7 give 3, and 8 or more give 4.
    return std::clamp<std::size_t>(cores / 2, 2, 4);
}
}  // namespace

ThreadPool::ThreadPool(std::size_t threadCount) {
    threads_.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) threads_.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& thread : threads_) thread.join();
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool(SharedThreadCount());
    return pool;
}

void ThreadPool::Post(std::function<void()> work) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        // With no sleeper no signal is needed: a busy worker looks at the queue again before it
        // waits.
        wake = sleeping_ > 0;
    }
    if (wake) changed_.notify_one();
}

bool ThreadPool::IsPoolThread() noexcept { return tIsPoolThread; }

void ThreadPool::Work() {
    tIsPoolThread = true;
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            if (!stopping_ && queue_.empty()) {
                ++sleeping_;
                changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                --sleeping_;
            }
            if (queue_.empty()) return;  // stopping, and nothing left to run
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // An exception leaving a thread's function would end the process.
        try {
            work();
        } catch (...) {
            ReportUnobservedFailure("Work on the thread pool", std::current_exception());
        }
    }
}

}  // namespace Platform
