#include "platform/net/RequestBodyFeed.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Platform::Detail {

namespace {
// One read of the source; a few of them fill the buffer, so that the transfer rarely finds it empty.
constexpr std::size_t kReadSize = std::size_t{64} * 1024;
}  // namespace

// A ring buffer with one writer (the reader thread) and one taker (the transfer thread). Each side works in its
// own part of the ring without the lock; the lock guards only the counts and flags.
struct RequestBodyFeed::State {
    State(std::shared_ptr<HttpBodySource> source, std::function<void()> onReady, std::size_t capacity)
        : source(std::move(source)), onReady(std::move(onReady)), ring(std::max<std::size_t>(capacity, 1)) {}

    std::shared_ptr<HttpBodySource> source;  // the reader thread's own
    const std::function<void()> onReady;
    std::vector<char> ring;

    mutable std::mutex mutex;
    std::condition_variable roomMade;
    std::size_t head = 0;   // where the unread bytes start
    std::size_t count = 0;  // how many there are
    bool ended = false;
    bool closed = false;
    bool takerWaits = false;   // TakeInto found nothing; onReady is owed
    bool readerWaits = false;  // the ring is full; the reader waits for room
    std::exception_ptr error;

    // Under the lock.
    void TellTaker() {
        if (takerWaits && !closed) {
            takerWaits = false;
            onReady();
        }
    }

    void Run() {
        for (;;) {
            std::size_t start = 0;
            std::size_t room = 0;
            {
                std::unique_lock lock(mutex);
                if (!closed && count == ring.size()) {
                    readerWaits = true;
                    roomMade.wait(lock, [&] { return closed || count < ring.size(); });
                    readerWaits = false;
                }
                if (closed) break;
                start = (head + count) % ring.size();
                room = std::min({ring.size() - count, ring.size() - start, kReadSize});
            }
            std::size_t got = 0;
            std::exception_ptr failure;
            try {
                got = source->Read(ring.data() + start, room);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard lock(mutex);
            if (closed) break;
            if (failure) {
                error = std::move(failure);
            } else if (got == 0) {
                ended = true;
            } else {
                count += std::min(got, room);
            }
            TellTaker();
            if (error || ended) break;
        }
        source.reset();  // on this thread: a source may take its time to close
    }
};

RequestBodyFeed::RequestBodyFeed(std::shared_ptr<HttpBodySource> source, std::function<void()> onReady,
                                 std::size_t capacity)
    : state_(std::make_shared<State>(std::move(source), std::move(onReady), capacity)) {
    // Detached: a source blocked in a read cannot be interrupted, and nobody should wait for it. The thread
    // owns the state, so it may outlive the transfer; once closed, it touches nothing else.
    std::thread([state = state_] { state->Run(); }).detach();
}

RequestBodyFeed::~RequestBodyFeed() { Close(); }

RequestBodyFeed& RequestBodyFeed::operator=(RequestBodyFeed&& other) noexcept {
    if (this != &other) {
        Close();
        state_ = std::move(other.state_);
    }
    return *this;
}

RequestBodyFeed::Take RequestBodyFeed::TakeInto(char* buffer, std::size_t size) {
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    if (state.count == 0) {
        if (state.error) return {Taken::Failed};
        if (state.ended) return {Taken::End};
        state.takerWaits = true;
        return {Taken::Empty};
    }
    const std::size_t total = std::min(size, state.count);
    const std::size_t head = state.head;
    lock.unlock();  // the reader never writes into the unread part
    const std::size_t first = std::min(total, state.ring.size() - head);
    std::memcpy(buffer, state.ring.data() + head, first);
    std::memcpy(buffer + first, state.ring.data(), total - first);
    lock.lock();
    state.head = (head + total) % state.ring.size();
    state.count -= total;
    const bool wake = state.readerWaits;
    lock.unlock();
    if (wake) state.roomMade.notify_one();
    return {Taken::Bytes, total};
}

std::exception_ptr RequestBodyFeed::Error() {
    std::lock_guard lock(state_->mutex);
    // Moved out, so that the source's thread holds no second reference to what the caller rethrows.
    return std::exchange(state_->error, nullptr);
}

void RequestBodyFeed::Close() noexcept {
    if (!state_) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->roomMade.notify_one();
}

}  // namespace Platform::Detail
