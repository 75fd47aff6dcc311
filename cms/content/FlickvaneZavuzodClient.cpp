// The content client's class: base URL, value formatting, the errors, response reading and the engine's
// request building, header map and status errors.
#include "cms/content/FlickvaneZavuzodClient.h"

#include "platform/api/StatusDispatch.h"
#include "platform/text/Encoding.h"
#include "settings/Settings.h"

namespace FlickvaneZavuzod {

namespace {

// Builds the text that what() returns. A null response shows as "(null)" and an empty one as
// nothing after the last line break, so the two stay distinguishable: "Gone", 410 and no response
// give "Gone\n\nStatus: 410\nResponse: \n(null)".
std::string ComposeMessage(const std::string& message, int statusCode, const std::optional<std::string>& response) {
    std::string text = message + "\n\nStatus: " + std::to_string(statusCode) + "\nResponse: \n";
    text += response ? std::string(Platform::Text::FirstUtf16Units(*response, 512)) : std::string("(null)");
    return text;
}

}  // namespace

// The base class is initialised before the members, so ComposeMessage still reads the full
// response before the Response member moves it away. Moving the text earlier would leave the
// message without it.
ApiException::ApiException(const std::string& message, int statusCode, std::optional<std::string> response,
                           HeaderMap headers, std::exception_ptr innerException)
    : std::runtime_error(ComposeMessage(message, statusCode, response)),
      StatusCode(statusCode),
      Response(std::move(response)),
      Headers(std::move(headers)),
      InnerException(std::move(innerException)) {}

// Prints the response uncut, followed by what(), which repeats its beginning. A null response
// counts as "" here, although the what() part still says "(null)".
std::string ApiException::ToString() const {
    return "HTTP Response: \n\n" + Response.value_or("") + "\n\nFlickvaneZavuzod.ApiException: " + what();
}

FlickvaneZavuzodClient::FlickvaneZavuzodClient(std::shared_ptr<Platform::ApiHttpClient> httpClient) {
    // Goes through the setter, so the configured host gets the same trailing "/" rule as a later
    // change.
    SetBaseUrl(Settings::CmsHost());
    _httpClient = std::move(httpClient);
}

void FlickvaneZavuzodClient::SetBaseUrl(std::optional<std::string> value) {
    _baseUrl = std::move(value);
    // "abc" becomes "abc/" and "abc/" stays. The test for empty comes before the append because ""
    // would otherwise turn into "/".
    if (_baseUrl && !_baseUrl->empty() && !_baseUrl->ends_with('/')) *_baseUrl += '/';
}

std::string FlickvaneZavuzodClient::ConvertToString(std::nullopt_t) { return ""; }
std::string FlickvaneZavuzodClient::ConvertToString(const std::string& value) { return value; }
// A null pointer gives "", since building a std::string from one is undefined.
std::string FlickvaneZavuzodClient::ConvertToString(const char* value) { return value ? value : ""; }
std::string FlickvaneZavuzodClient::ConvertToString(bool value) { return value ? "true" : "false"; }
// The shortest text that reads back as the same number: 20 gives "20", 0.5 gives "0.5".
std::string FlickvaneZavuzodClient::ConvertToString(double value) { return Platform::Text::InvariantNumber(value); }
std::string FlickvaneZavuzodClient::ConvertToString(std::int64_t value) {
    return Platform::Text::InvariantNumber(value);
}
std::string FlickvaneZavuzodClient::ConvertToString(int value) { return Platform::Text::InvariantNumber(value); }

// The bytes are encoded as one value, not listed as numbers: 1, 2, 3 gives "AQID".
std::string FlickvaneZavuzodClient::ConvertToString(const std::vector<std::uint8_t>& bytes) {
    return Platform::Text::Base64(bytes);
}

// No separator stands before the first item or after the last: {"a", "b"} gives "a,b" and an empty
// list gives "".
std::string FlickvaneZavuzodClient::ConvertToString(const std::vector<std::string>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
    return text;
}

// A build setting that the environment may override.
std::string FlickvaneZavuzodClient::AppName() { return Settings::CmsApp(); }

// A coroutine that takes `response`, `headers` and `target` by reference: all three must outlive
// the returned task.
Task<std::string> FlickvaneZavuzodClient::ReadObjectResponseAsync(Platform::Api::Response& response,
                                                                  const HeaderMap& headers, ObjectTarget& target,
                                                                  std::stop_token cancellationToken) {
    using Platform::Contracts::JsonError;
    // Read once before the first suspension, so a change of the flag while the body arrives cannot
    // mix the two modes within one call.
    const bool textMode = ReadResponseAsString;
    // The reader parses one contiguous text, so the stream is drained into one buffer (off the transfer thread).
    Task<std::string> reading = response.body.ReadToEndAsync(cancellationToken);
    std::string body = co_await reading;
    // Leaves `target` untouched, so HasObject() stays false and ReadResult raises the
    // null-response error instead of a JSON error.
    if (body.empty()) co_return std::string();
    try {
        target.Read(body);
    } catch (const JsonError&) {
        // current_exception() is taken inside the handler, so the JsonError travels along as
        // InnerException. In stream mode the error carries "" rather than null, so its message
        // ends right after "Response: \n".
        throw ApiException(std::string("Could not deserialize the response body ") + (textMode ? "string" : "stream") +
                               " as " + target.FullName() + ".",
                           response.status, textMode ? std::optional<std::string>(body) : std::string(), headers,
                           std::current_exception());
    }
    co_return textMode ? std::move(body) : std::string();
}

// The content client's messages over the shared dispatch; it never reads an error body.
class FlickvaneZavuzodClient::Outcomes final : public Platform::Api::StatusOutcomes {
public:
    Outcomes(FlickvaneZavuzodClient& client, const HeaderMap& headers, ObjectTarget* target)
        : client_(client), headers_(headers), target_(target) {}

