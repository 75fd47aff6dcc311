/*
 * PostForm checks its thread, builds the request and starts Send, which awaits the reply and then
 * posts one closure back to the frame loop. That closure picks the callback, so a transport
 * failure, a 2xx status and other statuses end in different ones.
 */
#include "cms/content/FormPost.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/net/HttpClient.h"
#include "platform/tasks/FrameDispatcher.h"

namespace Flickvane::CMS {

namespace {

// Takes its request and callbacks by value because PostForm returns while the reply may still be
// outstanding; the coroutine owns them until it posts the closure.
Platform::Task<> Send(Platform::FrameDispatcher* loop, Platform::HttpRequest request, FormPostCallbacks callbacks) {
    std::optional<Platform::HttpResponse> response;
    std::string failure;
    try {
        response = co_await Platform::HttpClient::Shared().SendAsync(std::move(request));
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "The request failed.";
    }
    // Resumed on a worker thread: the callbacks belong to the main thread.
    // When the loop has ended, nobody waits any more.
    Platform::FrameDispatcher::PostIfRunning(
        loop, [response = std::move(response), failure = std::move(failure), callbacks = std::move(callbacks)] {
            // An empty response means the send threw, so this test comes before the status is
            // read. Status 204 goes to success, 404 to error.
            if (!response) {
                callbacks.networkError(failure);
            } else if (response->status >= 200 && response->status < 300) {
                callbacks.success(response->body);
            } else {
                callbacks.error(response->status, response->body);
            }
        });
}

}  // namespace

void PostForm(std::string url, std::string body, std::string contentType, FormPostCallbacks callbacks) {
    Platform::FrameDispatcher* loop = Platform::FrameDispatcher::Main();
    if (loop == nullptr || !loop->IsMainThread())
        throw std::logic_error("A form POST is sent from the main thread of a running frame loop.");
    Platform::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = {{"Content-Type", std::move(contentType)}};
    request.body = std::move(body);
    Platform::FireAndForget(Send(loop, std::move(request), std::move(callbacks)), "Form POST");
}

}  // namespace Flickvane::CMS
