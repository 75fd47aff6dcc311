// The general asynchronous HTTP client: sends a request and delivers the response, either once all of it has
// arrived or at its headers with the body read as a stream.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "platform/net/HttpMessages.h"
#include "platform/tasks/Task.h"

namespace Platform {

class NetRuntime;

// The body of a response delivered at its headers: a bounded pipe that the transfer thread fills and the
// reader drains, the peer held back while it is full. Destroying it (or the response holding it) before the
// body's end ends the transfer and frees its connection. Reads block the calling thread, never the transfer
// thread. One reader at a time.
class HttpBodyStream {
public:
    struct Pipe;
    explicit HttpBodyStream(std::shared_ptr<Pipe> pipe) noexcept;
    ~HttpBodyStream();
    HttpBodyStream(const HttpBodyStream&) = delete;
    HttpBodyStream& operator=(const HttpBodyStream&) = delete;

    // Blocks until some of the body is there, then copies up to `size` bytes of it into `buffer`; 0 once the
    // body has ended. Throws HttpRequestError when the transfer broke off or the peer fell silent for the
    // client's time limit, and OperationCanceledException once `stop` is stopped (the transfer is then ended).
    std::size_t Read(char* buffer, std::size_t size, std::stop_token stop = {});
    // The rest of the body, with Read's errors, and HttpRequestError for a body over the client's
    // MaxBufferedBodyBytes. The text is gathered once, in place, with a little spare capacity past its end.
    std::string ReadToEnd(std::stop_token stop = {});
    // The same without blocking: waits for the body off the transfer thread and resumes in the caller's
    // context.
    Task<std::string> ReadToEndAsync(std::stop_token stop = {});

    // Diagnostics: the most body bytes the pipe has held at once.
    std::size_t PeakBufferedBytes() const noexcept;

private:
    std::shared_ptr<Pipe> pipe_;
};

struct HttpStreamedResponse {
    int status = 0;
    std::string reasonPhrase;
    HttpHeaders headers;                   // as received, in order, duplicates kept
    std::unique_ptr<HttpBodyStream> body;  // never null after a successful send
};

// A cheap handle over the process-wide transfer engine; copies share the engine and keep their own limits.
//
// Completions resume the awaiting code in its context: on the thread blocked in SyncWait, on the frame loop's
// main thread for app code, and on the worker pool when the awaiter has no context. Never on the transfer
// thread.
class HttpClient {
public:
    HttpClient();

    // The process-wide client. Set its limits before it is shared between threads.
    static HttpClient& Shared();

    // Completes with the whole response, whatever its status. Fails with HttpRequestError when no answer came
    // (refused, unresolvable, broken off) and with one of kind Timeout, naming the host, when the response was
    // not all there within the time limit; with std::invalid_argument before anything is sent when the method
    // or a header would corrupt the request; with what the request's body source threw; and ends canceled
    // (OperationCanceledException) once `cancellationToken` is stopped.
    Task<HttpResponse> SendAsync(HttpRequest request, std::stop_token cancellationToken = {});

    // Completes once the status and headers have arrived, with the body still to be read from the response's
    // stream; the time limit ends there. The same errors; stopping the token later also ends the body.
    Task<HttpStreamedResponse> SendHeadersAsync(HttpRequest request, std::stop_token cancellationToken = {});

    // Until the response is available (see the two sends); a request's own limit wins.
    std::chrono::milliseconds Timeout{std::chrono::seconds(100)};
    // Until the connection is made; a request's own limit wins.
    std::chrono::milliseconds ConnectTimeout{std::chrono::seconds(30)};
    // The stream's pipe capacity in bytes; a single chunk larger than this is still taken whole when the pipe
    // is empty.
    std::size_t StreamBufferSize = std::size_t{256} * 1024;
    // The largest body held in memory: SendAsync's, and a streamed body read to its end. One that announces
    // more is refused at its headers; one that grows past it fails at once (HttpRequestError).
    std::uint64_t MaxBufferedBodyBytes = std::uint64_t{256} << 20;

private:
    void ApplyLimits(HttpRequest& request) const;

    NetRuntime* runtime_;
};

}  // namespace Platform
