/*
 * Builds the two texts of an HTTP error: the short message fixed at construction, and the long
 * form composed on request, which adds the whole response and the inner error.
 */
#include "cms/management/core/ApiException.h"

#include "platform/text/Encoding.h"

namespace Zavuzod::Morlo {

namespace {

std::string ComposeMessage(const std::string& message, int statusCode, const std::optional<std::string>& response) {
    std::string text = message + "\n\nStatus: " + std::to_string(statusCode) + "\nResponse: \n";
    if (response)
        text += Platform::Text::FirstUtf16Units(*response, 512);
    else
        text += "(null)";
    return text;
}

std::string InnerText(const std::exception_ptr& inner) {
    if (!inner) return {};
    // Rethrowing is the way to look inside an exception_ptr. ApiException is caught first because
    // it is also a std::exception, and its ToString continues down the chain.
    try {
        std::rethrow_exception(inner);
    } catch (const ApiException& error) {
        return error.ToString();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

// The base is initialised first, so the message is composed from the response before response_
// takes it over.
ApiException::ApiException(const std::string& message, int statusCode, std::optional<std::string> response,
                           HeaderMap headers, std::exception_ptr innerException)
    : std::runtime_error(ComposeMessage(message, statusCode, response)),
      statusCode_(statusCode),
      response_(std::move(response)),
      headers_(std::move(headers)),
      innerException_(std::move(innerException)) {}

std::string ApiException::ToString() const {
    std::string own = std::string(TypeName()) + ": " + what();
    if (innerException_) own += "\n ---> " + InnerText(innerException_);
    return "HTTP Response: \n\n" + response_.value_or("") + "\n\n" + own;
}

}  // namespace Zavuzod::Morlo
