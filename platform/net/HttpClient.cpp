#include "platform/net/HttpClient.h"

#include <memory>
#include <string_view>

#include "platform/net/NetRuntime.h"
#include "platform/tasks/TaskCompletionSource.h"

namespace Platform {

namespace {

// Gathers the whole response on the transfer thread, then completes the request's task on a worker.
class BufferedReceiver final : public TransferHandler {
public:
    explicit BufferedReceiver(WorkerPool& workers) : workers_(workers) {}

    const TaskCompletionSource<HttpResponse>& Source() const noexcept { return done_; }

    void OnHead(ResponseHead head) override {
        response_.status = head.status;
        response_.reasonPhrase = std::move(head.reasonPhrase);
        response_.headers = std::move(head.headers);
    }

    BodyAction OnBody(std::string_view chunk) override {
        response_.body.append(chunk);
        return BodyAction::Continue;
    }

    void OnDone(TransferResult result) override {
        workers_.Post([done = done_, response = std::move(response_), result = std::move(result)]() mutable {
            Complete(done, std::move(response), result);
        });
    }

private:
    static void Complete(const TaskCompletionSource<HttpResponse>& done, HttpResponse response,
                         const TransferResult& result) {
        switch (result.outcome) {
            case TransferOutcome::Completed:
                done.TrySetResult(std::move(response));
                return;
            case TransferOutcome::TimedOut:
                done.TrySetException(
                    std::make_exception_ptr(HttpRequestError(HttpRequestError::Kind::Timeout, result.errorText)));
                return;
            case TransferOutcome::Failed:
                done.TrySetException(
                    std::make_exception_ptr(HttpRequestError(HttpRequestError::Kind::Other, result.errorText)));
                return;
            case TransferOutcome::Canceled:
                done.TrySetCanceled();
                return;
        }
    }

    WorkerPool& workers_;
    TaskCompletionSource<HttpResponse> done_;
    HttpResponse response_;
};

}  // namespace

HttpClient::HttpClient() : runtime_(&NetRuntime::Instance()) {}

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

Task<HttpResponse> HttpClient::SendAsync(HttpRequest request, std::stop_token cancellationToken) {
    if (cancellationToken.stop_requested()) throw OperationCanceledException();
    auto receiver = std::make_shared<BufferedReceiver>(runtime_->Workers());
    const TaskCompletionSource<HttpResponse> done = receiver->Source();
    runtime_->Engine().Start(std::move(request), std::move(receiver), std::move(cancellationToken));
    // Awaited only once the transfer is under way: a wait begun before a refused start would never end.
    Task<HttpResponse> response = done.GetTask();
    co_return co_await response;
}

}  // namespace Platform
