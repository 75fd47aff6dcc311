#include "platform/net/HttpClient.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/net/NetRuntime.h"
#include "platform/tasks/Executor.h"

namespace Platform {

namespace {

// Room past the end of a body gathered whole: a parser that reads ahead in blocks parses it in place.
constexpr std::size_t kSpareBytes = 64;

// Moves the body source's error out, so that its reference count is only ever touched by one thread at a time.
std::exception_ptr ErrorOf(TransferResult& result) {
    switch (result.outcome) {
        case TransferOutcome::Completed:
            return std::make_exception_ptr(
                HttpRequestError(HttpRequestError::Kind::Other, "The server sent no response."));
        case TransferOutcome::TimedOut:
            return std::make_exception_ptr(HttpRequestError(HttpRequestError::Kind::Timeout, result.errorText));
        case TransferOutcome::Failed:
            if (result.error) return std::exchange(result.error, nullptr);
            return std::make_exception_ptr(HttpRequestError(HttpRequestError::Kind::Other, result.errorText));
        case TransferOutcome::Canceled:
            break;
    }
    return std::make_exception_ptr(OperationCanceledException());
}

// Gathers the whole response on the transfer thread, then hands it, moved, to the awaiting code's context.
class BufferedReceiver final : public TransferHandler {
public:
    // A HEAD's length announces no body; any other within `maxBytes` (the engine refuses more) is reserved.
    BufferedReceiver(bool headRequest, std::uint64_t maxBytes) : reserveUpTo_(headRequest ? 0 : maxBytes) {}

    Detail::PostedCompletion<HttpResponse>& Completion() noexcept { return done_; }

    void OnHead(ResponseHead head) override {
        response_.status = head.status;
        response_.reasonPhrase = std::move(head.reasonPhrase);
        response_.headers = std::move(head.headers);
        if (const auto length = ContentLengthOf(response_.headers); length && *length <= reserveUpTo_)
            response_.body.reserve(static_cast<std::size_t>(*length));
    }

    BodyAction OnBody(std::string_view chunk) override {
        response_.body.append(chunk);
        return BodyAction::Continue;
    }

    void OnDone(TransferResult result) override {
        if (result.outcome == TransferOutcome::Completed) {
            done_.SetValue(std::move(response_));
        } else {
            done_.SetException(ErrorOf(result));
        }
    }

private:
    Detail::PostedCompletion<HttpResponse> done_;
    HttpResponse response_;
    std::uint64_t reserveUpTo_;
};

}  // namespace

// The pipe between the transfer thread (the TransferHandler side) and the stream's reader.
struct HttpBodyStream::Pipe final : TransferHandler, std::enable_shared_from_this<HttpBodyStream::Pipe> {
    Pipe(TransferEngine& engine, std::size_t capacity, std::uint64_t maxWholeBytes)
        : engine(engine), capacity(std::max<std::size_t>(capacity, 1)), maxWholeBytes(maxWholeBytes) {}

    TransferEngine& engine;
    const std::size_t capacity;
    const std::uint64_t maxWholeBytes;  // the cap on a body read to its end
    Detail::PostedCompletion<HttpStreamedResponse> head;

    std::mutex mutex;
    std::condition_variable changed;
    bool headDelivered = false;
    std::string buffer;
    std::size_t readPos = 0;  // the unread bytes are buffer[readPos..]
    bool paused = false;
    std::size_t pausedSize = 0;  // the chunk curl offers again on resumption
    bool done = false;
    TransferResult result;
    bool closed = false;                            // the stream is gone, or its reader stopped
    std::size_t expected = std::size_t{16} * 1024;  // what the first buffer is sized for
    std::optional<std::uint64_t> announced;
    // Once a reader wants the whole body, it gathers in `buffer` unbounded by the pipe's capacity (up to
    // maxWholeBytes), and the reader is woken only at its end: the bytes are held once, copied once.
    bool collecting = false;
    bool tooLarge = false;
    std::size_t peak = 0;
    std::shared_ptr<Detail::PostedCompletion<void>> asyncWaiter;
    // Who waits: a Read takes any byte, a whole-body reader only a good share of the pipe (fewer wake-ups).
    int waitingForAny = 0;
    bool waitingForAll = false;

    std::size_t Unread() const noexcept { return buffer.size() - readPos; }

    bool ReaderWantsWaking() const noexcept { return waitingForAny > 0 || (waitingForAll && Unread() >= capacity / 2); }

    void OnHead(ResponseHead received) override {
        {
            std::lock_guard lock(mutex);
            headDelivered = true;
            announced = ContentLengthOf(received.headers);
            if (announced) expected = static_cast<std::size_t>(std::min<std::uint64_t>(*announced, capacity));
        }
        HttpStreamedResponse response;
        response.status = received.status;
        response.reasonPhrase = std::move(received.reasonPhrase);
        response.headers = std::move(received.headers);
        response.body = std::make_unique<HttpBodyStream>(shared_from_this());
        head.SetValue(std::move(response));
    }

