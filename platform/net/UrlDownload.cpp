#include "platform/net/UrlDownload.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/net/NetRuntime.h"
#include "platform/tasks/FrameDispatcher.h"

namespace Platform {

// Gathers the download on the transfer thread and hands the outcome to the frame loop in one step.
class UrlDownload::Receiver final : public TransferHandler {
public:
    Receiver(std::shared_ptr<UrlDownload> download, std::optional<std::size_t> maxBytes)
        : download_(std::move(download)), maxBytes_(maxBytes) {}

    void OnHead(ResponseHead head) override {
        // A known length is reserved at once, so that a large body is never moved while it grows.
        if (const auto length = ContentLengthOf(head.headers); length && (!maxBytes_ || *length <= *maxBytes_))
            body_.reserve(static_cast<std::size_t>(*length));
        // Room behind a known length for a parser's padding (64 bytes, read past the end of its text), so that
        // a catalogue file is parsed in place rather than copied.
        if (body_.capacity() > 0) body_.reserve(body_.capacity() + 64);
        head_ = std::move(head);
    }

    BodyAction OnBody(std::string_view chunk) override {
        body_.insert(body_.end(), chunk.begin(), chunk.end());  // the engine holds it to the cap
        return BodyAction::Continue;
    }

    void OnDone(TransferResult result) override {
        // When the loop has ended, nobody is left to read the outcome.
        FrameDispatcher::PostIfRunning(download_->loop_,
                                       [download = download_, head = std::move(head_), body = std::move(body_),
                                        result = std::move(result)]() mutable {
                                           download->Finish(std::move(head), std::move(body), std::move(result));
                                       });
    }

private:
    std::shared_ptr<UrlDownload> download_;
    std::optional<ResponseHead> head_;
    std::vector<std::uint8_t> body_;
    std::optional<std::size_t> maxBytes_;
};

std::shared_ptr<UrlDownload> UrlDownload::Get(std::string url) {
    FrameDispatcher* loop = FrameDispatcher::Main();
    if (loop == nullptr || !loop->IsMainThread()) {
        throw std::logic_error("A URL download is created on the main thread of a running frame loop.");
    }
    return std::make_shared<UrlDownload>(Private{}, std::move(url), *loop);
}

UrlDownload::UrlDownload(Private, std::string url, FrameDispatcher& loop) : url_(std::move(url)), loop_(&loop) {}

Task<> UrlDownload::SendWebRequest() {
    if (started_) throw std::logic_error("A URL download is sent once.");
    started_ = true;
    Task<> completed = completed_.GetTask();
    HttpRequest request;
    request.url = url_;
    request.idleTimeout = idleTimeout_;
    // A loop that shuts down first aborts the transfer and ends the download at once, so that nothing waits
    // on it for ever, even while the transfer thread is held up (a name lookup is not interrupted).
    stopHook_ = loop_->AddStopHook([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->Abort();
            self->Finish(std::nullopt, {}, {TransferOutcome::Canceled, {}});
        }
    });
    try {
        TransferOptions options;
        if (maxBodyBytes_) options.maxBodyBytes = *maxBodyBytes_;
        NetRuntime::Instance().Engine().Start(std::move(request),
                                              std::make_shared<Receiver>(shared_from_this(), maxBodyBytes_),
                                              abort_.get_token(), options);
    } catch (const std::exception& error) {
        // Reported like any other failed download: on the frame loop, as an error text.
        loop_->Post([self = shared_from_this(), text = std::string(error.what())] {
            self->Finish(std::nullopt, {}, {TransferOutcome::Failed, text});
        });
    }
    return completed;
}

void UrlDownload::Abort() { abort_.request_stop(); }

void UrlDownload::Finish(std::optional<ResponseHead> head, std::vector<std::uint8_t> body, TransferResult result) {
    if (done_) return;  // ended by the loop's shutdown; the transfer's own outcome came later
    if (stopHook_) loop_->RemoveStopHook(*stopHook_);
    if (head) {
        responseCode_ = head->status;
        headers_ = std::move(head->headers);
    }
    switch (result.outcome) {
        case TransferOutcome::Completed:
            if (head && head->status >= 400) {
                error_ = head->reasonPhrase.empty() ? fmt::format("HTTP/1.1 {}", head->status) : head->statusLine;
            } else {
                data_ = std::move(body);
            }
            break;
        case TransferOutcome::Canceled:
            error_ = "Request aborted";
            break;
        case TransferOutcome::Failed:
        case TransferOutcome::TimedOut:
            error_ = std::move(result.errorText);
            break;
    }
    done_ = true;
    completed_.TrySetResult();
}

}  // namespace Platform
