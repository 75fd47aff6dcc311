// The blocking web request, for pool threads and tools: waits on the calling thread for the status and headers,
// then hands out the response body as a stream read on that thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/net/HttpMessages.h"

namespace Platform {

// An answer with a status of 400 or more. Its body is not read; the transfer is ended when this is thrown.
class WebRequestError : public std::runtime_error {
public:
    WebRequestError(int status, std::string reasonPhrase, HttpHeaders headers);

    int status;
    std::string reasonPhrase;
    HttpHeaders headers;
};

// The answer of a WebRequest, available once its status and headers are in. Its body arrives through a bounded
// pipe: the transfer thread fills it and holds the peer back while it is full, so a slow reader neither stalls
// other transfers nor makes the body pile up in memory. Closing or destroying it before the body's end cancels
// the transfer.
class WebResponse {
public:
    WebResponse(WebResponse&&) noexcept;
    WebResponse& operator=(WebResponse&&) noexcept;
    ~WebResponse();

    int Status() const noexcept;
    const std::string& ReasonPhrase() const noexcept;
    const HttpHeaders& Headers() const noexcept;  // names as received, in order, duplicates kept
    // The first value of header `name`, compared without case, or null.
    std::optional<std::string> Header(std::string_view name) const;

    // Blocks until some of the body is there, then copies up to `size` bytes of it into `buffer`; 0 once the
    // body has ended. Throws HttpRequestError when the transfer broke off or no byte came within the request's
    // readTimeout (the transfer is then ended), OperationCanceledException when it was aborted, and
    // std::logic_error after Close.
    std::size_t Read(char* buffer, std::size_t size);
    // The rest of the body, which must all arrive within the request's timeout after the headers (a reply
    // that drips ends too). Read's errors, and HttpRequestError (the transfer ended) for a body over the
    // request's maxBodyBytes, at the headers when it announces its length.
    std::string ReadToEnd();

    // Idempotent. Ends the transfer if the body has not all arrived, and drops what the pipe holds.
    void Close() noexcept;

    // Diagnostics: the most body bytes the pipe has held at once.
    std::size_t PeakBufferedBytes() const noexcept;

private:
    friend class WebRequest;
    struct State;
    std::size_t ReadBefore(char* buffer, std::size_t size, std::optional<std::chrono::steady_clock::time_point> until);
    explicit WebResponse(std::shared_ptr<State> state) noexcept;
    std::shared_ptr<State> state_;
};

class WebRequest {
public:
    explicit WebRequest(std::string url);

    std::string url;
    std::string method = "GET";
    std::optional<std::string> contentType;  // sent as Content-Type, in place of any in `headers`
    HttpHeaders headers;
    // Read to its end by GetResponse, on the calling thread, before anything is sent; the caller keeps it
    // alive until then. Null: no body.
    std::istream* requestBody = nullptr;
    // How long GetResponse waits for the status and headers, and then how long the rest of a reply read by
    // ReadToEnd may take; null waits as long as the transfer lasts.
    std::optional<std::chrono::milliseconds> timeout = std::chrono::seconds(100);
    // How long one Read of the response body waits for bytes; null waits as long as the transfer lasts.
    std::optional<std::chrono::milliseconds> readTimeout = std::chrono::seconds(100);
    // The response pipe's capacity in bytes. A single chunk of the body larger than this is still taken whole
    // when the pipe is empty.
    std::size_t bodyBufferSize = std::size_t{256} * 1024;
    // The largest body ReadToEnd gathers.
    std::uint64_t maxBodyBytes = std::uint64_t{256} << 20;

    // Sends the request and blocks until the status and headers are in. Call once. Throws WebRequestError for a
    // status of 400 or more, HttpRequestError when no answer came (refused, unresolvable, out of time),
    // std::invalid_argument before sending for a method or header that would corrupt the request, and
    // OperationCanceledException after Abort.
    WebResponse GetResponse();

    // Any thread: ends the transfer, whether GetResponse is still waiting or the body is being read.
    void Abort() noexcept;

private:
    std::stop_source stop_;
    bool sent_ = false;
};

}  // namespace Platform