    BodyAction OnBody(std::string_view chunk) override {
        std::shared_ptr<Detail::PostedCompletion<void>> waiter;
        bool wake = false;
        {
            std::unique_lock lock(mutex);
            if (closed) return BodyAction::Continue;  // nobody reads any more; the cancel is on its way
            const std::size_t unread = Unread();
            if (collecting) {
                if (chunk.size() > maxWholeBytes - unread) {
                    tooLarge = true;
                    std::string().swap(buffer);
                    readPos = 0;
                    throw std::length_error("body over the cap");  // ends the transfer at once
                }
                buffer.append(chunk);
                peak = std::max(peak, Unread());
                return BodyAction::Continue;
            }
            if (unread > 0 && unread + chunk.size() > capacity) {
                paused = true;
                pausedSize = chunk.size();
                lock.unlock();
                changed.notify_all();
                return BodyAction::Pause;
            }
            if (readPos > 0 && readPos >= unread) {  // compacting only then keeps the copying linear
                buffer.erase(0, readPos);
                readPos = 0;
            }
            if (buffer.empty() && buffer.capacity() < expected) buffer.reserve(expected);
            buffer.append(chunk);
            peak = std::max(peak, Unread());
            waiter = std::move(asyncWaiter);
            wake = ReaderWantsWaking();
        }
        if (wake) changed.notify_all();
        if (waiter) waiter->SetValue(true);
        return BodyAction::Continue;
    }

    void OnDone(TransferResult outcome) override {
        std::shared_ptr<Detail::PostedCompletion<void>> waiter;
        bool delivered = false;
        {
            std::lock_guard lock(mutex);
            done = true;
            paused = false;
            delivered = headDelivered;
            if (!delivered) {
                head.SetException(ErrorOf(outcome));
                return;
            }
            result = std::move(outcome);
            waiter = std::move(asyncWaiter);
        }
        changed.notify_all();
        if (waiter) waiter->SetValue(true);
    }

    // Under the lock: ends the transfer for a reader that gives up.
    void Close(std::unique_lock<std::mutex>& lock) {
        if (closed) return;
        closed = true;
        const bool cancel = !done;
        std::string().swap(buffer);
        readPos = 0;
        lock.unlock();
        changed.notify_all();
        if (cancel) engine.Cancel(Id());
        lock.lock();
    }

    // Under the lock, with data there: takes up to `size` bytes; resumes the peer once the pipe has room.
    std::size_t Take(std::unique_lock<std::mutex>& lock, char* into, std::size_t size) {
        const std::size_t count = std::min(size, Unread());
        std::memcpy(into, buffer.data() + readPos, count);
        readPos += count;
        AfterTake(lock);
        return count;
    }

    // Under the lock: moves everything unread onto the end of `into`.
    void TakeAll(std::unique_lock<std::mutex>& lock, std::string& into) {
        if (into.empty() && readPos == 0) {
            into.swap(buffer);
            buffer.clear();
        } else {
            into.append(buffer, readPos);
        }
        readPos = buffer.size();
        AfterTake(lock);
    }

    void AfterTake(std::unique_lock<std::mutex>& lock) {
        const std::size_t left = Unread();
        if (left == 0) {
            buffer.clear();
            readPos = 0;
        }
        // Waiting for half the pipe to drain keeps a steady stream from pausing and resuming at every read.
        if (paused && (left == 0 || left + pausedSize <= capacity / 2)) {
            paused = false;
            lock.unlock();
            engine.ResumeBody(Id());
            lock.lock();
        }
    }

    // Under the lock: the reader wants the whole body. Refuses one announced over the cap before reading it.
    void StartCollecting(std::unique_lock<std::mutex>& lock) {
        if (collecting) return;
        collecting = true;
        if (announced && *announced > maxWholeBytes) {
            tooLarge = true;
            Close(lock);
            ThrowUnlessComplete();
        }
        const std::size_t wanted = announced ? static_cast<std::size_t>(*announced) : 0;
        if (readPos > 0) {
            buffer.erase(0, readPos);
            readPos = 0;
        }
        if (!done && buffer.capacity() < wanted + kSpareBytes) buffer.reserve(wanted + kSpareBytes);
        if (paused) {
            paused = false;
            lock.unlock();
            engine.ResumeBody(Id());
            lock.lock();
        }
    }

    // Under the lock, collecting, at the body's end: the whole body, or the error that ended it.
    std::string TakeWhole() {
        ThrowUnlessComplete();
        std::string whole;
        whole.swap(buffer);
        readPos = 0;
        return whole;
    }

