// The general asynchronous HTTP client: sends a request and delivers the response once all of it has arrived.
#pragma once

#include <stop_token>

#include "platform/net/HttpMessages.h"
#include "platform/tasks/Task.h"

namespace Platform {

class NetRuntime;

// A cheap handle over the process-wide transfer engine; copies share everything.
class HttpClient {
public:
    HttpClient();

    // The process-wide client.
    static HttpClient& Shared();

    // Completes on a worker-pool thread with the response, whatever its status. Fails with HttpRequestError
    // when no answer came (refused, unresolvable, out of time), with std::invalid_argument before anything
    // is sent when the method or a header would corrupt the request, and ends canceled
    // (OperationCanceledException) once `cancellationToken` is stopped.
    Task<HttpResponse> SendAsync(HttpRequest request, std::stop_token cancellationToken = {});

private:
    NetRuntime* runtime_;
};

}  // namespace Platform
