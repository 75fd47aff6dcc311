/*
 * Sends an HTTP request through the shared transfer engine and blocks the caller until the headers
 * are in, then lets it pull the body at its own pace. GetResponse starts the transfer with a State
 * as its handler; the transfer thread fills that State's buffer and the reader empties it, both
 * under one mutex and woken through one condition variable. A full buffer pauses the transfer, and
 * a read that drains enough resumes it. Time-outs, Close and Abort all end the transfer through
 * the one stop source that request and response share.
 */
#include "platform/net/WebRequest.h"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/net/NetRuntime.h"
#include "platform/tasks/Executor.h"
#include "platform/tasks/Task.h"

namespace Platform {

namespace {

// Folds ASCII letters only, whatever the locale. The size check comes first because std::equal
// reads as many characters of b as a has.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

// Completed becomes an error here because ReadBefore returns 0 for it before asking; it arrives
// only from GetResponse, when the transfer ended without a head.
std::exception_ptr ErrorOf(const TransferResult& result) {
    switch (result.outcome) {
        case TransferOutcome::Completed:
            return std::make_exception_ptr(
                HttpRequestError(HttpRequestError::Kind::Other, "The server sent no response."));
        case TransferOutcome::TimedOut:
            return std::make_exception_ptr(HttpRequestError(HttpRequestError::Kind::Timeout, result.errorText));
        case TransferOutcome::Failed:
            return std::make_exception_ptr(HttpRequestError(HttpRequestError::Kind::Other, result.errorText));
        case TransferOutcome::Canceled:
            break;
    }
    return std::make_exception_ptr(OperationCanceledException());
}

std::string ReadWhole(std::istream& stream) {
    std::string body;
    char chunk[64 * 1024];
    // The last, short read sets the fail bit yet still delivers bytes, hence the gcount test:
    // 100,000 bytes come as 65,536, then 34,464, then 0, which ends the loop.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        body.append(chunk, static_cast<std::size_t>(stream.gcount()));
    }
    if (stream.bad()) throw std::runtime_error("The request body could not be read.");
    return body;
}

}  // namespace

WebRequestError::WebRequestError(int status, std::string reasonPhrase, HttpHeaders headers)
    : std::runtime_error(fmt::format("The remote server returned an error: ({}) {}.", status, reasonPhrase)),
      status(status),
      reasonPhrase(std::move(reasonPhrase)),
      headers(std::move(headers)) {}

// The pipe between the transfer thread (the TransferHandler side) and the reader.
struct WebResponse::State final : TransferHandler {
    State(TransferEngine& engine, std::stop_source stop, std::size_t capacity,
          std::optional<std::chrono::milliseconds> readTimeout, std::uint64_t maxBodyBytes)
        : engine(engine),
          stop(std::move(stop)),
          capacity(std::max<std::size_t>(capacity, 1)),
          readTimeout(readTimeout),
          maxBodyBytes(maxBodyBytes) {}

    TransferEngine& engine;
    // A copy shares its stop state with the request's stop_, so a stop requested here acts like
    // WebRequest::Abort.
    std::stop_source stop;
    const std::size_t capacity;
    const std::optional<std::chrono::milliseconds> readTimeout;
    const std::uint64_t maxBodyBytes;

    // Guards the mutable fields below, except replyDeadline, and head once GetResponse has
    // returned.
    std::mutex mutex;
    std::condition_variable changed;
    bool headArrived = false;
    ResponseHead head;  // set once, before GetResponse returns; read without the lock afterwards
    std::string buffer;
    std::size_t readPos = 0;  // the unread bytes are buffer[readPos..]
    bool paused = false;
    std::size_t pausedSize = 0;  // the chunk curl offers again on resumption
    bool done = false;
    TransferResult result;
    bool closed = false;
    std::size_t peak = 0;
    // Until when a reply read whole may take: set when the head arrives, read by the reader only.
    std::optional<std::chrono::steady_clock::time_point> replyDeadline;

    // The caller holds the mutex.
    std::size_t Unread() const noexcept { return buffer.size() - readPos; }

    void OnHead(ResponseHead received) override {
        {
            std::lock_guard lock(mutex);
            head = std::move(received);
            headArrived = true;
        }
        changed.notify_all();
    }

