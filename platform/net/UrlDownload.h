// The engine's simple URL download: a GET whose outcome (bytes, error text, headers) is read on the frame
// loop's thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/net/HttpMessages.h"
#include "platform/net/TransferEngine.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"

namespace Platform {

class FrameDispatcher;

class UrlDownload : public std::enable_shared_from_this<UrlDownload> {
    struct Private {
        explicit Private() = default;
    };

public:
    // On the main thread, while the frame loop runs: the download reports back to that loop, which must
    // keep running until the download is done.
    static std::shared_ptr<UrlDownload> Get(std::string url);

    UrlDownload(Private, std::string url, FrameDispatcher& loop);

    // Options, set before SendWebRequest. A body larger than `bytes` fails the download with a clear error,
    // at the headers when it announces its length, else as soon as it grows past the limit. Nothing happening
    // for `idle` (connecting included) fails it as timed out.
    void SetMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
    void SetIdleTimeout(std::chrono::milliseconds idle) { idleTimeout_ = idle; }

    // Begins the transfer; call once. The task completes on the frame loop, in the same posted step that
    // makes IsDone() true, once the download has finished, well or not. Download errors never throw; they
    // are read from Error().
    Task<> SendWebRequest();

    // Ends a running download, which then finishes with the error "Request aborted".
    void Abort();

    // The results, read on the main thread.
    const std::string& Url() const noexcept { return url_; }
    bool IsDone() const noexcept { return done_; }
    // Null on success. An error status gives its status line ("HTTP/1.1 404 Not Found"); no answer gives the
    // transport's text.
    const std::optional<std::string>& Error() const noexcept { return error_; }
    const std::vector<std::uint8_t>& Data() const noexcept { return data_; }  // empty on error
    // Hands the body over without copying it; Data() is empty afterwards.
    std::vector<std::uint8_t> TakeData() noexcept { return std::move(data_); }
    const HttpHeaders& ResponseHeaders() const noexcept { return headers_; }
    long ResponseCode() const noexcept { return responseCode_; }  // 0 when no answer came

private:
    class Receiver;

    void Finish(std::optional<ResponseHead> head, std::vector<std::uint8_t> body, TransferResult result);

    std::string url_;
    FrameDispatcher* loop_;
    bool started_ = false;
    bool done_ = false;
    std::optional<std::string> error_;
    std::vector<std::uint8_t> data_;
    HttpHeaders headers_;
    long responseCode_ = 0;
    TaskCompletionSource<> completed_;
    std::stop_source abort_;
    std::optional<std::size_t> maxBodyBytes_;
    std::optional<std::chrono::milliseconds> idleTimeout_;
    std::optional<std::uint64_t> stopHook_;
};

}  // namespace Platform
