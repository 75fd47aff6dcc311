// A few threads that take finished transfers off the transfer thread and resume the code awaiting them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

class WorkerPool {
public:
    explicit WorkerPool(std::size_t threadCount);
    // Runs everything already posted (and whatever that posts), then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Any thread. A failure escaping `work` goes to the unobserved-failure handler.
    void Post(std::function<void()> work);

    // Whether the calling thread is a worker of some pool.
    static bool IsWorkerThread() noexcept;

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace Platform