    BodyAction OnBody(std::string_view chunk) override {
        {
            std::lock_guard lock(mutex);
            if (closed) return BodyAction::Continue;  // nobody reads any more; the cancel is on its way
            const std::size_t unread = Unread();
            // With a capacity of 262,144, 250,000 unread bytes and a chunk of 16,384 make 266,384,
            // so the chunk is refused whole. An empty pipe takes a chunk of any size; otherwise
            // one larger than the capacity would be offered for ever.
            if (unread > 0 && unread + chunk.size() > capacity) {
                paused = true;
                pausedSize = chunk.size();
                return BodyAction::Pause;
            }
            // At this point the tail to be moved is no longer than the part dropped, so each byte
            // read pays for at most one byte moved.
            if (readPos > 0 && readPos >= unread) {  // compacting only then keeps the copying linear
                buffer.erase(0, readPos);
                readPos = 0;
            }
            buffer.append(chunk);
            peak = std::max(peak, Unread());
        }
        changed.notify_all();
        return BodyAction::Continue;
    }

    void OnDone(TransferResult outcome) override {
        {
            std::lock_guard lock(mutex);
            // The buffer is left alone: bytes that came before the end, even before a failure, can
            // still be read.
            done = true;
            paused = false;
            result = std::move(outcome);
        }
        changed.notify_all();
    }
};

WebResponse::WebResponse(std::shared_ptr<State> state) noexcept : state_(std::move(state)) {}
WebResponse::WebResponse(WebResponse&&) noexcept = default;
WebResponse& WebResponse::operator=(WebResponse&& other) noexcept {
    if (this != &other) {
        // Ends the old transfer before its state is let go, since the engine was given a share of
        // that state too.
        Close();
        state_ = std::move(other.state_);
    }
    return *this;
}
WebResponse::~WebResponse() { Close(); }

// These read head without the lock, as it no longer changes once the response is handed out. They
// keep working after Close, which leaves head in place.
int WebResponse::Status() const noexcept { return state_->head.status; }
const std::string& WebResponse::ReasonPhrase() const noexcept { return state_->head.reasonPhrase; }
const HttpHeaders& WebResponse::Headers() const noexcept { return state_->head.headers; }

std::optional<std::string> WebResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : state_->head.headers) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

std::size_t WebResponse::Read(char* buffer, std::size_t size) { return ReadBefore(buffer, size, std::nullopt); }

std::size_t WebResponse::ReadBefore(char* buffer, std::size_t size,
                                    std::optional<std::chrono::steady_clock::time_point> until) {
    if (!state_) throw std::logic_error("The response was closed.");
    if (size == 0) return 0;
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    const auto ready = [&] { return state.closed || state.Unread() > 0 || state.done; };
    if (state.readTimeout) {
        // The earlier end wins: with 30 s left of the reply's time and a read timeout of 100 s,
        // the wait lasts at most 30 s.
        const auto readEnd = std::chrono::steady_clock::now() + *state.readTimeout;
        if (!until || readEnd < *until) until = readEnd;
    }
    if (!until) {
        state.changed.wait(lock, ready);
    } else if (!state.changed.wait_until(lock, *until, ready)) {
        // request_stop runs registered stop callbacks on this thread, so the mutex is released
        // first; one that led back into the handler would block on it.
        lock.unlock();
        state.stop.request_stop();
        throw HttpRequestError(HttpRequestError::Kind::Timeout, "The operation timed out.");
    }
    if (state.closed) throw std::logic_error("The response was closed.");
    const std::size_t unread = state.Unread();
    // Nothing unread after the wait means the transfer is done, so a failure surfaces only after
    // the bytes before it were read.
    if (unread == 0) {
        if (state.result.outcome == TransferOutcome::Completed) return 0;
        std::rethrow_exception(ErrorOf(state.result));
    }
    const std::size_t count = std::min(size, unread);
    std::memcpy(buffer, state.buffer.data() + state.readPos, count);
    state.readPos += count;
    const std::size_t left = unread - count;
    if (left == 0) {
        state.buffer.clear();
        state.readPos = 0;
    }
    // Waiting for half the pipe to drain keeps a steady stream from pausing and resuming at every read.
    const bool resume = state.paused && (left == 0 || left + state.pausedSize <= state.capacity / 2);
    // With a capacity of 262,144 and a refused chunk of 16,384, reading resumes the transfer at
    // 114,688 bytes left or fewer. The empty case covers chunks larger than half the capacity,
    // which could never meet that limit. Clearing the flag under the lock gives one resume per
    // pause.
    if (resume) state.paused = false;
    lock.unlock();
    if (resume) state.engine.ResumeBody(state.Id());
    return count;
}