    // Fills the target through the overridable reader, then insists on an object. An empty body
    // and the literal null both end in the error below, which is what lets Typed dereference its
    // target.
    Task<> ReadResult(Platform::Api::Response& response, std::stop_token cancellationToken) override {
        if (target_ == nullptr) throw std::logic_error("An operation without a typed result declared a typed success.");
        Task<std::string> reading = client_.ReadObjectResponseAsync(response, headers_, *target_, cancellationToken);
        std::string text = co_await reading;
        if (!target_->HasObject())
            throw ApiException("Response was null which was not expected.", response.status, std::move(text), headers_,
                               nullptr);
    }

    [[noreturn]] void RaisePlain(const Platform::Api::Response& response, const Platform::Api::StatusRow& row,
                                 std::string text) override {
        throw ApiException(std::string(row.message), response.status, std::move(text), headers_, nullptr);
    }

    [[noreturn]] void RaiseUnexpected(const Platform::Api::Response& response,
                                      std::optional<std::string> text) override {
        // The text may be null here, unlike in RaisePlain, and the message then ends in "(null)".
        // Status 418 gives "... was not expected (418).".
        throw ApiException(
            "The HTTP status code of the response was not expected (" + std::to_string(response.status) + ").",
            response.status, std::move(text), headers_, nullptr);
    }

private:
    FlickvaneZavuzodClient& client_;
    // Refers to the map in Run's frame; each error copies it, so a caught exception does not
    // depend on that frame.
    const HeaderMap& headers_;
    // Null for operations that return nothing.
    ObjectTarget* target_;
};

Task<> FlickvaneZavuzodClient::Run(Platform::Api::OperationView op, Platform::HttpRequest request, ObjectTarget* target,
                                   std::stop_token cancellationToken) {
    // This copy keeps the HTTP client alive across the suspensions below, as SendAsync receives it
    // by reference.
    std::shared_ptr<Platform::ApiHttpClient> httpClient = _httpClient;
    Task<Platform::Api::Response> sending =
        Platform::Api::SendAsync(*httpClient, std::move(request), cancellationToken);
    Platform::Api::Response response = co_await sending;
    // Mapped before the dispatch because every error raised from it carries the map.
    const HeaderMap headers = Platform::Api::MapHeaders(response.headers);
    // Holds references to this client and to `headers`, so the client object must stay alive until
    // the returned task has finished.
    Outcomes outcomes(*this, headers, target);
    Task<Platform::Api::Outcome> dispatching = Platform::Api::DispatchStatus(op, response, outcomes, cancellationToken);
    (void)co_await dispatching;
}

}  // namespace FlickvaneZavuzod
