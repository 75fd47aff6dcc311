// The values that cross the HTTP layer: a request to send, the answer that came back, and the error for a
// request that got no answer at all.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Head, Post, Put, Patch, Delete, Options };

// "GET", "HEAD", ...
constexpr std::string_view MethodName(HttpMethod method) noexcept {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Head:
            return "HEAD";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Put:
            return "PUT";
        case HttpMethod::Patch:
            return "PATCH";
        case HttpMethod::Delete:
            return "DELETE";
        case HttpMethod::Options:
            return "OPTIONS";
    }
    return "GET";
}

// A request body produced while the request is sent (uploads of any size, read as the transfer goes). Read on a
// thread of its own into a bounded buffer, never on the transfer thread: Read may block (a slow disk, a pipe)
// without holding back any other request, and the request's token or time limit still ends it. A Read blocked
// when the request ends is left to return; the source is released after it.
class HttpBodySource {
public:
    virtual ~HttpBodySource() = default;
    // Null: the body is sent with chunked transfer encoding. Asked on any thread, at any time: must not wait.
    virtual std::optional<std::uint64_t> Length() const = 0;
    // Fills up to `size` bytes; 0 at the end. An exception fails the request with it. Calls come one at a time.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;  // sent in this order; an empty value is sent as an empty header
    std::string body;
    std::shared_ptr<HttpBodySource> bodySource;  // when set, sent instead of `body`
    // Up to the point where the response is available: its whole body for a buffered send, its headers for a
    // send that completes at the headers. Null: the client's own limit.
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<std::chrono::milliseconds> connectTimeout;  // null: the client's own limit
    // Ends the transfer as timed out once nothing has happened on it for this long: counted from the start, so
    // a connection that never completes ends too, then from the connection and from each byte sent or received.
    // A body paused by its reader does not count as idle.
    std::optional<std::chrono::milliseconds> idleTimeout;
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

bool HeaderNameEquals(std::string_view a, std::string_view b) noexcept;

// The values of header `name`, compared without case, in arrival order.
std::vector<std::string> HeaderValues(const HttpHeaders& headers, std::string_view name);
// The first value of header `name`, compared without case, or null.
std::optional<std::string> FirstHeaderValue(const HttpHeaders& headers, std::string_view name);
// One entry per name, names that differ only in case merged (the first spelling kept), entries in the order
// their names first arrived, values in arrival order.
std::vector<std::pair<std::string, std::vector<std::string>>> MergeHeaders(const HttpHeaders& headers);

}  // namespace Platform
