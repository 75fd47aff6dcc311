// A small fixed set of threads that run posted work: the pool that code switches to for blocking work, and that
// HTTP completions hop onto before they resume an awaiting coroutine.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

class ThreadPool {
public:
    explicit ThreadPool(std::size_t threadCount);
    // Runs everything already posted (and whatever that posts), then joins the threads.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process-wide pool, created on first use with a few threads and joined at process exit.
    static ThreadPool& Shared();

    // Any thread. A failure escaping `work` goes to the unobserved-failure handler.
    void Post(std::function<void()> work);

    // Whether the calling thread is a thread of some pool.
    static bool IsPoolThread() noexcept;

    std::size_t ThreadCount() const noexcept { return threads_.size(); }

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    int sleeping_ = 0;  // threads waiting on `changed_`
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace Platform