std::string WebResponse::ReadToEnd() {
    if (!state_) throw std::logic_error("The response was closed.");
    const std::uint64_t cap = state_->maxBodyBytes;
    // Ends the transfer first, then returns the exception for the caller to throw.
    const auto tooLarge = [&] {
        Close();
        return HttpRequestError(HttpRequestError::Kind::Other, BodyTooLargeText(cap));
    };
    std::string body;
    if (const auto announced = ContentLengthOf(state_->head.headers)) {
        // Checked before the reserve, so that an announced length over the cap never sets the size
        // of an allocation.
        if (*announced > cap) throw tooLarge();
        body.reserve(static_cast<std::size_t>(*announced));
    }
    char chunk[64 * 1024];
    for (;;) {
        const std::size_t count = ReadBefore(chunk, sizeof chunk, state_->replyDeadline);
        if (count == 0) return body;
        // Subtracting cannot wrap, as body never exceeds cap: with a cap of 10 and 8 bytes held, a
        // count of 3 is over the 2 left.
        if (count > cap - body.size()) throw tooLarge();
        body.append(chunk, count);
    }
}

void WebResponse::Close() noexcept {
    if (!state_) return;
    State& state = *state_;
    bool cancel = false;
    {
        std::lock_guard lock(state.mutex);
        if (state.closed) return;
        state.closed = true;
        cancel = !state.done;
        // Swapping with an empty string gives the memory back, which clear() need not do.
        std::string().swap(state.buffer);
        state.readPos = 0;
    }
    // Wakes a reader waiting on another thread, which then throws because the response is closed.
    state.changed.notify_all();
    if (cancel) state.stop.request_stop();
}

std::size_t WebResponse::PeakBufferedBytes() const noexcept {
    std::lock_guard lock(state_->mutex);
    return state_->peak;
}

WebRequest::WebRequest(std::string url) : url(std::move(url)) {}

void WebRequest::Abort() noexcept { stop_.request_stop(); }

WebResponse WebRequest::GetResponse() {
    if (sent_) throw std::logic_error("The web request was already sent.");
    // Set before anything below can throw, so a failed attempt cannot be repeated on the same
    // object either.
    sent_ = true;
    if (stop_.stop_requested()) throw OperationCanceledException();

    HttpRequest request;
    request.method = method;
    request.url = url;
    for (const auto& header : headers) {
        // A header of the same name is dropped when contentType is set, so that just one
        // Content-Type is sent.
        if (!(contentType && EqualsIgnoreCase(header.first, "Content-Type"))) request.headers.push_back(header);
    }
    if (contentType) request.headers.emplace_back("Content-Type", *contentType);
    if (requestBody != nullptr) request.body = ReadWhole(*requestBody);

    TransferEngine& engine = NetRuntime::Instance().Engine();
    auto state = std::make_shared<WebResponse::State>(engine, stop_, bodyBufferSize, readTimeout, maxBodyBytes);
    engine.Start(std::move(request), state, stop_.get_token());
    Detail::BeforeBlocking();  // this thread drives nothing while it blocks here
    // From here on, leaving by an exception closes the response and so cancels the transfer. It
    // must be declared before lock: locals are destroyed in reverse, so the mutex is free again
    // when the destructor's Close locks it.
    WebResponse response(state);

    std::unique_lock lock(state->mutex);
    const auto arrived = [&] { return state->headArrived || state->done; };
    if (timeout) {
        if (!state->changed.wait_for(lock, *timeout, arrived)) {
            // Close locks the same mutex, which is not recursive.
            lock.unlock();
            response.Close();
            throw HttpRequestError(HttpRequestError::Kind::Timeout, "The operation timed out.");
        }
    } else {
        state->changed.wait(lock, arrived);
    }
    if (!state->headArrived) std::rethrow_exception(ErrorOf(state->result));
    // The time starts afresh at the head: with 100 s, a head after 90 s still leaves ReadToEnd 100
    // s from now. Single calls of Read ignore this deadline.
    if (timeout) state->replyDeadline = std::chrono::steady_clock::now() + *timeout;
    lock.unlock();

    if (state->head.status >= 400) {
        // Close drops the body but not the head, from which the error is then built.
        response.Close();
        throw WebRequestError(state->head.status, state->head.reasonPhrase, state->head.headers);
    }
    return response;
}

}  // namespace Platform
