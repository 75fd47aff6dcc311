// The HTTP client callers inject into the CMS clients: the shared transfer engine plus default request headers (a
// bearer token) and a base address for relative request URIs. The CMS clients share it and never dispose of it.
#pragma once

#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>

#include "platform/net/HttpClient.h"
#include "platform/net/UriReference.h"
#include "platform/tasks/Task.h"

namespace Platform {

class ApiHttpClient {
public:
    virtual ~ApiHttpClient() = default;

    // Sent before the request's own headers, in this order.
    HttpHeaders DefaultRequestHeaders;
    // What a request URI that is not absolute is resolved against (RFC 3986 reference resolution); empty: such a
    // request fails before sending.
    std::string BaseAddress;

    // Replaces the default header `name` (exact name) or adds it.
    void SetDefaultHeader(const std::string& name, std::string value) {
        for (auto& [existing, current] : DefaultRequestHeaders) {
            if (existing == name) {
                current = std::move(value);
                return;
            }
        }
        DefaultRequestHeaders.emplace_back(name, std::move(value));
    }

    // The whole response, as HttpClient::SendAsync delivers it, whose errors it passes on.
    virtual Task<HttpResponse> SendAsync(HttpRequest request, std::stop_token cancellationToken = {}) {
        if (!Prepare(request))
            return FromException<HttpResponse>(std::make_exception_ptr(std::invalid_argument(kNoBaseAddress)));
        return HttpClient::Shared().SendAsync(std::move(request), std::move(cancellationToken));
    }

    // The response at its headers, the body as a stream, as HttpClient::SendHeadersAsync delivers it.
    virtual Task<HttpStreamedResponse> SendHeadersAsync(HttpRequest request, std::stop_token cancellationToken = {}) {
        if (!Prepare(request))
            return FromException<HttpStreamedResponse>(std::make_exception_ptr(std::invalid_argument(kNoBaseAddress)));
        return HttpClient::Shared().SendHeadersAsync(std::move(request), std::move(cancellationToken));
    }

    static bool IsAbsolute(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

private:
    static constexpr const char* kNoBaseAddress =
        "The request URI is relative and the HTTP client has no base address.";

    // Applies the base address and the default headers; false for a relative URI without a base address.
    bool Prepare(HttpRequest& request) const {
        if (!IsAbsolute(request.url)) {
            if (BaseAddress.empty()) return false;
            request.url = ResolveReference(BaseAddress, request.url);
        }
        if (!DefaultRequestHeaders.empty())
            request.headers.insert(request.headers.begin(), DefaultRequestHeaders.begin(), DefaultRequestHeaders.end());
        return true;
    }
};

}  // namespace Platform
