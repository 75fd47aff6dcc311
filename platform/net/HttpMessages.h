// The values that cross the HTTP layer: a request to send, the answer that came back, and the error for a
// request that got no answer at all.
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;  // sent in this order; an empty value is sent as an empty header
    std::string body;
    std::optional<std::chrono::milliseconds> timeout;  // for the whole transfer
    // Ends the transfer as timed out once less than a byte a second has arrived for this long (a peer that
    // accepted the request and went silent); whole seconds, at least 1.
    std::optional<std::chrono::seconds> idleTimeout;
};

struct HttpResponse {
    int status = 0;
    std::string reasonPhrase;
    HttpHeaders headers;  // names as received, in order, duplicates kept
    std::string body;
};

// A request that got no answer: refused, unresolvable, broken off or out of time. An answer with an error
// status is a response, never this error.
class HttpRequestError : public std::runtime_error {
public:
    enum class Kind { Timeout, Other };

    HttpRequestError(Kind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}

    Kind kind;
};

}  // namespace Platform
