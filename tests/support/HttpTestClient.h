// Blocking requests through the real HTTP client, for tests that check what a loopback peer answers.
#pragma once

#include <string>
#include <utility>

#include "platform/net/HttpClient.h"
#include "platform/tasks/SyncWait.h"

namespace TestHttp {

inline Platform::HttpRequest Request(std::string url, std::string method = "GET") {
    Platform::HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    return request;
}

inline Platform::HttpResponse Send(Platform::HttpRequest request) {
    return Platform::SyncWait(Platform::HttpClient::Shared().SendAsync(std::move(request)));
}

}  // namespace TestHttp