    // Under the lock, at the body's end: returns normally for a whole body, throws otherwise.
    void ThrowUnlessComplete() {
        if (tooLarge) throw HttpRequestError(HttpRequestError::Kind::Other, BodyTooLargeText(maxWholeBytes));
        if (closed) throw OperationCanceledException();
        if (result.outcome != TransferOutcome::Completed) std::rethrow_exception(ErrorOf(result));
    }
};

namespace {
struct StopReading {
    HttpBodyStream::Pipe* pipe;
    void operator()() const noexcept {
        std::unique_lock lock(pipe->mutex);
        auto waiter = std::move(pipe->asyncWaiter);
        pipe->Close(lock);
        lock.unlock();
        if (waiter) waiter->SetValue(true);
    }
};
}  // namespace

HttpBodyStream::HttpBodyStream(std::shared_ptr<Pipe> pipe) noexcept : pipe_(std::move(pipe)) {}

HttpBodyStream::~HttpBodyStream() {
    std::unique_lock lock(pipe_->mutex);
    auto waiter = std::move(pipe_->asyncWaiter);
    pipe_->Close(lock);
    lock.unlock();
    if (waiter) waiter->SetValue(true);
}

std::size_t HttpBodyStream::Read(char* buffer, std::size_t size, std::stop_token stop) {
    Detail::BeforeBlocking();  // this thread drives nothing while it blocks here
    Pipe& pipe = *pipe_;
    std::stop_callback onStop(stop, StopReading{&pipe});
    std::unique_lock lock(pipe.mutex);
    ++pipe.waitingForAny;
    pipe.changed.wait(lock, [&] { return pipe.closed || pipe.Unread() > 0 || pipe.done; });
    --pipe.waitingForAny;
    if (pipe.closed) throw OperationCanceledException();
    if (pipe.Unread() == 0) {
        pipe.ThrowUnlessComplete();
        return 0;
    }
    if (size == 0) return 0;
    return pipe.Take(lock, buffer, size);
}

std::string HttpBodyStream::ReadToEnd(std::stop_token stop) {
    Detail::BeforeBlocking();  // this thread drives nothing while it blocks here
    Pipe& pipe = *pipe_;
    std::stop_callback onStop(stop, StopReading{&pipe});
    std::unique_lock lock(pipe.mutex);
    pipe.StartCollecting(lock);
    pipe.waitingForAll = true;
    pipe.changed.wait(lock, [&] { return pipe.closed || pipe.done; });
    pipe.waitingForAll = false;
    return pipe.TakeWhole();
}

Task<std::string> HttpBodyStream::ReadToEndAsync(std::stop_token stop) {
    const std::shared_ptr<Pipe> pipe = pipe_;
    std::stop_callback onStop(stop, StopReading{pipe.get()});
    std::shared_ptr<Detail::PostedCompletion<void>> wait;
    {
        std::unique_lock lock(pipe->mutex);
        pipe->StartCollecting(lock);
        if (!pipe->closed && !pipe->done) {
            wait = std::make_shared<Detail::PostedCompletion<void>>();
            pipe->asyncWaiter = wait;
        }
    }
    if (wait) co_await wait->Wait();
    std::unique_lock lock(pipe->mutex);
    co_return pipe->TakeWhole();
}

std::size_t HttpBodyStream::PeakBufferedBytes() const noexcept {
    std::lock_guard lock(pipe_->mutex);
    return pipe_->peak;
}

HttpClient::HttpClient() : runtime_(&NetRuntime::Instance()) {}

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

void HttpClient::ApplyLimits(HttpRequest& request) const {
    if (!request.timeout) request.timeout = Timeout;
    if (!request.connectTimeout) request.connectTimeout = ConnectTimeout;
    // Past the headers of a streamed body, the time limit goes on as the longest silence.
    if (!request.idleTimeout) request.idleTimeout = request.timeout;
}

Task<HttpResponse> HttpClient::SendAsync(HttpRequest request, std::stop_token cancellationToken) {
    if (cancellationToken.stop_requested()) throw OperationCanceledException();
    ApplyLimits(request);
    const auto receiver = std::make_shared<BufferedReceiver>(request.method == "HEAD", MaxBufferedBodyBytes);
    runtime_->Engine().Start(std::move(request), receiver, std::move(cancellationToken),
                             TransferOptions{.timeoutEndsAtHead = false, .maxBodyBytes = MaxBufferedBodyBytes});
    co_return co_await receiver->Completion().Wait();
}

Task<HttpStreamedResponse> HttpClient::SendHeadersAsync(HttpRequest request, std::stop_token cancellationToken) {
    if (cancellationToken.stop_requested()) throw OperationCanceledException();
    ApplyLimits(request);
    const auto pipe =
        std::make_shared<HttpBodyStream::Pipe>(runtime_->Engine(), StreamBufferSize, MaxBufferedBodyBytes);
    runtime_->Engine().Start(std::move(request), pipe, std::move(cancellationToken),
                             TransferOptions{.timeoutEndsAtHead = true, .maxBodyBytes = std::nullopt});
    co_return co_await pipe->head.Wait();
}

}  // namespace Platform
