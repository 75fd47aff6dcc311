// The content operation procedure behind every operation of FlickvaneZavuzodClient; included only by the
// client's own source files, which instantiate it for their result types.
#pragma once

#include <utility>

#include "cms/content/FlickvaneZavuzodClient.h"

namespace FlickvaneZavuzod::Detail {

HeaderMap MapHeaders(const Platform::HttpResponse& response);
Platform::HttpRequest BuildHttpRequest(const ContentRequest& request, const std::optional<std::string>& baseUrl);
// The error of a status that is not the success: a declared one (plain) or any other (unexpected).
ApiException StatusError(const StatusCase* declared, const Platform::HttpResponse& response, HeaderMap headers);

}  // namespace FlickvaneZavuzod::Detail

namespace FlickvaneZavuzod {

template <class T>
Task<T> FlickvaneZavuzodClient::Send(ContentRequest request, StatusTable table, std::stop_token cancellationToken) {
    if (request.Error()) std::rethrow_exception(request.Error());
    std::shared_ptr<Platform::ApiHttpClient> httpClient = _httpClient;
    Task<Platform::HttpResponse> sending =
        httpClient->SendAsync(Detail::BuildHttpRequest(request, _baseUrl), cancellationToken);
    Platform::HttpResponse response = co_await sending;
    HeaderMap headers = Detail::MapHeaders(response);
    const StatusCase* match = table.Find(response.status);
    if (match == nullptr || match->outcome != StatusOutcome::Success)
        throw Detail::StatusError(match, response, std::move(headers));
    if constexpr (std::is_void_v<T>) {
        co_return;
    } else {
        TypedTarget<T> target;
        Task<std::string> reading = ReadObjectResponseAsync(response, headers, target, cancellationToken);
        std::string text = co_await reading;
        if (!target.object)
            throw ApiException("Response was null which was not expected.", response.status, std::move(text),
                               std::move(headers), nullptr);
        co_return std::move(*target.object);
    }
}

}  // namespace FlickvaneZavuzod
