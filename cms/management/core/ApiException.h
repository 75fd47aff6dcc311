// The management client's errors: every operation failure that came with an HTTP answer, and the form that also
// carries the parsed error body. A failure without an answer (refused, timed out, cancelled) is never one of them.
#pragma once

#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/core/HeaderMap.h"

namespace Zavuzod::Morlo {

class ApiException : public std::runtime_error {
public:
    // The message gains "\n\nStatus: " + status + "\nResponse: \n" + the first 512 UTF-16 units of `response`
    // (cut at a character boundary), or "(null)" without a response text.
    ApiException(const std::string& message, int statusCode, std::optional<std::string> response, HeaderMap headers,
                 std::exception_ptr innerException);

    int StatusCode() const noexcept { return statusCode_; }
    // The whole response text, never cut; null when the raising step had none.
    const std::optional<std::string>& Response() const noexcept { return response_; }
    const HeaderMap& Headers() const noexcept { return headers_; }
    const std::exception_ptr& InnerException() const noexcept { return innerException_; }

    // "HTTP Response: \n\n" + Response + "\n\n" + the exception's own text form (type, message, inner error).
    virtual std::string ToString() const;

protected:
    virtual const char* TypeName() const noexcept { return "Zavuzod.Morlo.ApiException"; }

private:
    int statusCode_;
    std::optional<std::string> response_;
    HeaderMap headers_;
    std::exception_ptr innerException_;
};

// ApiException carrying the parsed error body. (C++ cannot give a class and a class template one name.)
template <class TResult>
class ApiExceptionOf : public ApiException {
public:
    ApiExceptionOf(const std::string& message, int statusCode, std::optional<std::string> response, HeaderMap headers,
                   TResult result, std::exception_ptr innerException)
        : ApiException(message, statusCode, std::move(response), std::move(headers), std::move(innerException)),
          result_(std::move(result)) {}

    const TResult& Result() const noexcept { return result_; }

private:
    TResult result_;
};

}  // namespace Zavuzod::Morlo
