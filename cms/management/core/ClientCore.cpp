/*
 * Runs one management call from bound values to a result or an exception. Begin builds the
 * request, attaches an upload if there is one, sends it and stores the response with its header
 * map in an Exchange. Finish then looks the status up in the operation's table and either
 * completes or raises an ApiException, using ReadObjectResponseAsync for JSON error bodies. The
 * Exchange owns everything the call needs until it ends, so destroying it is what releases the
 * upload.
 */
#include "cms/management/core/ClientCore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <streambuf>

#include "cms/management/core/Multipart.h"
#include "cms/management/core/ResponseStream.h"
#include "settings/Settings.h"

namespace Zavuzod::Morlo {

using Platform::Api::Outcome;
using Platform::Api::StatusRow;

struct ManagementClientCore::Exchange {
    Platform::Api::Response response;
    HeaderMap headers;
    // The upload's body; released with the exchange, so the caller's stream is closed on every outcome.
    std::shared_ptr<Detail::MultipartBody> upload;

    ~Exchange() {
        if (upload) upload->Release();
    }
};

namespace {

std::string UrlPrefix(const std::optional<std::string>& baseUrl) {
    if (!baseUrl) return {};
    // The view only trims, and the copy is made at the end: "root//" becomes "root", and "/" alone
    // becomes an empty prefix, just like a null base URL.
    std::string_view prefix = *baseUrl;
    while (!prefix.empty() && prefix.back() == '/') prefix.remove_suffix(1);
    return std::string(prefix);
}

HeaderMap MapHeaders(const Platform::HttpHeaders& received) {
    HeaderMap map;
    // Names that differ only in case are one header; the response's own headers and its content headers have
    // distinct names, so setting the content headers over the others replaces nothing.
    for (auto& [name, values] : Platform::MergeHeaders(received)) map[name] = std::move(values);
    return map;
}

std::string UnexpectedMessage(int status) {
    return "The HTTP status code of the response was not expected (" + std::to_string(status) + ").";
}

}  // namespace

// Only the starting value: Begin reads BaseUrl for each request, so a later assignment affects the
// calls that follow.
ManagementClientCore::ManagementClientCore() : BaseUrl(Settings::CmsHost()) {}

const SerializerSettings& ManagementClientCore::JsonSerializerSettings() const {
    // The settings are emplaced once and never replaced, so the returned reference stays valid as
    // long as the client does.
    std::call_once(settingsOnce_, [this] { _settings.emplace(); });
    return *_settings;
}

Task<std::string> ManagementClientCore::ReadObjectResponseAsync(Platform::Api::Response& response,
                                                                const HeaderMap& headers,
                                                                Detail::ObjectReadTarget& target, std::stop_token) {
    (void)JsonSerializerSettings();
    if (ReadResponseAsString) {
        Task<std::string> reading = response.body.ReadToEndAsync();
        std::string text = co_await reading;
        // An empty body is not a JSON error. The target stays unfilled, and it is left to the
        // caller to decide whether a missing object is acceptable.
        if (text.empty()) co_return std::string();
        try {
            target.ReadText(text);
        } catch (const Platform::Contracts::JsonError&) {
            throw ApiException(
                "Could not deserialize the response body string as " + std::string(target.FullTypeName()) + ".",
                response.status, text, headers, std::current_exception());
        }
        co_return text;
    }
    // Stream mode: the body is read whole, then decoded by the fast reader; the text is kept neither for the
    // result nor for an error. The body read does not take the token.
    Task<std::string> draining = response.body.ReadToEndAsync();
    const std::string bytes = co_await draining;
    if (bytes.empty()) co_return std::string();
    try {
        target.ReadStream(bytes);
    } catch (const Platform::Contracts::JsonError&) {
        // The response is passed as an empty string, not null, so the message ends after
        // "Response:" without "(null)". The parser's error is kept as the inner exception.
        throw ApiException(
            "Could not deserialize the response body stream as " + std::string(target.FullTypeName()) + ".",
            response.status, std::string(), headers, std::current_exception());
    }
    co_return std::string();
}

Task<ManagementClientCore::ExchangePtr> ManagementClientCore::Begin(
    Platform::Api::OperationView op, Platform::Api::ArgsCore& args,
    std::unique_ptr<std::optional<FileParameter>> upload, std::stop_token cancellationToken) {
    Platform::HttpRequest request = Platform::Api::BuildRequest(op, args, UrlPrefix(BaseUrl));
    ExchangePtr exchange(new Exchange());
    if (upload) {
        // The file is tested only now, after the URL: nothing is sent without it.
        std::optional<FileParameter>& file = *upload;
        if (!file) throw Platform::ArgumentNullException("file");
        // The exchange owns the multipart body before sending starts, so the body outlives the
        // wait below, and a failed send still releases it through the destructor.
        exchange->upload = Detail::MultipartBody::Make(std::move(*file));
        exchange->upload->Attach(request);
    } else if (request.body.empty() && !args.JsonBody() &&
               (op.method == Platform::Api::Method::Post || op.method == Platform::Api::Method::Put)) {
        // Reached only by a POST or PUT with neither upload nor body; a GET or DELETE without a
        // body gets no content type.
        request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    }
    // A local copy of the pointer keeps the HTTP client alive while the send is suspended, even if
    // the member is replaced meanwhile.
    std::shared_ptr<Platform::ApiHttpClient> http = _httpClient;
    if (!http) throw std::logic_error("The management client has no HTTP client.");
    Task<Platform::Api::Response> sending = Platform::Api::SendAsync(*http, std::move(request), cancellationToken);
    exchange->response = co_await sending;
    exchange->headers = MapHeaders(exchange->response.headers);
    co_return exchange;
}

const StatusRow* ManagementClientCore::Row(const Platform::Api::OperationView& op, const Exchange& exchange) {
    return op.Find(exchange.response.status);
}

Platform::Api::Response& ManagementClientCore::ResponseOf(Exchange& exchange) { return exchange.response; }
const HeaderMap& ManagementClientCore::HeadersOf(const Exchange& exchange) { return exchange.headers; }
void ManagementClientCore::ExchangeDeleter::operator()(Exchange* exchange) const noexcept { delete exchange; }

// Ends the exchange early and leaves the pointer null, so references obtained from ResponseOf or
// HeadersOf must not be used afterwards.
void ManagementClientCore::Close(ExchangePtr& exchange) noexcept { exchange.reset(); }

void ManagementClientCore::RaiseNullResponse(const Exchange& exchange, std::string text) {
    throw ApiException("Response was null which was not expected.", exchange.response.status, std::move(text),
                       exchange.headers, nullptr);
}

Task<std::optional<FileResponse>> ManagementClientCore::Finish(Platform::Api::OperationView op, ExchangePtr exchange,
                                                               std::stop_token cancellationToken) {
    const int status = exchange->response.status;
    const StatusRow* row = op.Find(status);
    if (row == nullptr) {
        Task<std::string> reading = exchange->response.body.ReadToEndAsync();
        std::string text = co_await reading;
        std::optional<std::string> response;
        // An empty body stays null here, so the message shows "(null)"; the Plain case below
        // passes the empty text on instead.
        if (!text.empty()) response = std::move(text);
        throw ApiException(UnexpectedMessage(status), status, std::move(response), exchange->headers, nullptr);
    }
    switch (row->outcome) {
        case Outcome::NoContent:
            co_return std::nullopt;
        case Outcome::File: {
            // The response moves to shared ownership before the stream is made, because the stream
            // reads from its body after this exchange is gone. The FileResponse receives both.
            auto owned = std::make_shared<Platform::Api::Response>(std::move(exchange->response));
            auto stream = std::make_unique<Detail::ResponseStream>(owned->body, cancellationToken);
            // A read failure in mid-file then throws instead of looking like a short file; a
            // normal end of file does not.
            stream->exceptions(std::ios::badbit);
            HeaderMap headers = std::move(exchange->headers);
            co_return FileResponse(status, std::move(headers), std::move(stream), nullptr, std::move(owned));
        }
        case Outcome::Plain: {
            Task<std::string> reading = exchange->response.body.ReadToEndAsync();
            std::string text = co_await reading;
            throw ApiException(std::string(row->message), status, std::move(text), exchange->headers, nullptr);
        }
        case Outcome::ErrorBody: {
            Task<ObjectResponseResult<ErrorDto>> reading =
                ReadObjectResponseAsync<ErrorDto>(exchange->response, exchange->headers, cancellationToken);
            ObjectResponseResult<ErrorDto> result = co_await reading;
            // An empty body or a JSON null gives no ErrorDto, so this error replaces the one with
            // the row's message.
            if (!result.Object()) RaiseNullResponse(*exchange, result.Text());
            // In stream mode the text is empty, which leaves the parsed ErrorDto as the only
            // record of the body; in string mode both are available.
            throw ApiExceptionOf<ErrorDto>(std::string(row->message), status, result.Text(), exchange->headers,
                                           std::move(*result.Object()), nullptr);
        }
        case Outcome::Ok:
            break;
    }
    // Nothing here can hand back a typed value, so Ok counts as a programming mistake and raises
    // logic_error, not an ApiException.
    throw std::logic_error("A typed success reached the bodiless dispatch.");
}

}  // namespace Zavuzod::Morlo
