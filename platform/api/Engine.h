// The non-template core of the request-description engine: builds the request of a description and its bound
// values, sends it (completing at the headers) and merges the response's header names.
#pragma once

#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/api/Operation.h"
#include "platform/net/ApiHttpClient.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpMessages.h"
#include "platform/tasks/Task.h"

namespace Platform::Api {

// Header names merged without regard to case (first spelling kept), values in arrival order.
using HeaderList = std::vector<std::pair<std::string, std::vector<std::string>>>;
using Platform::MergeHeaders;

// The body of a response, read after the headers have arrived: the transfer's stream (or, for a response made
// up in memory, its text). Move-only; dropping it unread ends the transfer and frees its connection.
class ResponseBody {
public:
    ResponseBody() = default;
    explicit ResponseBody(std::unique_ptr<HttpBodyStream> stream) : stream_(std::move(stream)) {}
    explicit ResponseBody(std::string buffered) : buffered_(std::move(buffered)) {}
    ResponseBody(ResponseBody&&) noexcept = default;
    ResponseBody& operator=(ResponseBody&&) noexcept = default;

    // The rest of the body; "" once read. Waits off the transfer thread; HttpRequestError when the transfer
    // broke off, OperationCanceledException once the token is stopped.
    Task<std::string> ReadToEndAsync(std::stop_token cancellationToken = {});
    // Blocks until some of the body is there; up to `size` bytes, 0 at the end.
    std::size_t Read(char* buffer, std::size_t size, std::stop_token cancellationToken = {});
    // The transfer's stream, for a result that hands the body to its caller (null for a body made up in memory).
    std::unique_ptr<HttpBodyStream> Release() { return std::move(stream_); }

private:
    std::unique_ptr<HttpBodyStream> stream_;
    std::string buffered_;
    std::size_t at_ = 0;
};

struct Response {
    int status = 0;
    std::string reasonPhrase;
    HttpHeaders headers;  // as received, in order
    ResponseBody body;
};

// A programming error: the bound values do not fit the description.
class BindingError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Throws BindingError when the values do not fit the description: a placeholder without a value, a path
// value without a placeholder, or a name or body bound twice.
void CheckBindings(const OperationView& op, const ArgsCore& args);

// The request: CheckBindings, then the first argument error rethrown, then method, `urlPrefix` + the path with
// its placeholders replaced + the query string ("?" only when some value is bound), Accept, the bound headers
// and the body (JSON, or multipart read from the bound files while the request is sent).
HttpRequest BuildRequest(const OperationView& op, ArgsCore& args, std::string_view urlPrefix);

// Sends through `http` (its base address and default headers apply) and completes once the status and the
// headers have arrived; the body is then read through `Response::body`. Resumes in the caller's context.
Task<Response> SendAsync(ApiHttpClient& http, HttpRequest request, std::stop_token cancellationToken);

}  // namespace Platform::Api
