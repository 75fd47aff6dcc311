// The HTTP transfer machinery under every client: one libcurl multi handle, driven by one thread at a time (the
// transfer thread, or a thread waiting in SyncWait for its own transfers, which then does nothing else), which
// reports each transfer's progress to a handler.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/net/HttpMessages.h"

namespace Platform {

using TransferId = std::uint64_t;

// The final response's status line and headers, complete before any of its body.
struct ResponseHead {
    int status = 0;
    std::string statusLine;  // as received, without the line end, e.g. "HTTP/1.1 404 Not Found"
    std::string reasonPhrase;
    HttpHeaders headers;
};

enum class TransferOutcome {
    Completed,  // a whole response arrived, whatever its status
    Failed,     // no (complete) answer: refused, unresolvable, broken off
    TimedOut,
    Canceled,  // through the stop token, or because the engine shut down
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Completed;
    std::string errorText;  // for a failure: curl's text, or ours naming the host for a time-out; empty on completion
    std::exception_ptr error = nullptr;  // what the request's body source threw, when that failed the transfer
};

struct TransferOptions {
    // Whether the request's time limit ends when the final response's head has arrived (a response read as a
    // stream) rather than with the whole transfer.
    bool timeoutEndsAtHead = false;
    // A body held in memory: a final response announcing more is refused at its head, and one that grows past
    // it fails at once, both as Failed with BodyTooLargeText.
    std::optional<std::uint64_t> maxBodyBytes;
};

// The error text of a body over its cap.
std::string BodyTooLargeText(std::uint64_t maxBytes);

// The length a Content-Length header announces, when it holds a number.
std::optional<std::uint64_t> ContentLengthOf(const HttpHeaders& headers);

enum class BodyAction { Continue, Pause };

// Receives one transfer's events, in order: OnHead at most once (always before OnDone on completion), OnBody
// for each piece of the body, then OnDone exactly once. All run on the thread that drives the transfers, so they
// must be quick and must never block or run user code; they hand results on (posted, never resumed inline).
class TransferHandler {
public:
    virtual ~TransferHandler() = default;

    virtual void OnHead(ResponseHead head) = 0;
    // Pause leaves `chunk` unconsumed: the same bytes, perhaps with more after them, are offered again once
    // TransferEngine::ResumeBody is called. This is how a slow reader holds the peer back.
    virtual BodyAction OnBody(std::string_view chunk) = 0;
    virtual void OnDone(TransferResult result) = 0;

    // Names this handler's transfer; set before any event arrives.
    TransferId Id() const noexcept { return id_; }

private:
    friend class TransferEngine;
    TransferId id_ = 0;
};

class TransferEngine {
public:
    TransferEngine();
    // Ends transfers still in flight as canceled (their handlers are told), then stops the transfer thread.
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    // Any thread. Queues the transfer and returns at once. Throws std::invalid_argument for a method or
    // header that would corrupt the request (nothing is sent) and std::logic_error after shutdown. A stop
    // request on `cancellation` ends the transfer promptly, even while the peer is silent. The request's time
    // limits, when set, end it as TimedOut with a text that names the host.
    //
    // Sends only the headers the request names, besides Host and what its body needs (Content-Length or
    // Transfer-Encoding): no Accept, no Expect, no form Content-Type. Redirects are followed (up to 32), and
    // Authorization and AccessKey are not sent on to another origin. A redirect that is not followed fails the
    // transfer with a text naming it: one more than 32, one to a scheme other than http and https, one from
    // https to http, and a 307 or 308 that would send the request's body to another origin (or send a produced
    // body a second time).
    void Start(HttpRequest request, std::shared_ptr<TransferHandler> handler, std::stop_token cancellation = {},
               TransferOptions options = {});

    // Any thread. Lets a transfer whose handler paused its body go on; does nothing for a finished one.
    void ResumeBody(TransferId id);

    // Any thread. Ends the transfer as Canceled and frees its connection; does nothing for a finished one.
    void Cancel(TransferId id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Platform
