// The content client's class: base URL, value formatting, the errors, response reading and the engine's
// request building, header map and status errors.
#include "cms/content/FlickvaneZavuzodClient.h"

#include <fmt/format.h>

#include "cms/content/Escaping.h"
#include "cms/content/FlickvaneZavuzodEngine.h"
#include "settings/Settings.h"

namespace FlickvaneZavuzod {

namespace {

// The first `units` UTF-16 code units of UTF-8 `text`, cut before a character that would not fit whole.
std::string_view FirstUtf16Units(std::string_view text, std::size_t units) {
    std::size_t at = 0, counted = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t width = length == 4 ? 2 : 1;  // characters beyond the BMP take a surrogate pair
        if (counted + width > units) break;
        counted += width;
        at = std::min(text.size(), at + length);
    }
    return text.substr(0, at);
}

std::string ComposeMessage(const std::string& message, int statusCode, const std::optional<std::string>& response) {
    std::string text = message + "\n\nStatus: " + std::to_string(statusCode) + "\nResponse: \n";
    text += response ? std::string(FirstUtf16Units(*response, 512)) : std::string("(null)");
    return text;
}

constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

ApiException::ApiException(const std::string& message, int statusCode, std::optional<std::string> response,
                           HeaderMap headers, std::exception_ptr innerException)
    : std::runtime_error(ComposeMessage(message, statusCode, response)),
      StatusCode(statusCode),
      Response(std::move(response)),
      Headers(std::move(headers)),
      InnerException(std::move(innerException)) {}

std::string ApiException::ToString() const {
    return "HTTP Response: \n\n" + Response.value_or("") + "\n\nFlickvaneZavuzod.ApiException: " + what();
}

StatusTable::StatusTable(std::initializer_list<StatusCase> cases) {
    for (const StatusCase& c : cases) {
        if (count_ < cases_.size()) cases_[count_++] = c;
    }
}

const StatusCase* StatusTable::Find(int status) const {
    for (std::size_t i = 0; i < count_; ++i) {
        if (cases_[i].status == status) return &cases_[i];
    }
    return nullptr;
}

void ContentRequest::Fail(const char* parameter) {
    if (!error_) error_ = std::make_exception_ptr(Platform::ArgumentNullException(parameter));
}

ContentRequest& ContentRequest::PathValue(const std::string& formatted) {
    if (!error_ && (formatted == "." || formatted == ".."))
        error_ = std::make_exception_ptr(
            std::invalid_argument("A path value may not be \"" + formatted + "\": it would leave the item's path."));
    path_ += Flickvane::CMS::PercentEncode(formatted);
    return *this;
}

ContentRequest& ContentRequest::QueryString() {
    path_ += '?';
    queryOpen_ = true;
    return *this;
}

ContentRequest& ContentRequest::Query(std::string_view name, const std::optional<std::string>& formatted) {
    if (formatted) {
        path_ += Flickvane::CMS::PercentEncode(name);
        path_ += '=';
        path_ += Flickvane::CMS::PercentEncode(*formatted);
        path_ += '&';
    }
    return *this;
}

std::string ContentRequest::Target() const {
    // Dropping the last character removes the trailing "&", or the "?" when no pair had a value.
    if (queryOpen_) return path_.substr(0, path_.size() - 1);
    return path_;
}

FlickvaneZavuzodClient::FlickvaneZavuzodClient(std::shared_ptr<Platform::ApiHttpClient> httpClient) {
    SetBaseUrl(Settings::CmsHost());
    _httpClient = std::move(httpClient);
}

void FlickvaneZavuzodClient::SetBaseUrl(std::optional<std::string> value) {
    _baseUrl = std::move(value);
    if (_baseUrl && !_baseUrl->empty() && !_baseUrl->ends_with('/')) *_baseUrl += '/';
}

std::string FlickvaneZavuzodClient::ConvertToString(std::nullopt_t) { return ""; }
std::string FlickvaneZavuzodClient::ConvertToString(const std::string& value) { return value; }
std::string FlickvaneZavuzodClient::ConvertToString(const char* value) { return value ? value : ""; }
std::string FlickvaneZavuzodClient::ConvertToString(bool value) { return value ? "true" : "false"; }
// The shortest text that reads back as the same number: 20 gives "20", 0.5 gives "0.5".
std::string FlickvaneZavuzodClient::ConvertToString(double value) { return fmt::format("{}", value); }
std::string FlickvaneZavuzodClient::ConvertToString(std::int64_t value) { return std::to_string(value); }
std::string FlickvaneZavuzodClient::ConvertToString(int value) { return std::to_string(value); }

std::string FlickvaneZavuzodClient::ConvertToString(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t chunk = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                    (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += Base64Alphabet[(chunk >> 18) & 63];
        text += Base64Alphabet[(chunk >> 12) & 63];
        text += i + 1 < bytes.size() ? Base64Alphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? Base64Alphabet[chunk & 63] : '=';
    }
    return text;
}

std::string FlickvaneZavuzodClient::ConvertToString(const std::vector<std::string>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
    return text;
}

Task<std::string> FlickvaneZavuzodClient::ReadObjectResponseAsync(const Platform::HttpResponse& response,
                                                                   const HeaderMap& headers, ObjectTarget& target,
                                                                   std::stop_token) {
    using Platform::Contracts::JsonError;
    if (response.body.empty()) co_return std::string();
    const bool textMode = ReadResponseAsString;
    try {
        // The body has arrived whole; it is read where it lies, without a token tree or a text copy kept.
        target.Read(response.body);
    } catch (const JsonError&) {
        throw ApiException(std::string("Could not deserialize the response body ") + (textMode ? "string" : "stream") +
                               " as " + target.FullName() + ".",
                           response.status, textMode ? std::optional<std::string>(response.body) : std::string(),
                           headers, std::current_exception());
    }
    co_return textMode ? response.body : std::string();
}

namespace Detail {

HeaderMap MapHeaders(const Platform::HttpResponse& response) {
    HeaderMap map;
    for (const auto& [name, value] : response.headers) map[name].push_back(value);
    return map;
}

Platform::HttpRequest BuildHttpRequest(const ContentRequest& request, const std::optional<std::string>& baseUrl) {
    Platform::HttpRequest http;
    http.method = request.Method();
    http.url = baseUrl.value_or("") + request.Target();
    if (request.Body()) {
        http.body = *request.Body();
        http.headers.emplace_back("Content-Type", "application/json");
    }
    if (request.AcceptsJson()) http.headers.emplace_back("Accept", "application/json");
    return http;
}

ApiException StatusError(const StatusCase* declared, const Platform::HttpResponse& response, HeaderMap headers) {
    if (declared != nullptr)
        return ApiException(declared->message, response.status, response.body, std::move(headers), nullptr);
    std::optional<std::string> text;
    if (!response.body.empty()) text = response.body;
    return ApiException("The HTTP status code of the response was not expected (" + std::to_string(response.status) +
                            ").",
                        response.status, std::move(text), std::move(headers), nullptr);
}

}  // namespace Detail

}  // namespace FlickvaneZavuzod
