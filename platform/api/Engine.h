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
#include "platform/net/HttpMessages.h"
#include "platform/tasks/Task.h"

namespace Platform::Api {

// Header names merged without regard to case (first spelling kept), values in arrival order.
using HeaderList = std::vector<std::pair<std::string, std::vector<std::string>>>;
HeaderList MergeHeaderNames(const HttpHeaders& headers);

// The body of a response, read after the headers have arrived. Move-only.
class ResponseBody {
public:
    ResponseBody() = default;
    explicit ResponseBody(std::string buffered) : buffered_(std::move(buffered)) {}
    ResponseBody(ResponseBody&&) noexcept = default;
    ResponseBody& operator=(ResponseBody&&) noexcept = default;

    // The rest of the body; "" once read. Reads off the transfer thread.
    Task<std::string> ReadToEndAsync(std::stop_token cancellationToken = {});
    // Up to `size` bytes; 0 at the end.
    std::size_t Read(char* buffer, std::size_t size, std::stop_token cancellationToken = {});

private:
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
// and the body (JSON or multipart). Reads every bound file to its end.
HttpRequest BuildRequest(const OperationView& op, ArgsCore& args, std::string_view urlPrefix);

// Sends through `http` (its base address and default headers apply) and completes once the status and the
// headers have arrived; the body is then read through `Response::body`.
Task<Response> SendAsync(ApiHttpClient& http, HttpRequest request, std::stop_token cancellationToken);

}  // namespace Platform::Api
