#include "cms/management/core/ClientCore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <stop_token>
#include <streambuf>

#include "cms/management/core/ResponseStream.h"
#include "platform/api/Multipart.h"
#include "settings/Settings.h"

namespace Zavuzod::Morlo {

using Platform::Api::Outcome;
using Platform::Api::StatusRow;

struct ManagementClientCore::Exchange {
    // The transfer is sent with a token of the call's own, which the caller's token stops only while the call
    // runs: a file result outlives the call, and once returned it belongs to the caller.
    struct Forward {
        std::stop_source* source;
        void operator()() const noexcept { source->request_stop(); }
    };
    std::stop_source callStop;
    std::optional<std::stop_callback<Forward>> forward;

    Platform::Api::Response response;
    HeaderMap headers;
    // The upload's body; released with the exchange, so the caller's stream is closed on every outcome.
    std::shared_ptr<Platform::Api::MultipartBody> upload;

    ~Exchange() {
        if (upload) upload->Release();
    }
};

namespace {

std::string UrlPrefix(const std::optional<std::string>& baseUrl) {
    if (!baseUrl) return {};
    std::string_view prefix = *baseUrl;
    while (!prefix.empty() && prefix.back() == '/') prefix.remove_suffix(1);
    return std::string(prefix);
}

std::string UnexpectedMessage(int status) {
    return "The HTTP status code of the response was not expected (" + std::to_string(status) + ").";
}

[[noreturn]] void RaiseNullResponse(int status, std::string text, const HeaderMap& headers) {
    throw ApiException("Response was null which was not expected.", status, std::move(text), headers, nullptr);
}

}  // namespace

// The management client's messages and exception types over the shared dispatch.
class ManagementClientCore::Outcomes final : public Platform::Api::StatusOutcomes {
public:
    Outcomes(ManagementClientCore& core, const HeaderMap& headers, Detail::ObjectReadTarget* target)
        : core_(core), headers_(headers), target_(target) {}

    Task<> ReadResult(Platform::Api::Response& response, std::stop_token cancellationToken) override {
        if (target_ == nullptr) throw std::logic_error("An operation without a typed result declared a typed success.");
        Task<std::string> reading = core_.ReadObjectResponseAsync(response, headers_, *target_, cancellationToken);
        std::string text = co_await reading;
        if (!target_->HasObject()) RaiseNullResponse(response.status, std::move(text), headers_);
    }

    Task<> RaiseErrorBody(Platform::Api::Response& response, const StatusRow& row,
                          std::stop_token cancellationToken) override {
        Task<ObjectResponseResult<ErrorDto>> reading =
            core_.ReadObjectResponseAsync<ErrorDto>(response, headers_, cancellationToken);
        ObjectResponseResult<ErrorDto> result = co_await reading;
        if (!result.Object()) RaiseNullResponse(response.status, result.Text(), headers_);
        throw ApiExceptionOf<ErrorDto>(std::string(row.message), response.status, result.Text(), headers_,
                                       std::move(*result.Object()), nullptr);
    }

    [[noreturn]] void RaisePlain(const Platform::Api::Response& response, const StatusRow& row,
                                 std::string text) override {
        throw ApiException(std::string(row.message), response.status, std::move(text), headers_, nullptr);
    }

    [[noreturn]] void RaiseUnexpected(const Platform::Api::Response& response,
                                      std::optional<std::string> text) override {
        throw ApiException(UnexpectedMessage(response.status), response.status, std::move(text), headers_, nullptr);
    }

private:
    ManagementClientCore& core_;
    const HeaderMap& headers_;
    Detail::ObjectReadTarget* target_;
};

ManagementClientCore::ManagementClientCore() : BaseUrl(Settings::CmsHost()) {}

const SerializerSettings& ManagementClientCore::JsonSerializerSettings() const {
    std::call_once(settingsOnce_, [this] { _settings.emplace(); });
    return *_settings;
}

Task<std::string> ManagementClientCore::ReadObjectResponseAsync(Platform::Api::Response& response,
                                                                const HeaderMap& headers,
                                                                Detail::ObjectReadTarget& target,
                                                                std::stop_token cancellationToken) {
    (void)JsonSerializerSettings();
    if (ReadResponseAsString) {
        Task<std::string> reading = response.body.ReadToEndAsync(cancellationToken);
        std::string text = co_await reading;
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
    // Stream mode: the bytes are gathered once and decoded where they lie, then dropped; no text is kept.
    Task<std::string> draining = response.body.ReadToEndAsync(cancellationToken);
    std::string bytes = co_await draining;
    if (bytes.empty()) co_return std::string();
    try {
        target.ReadStream(bytes);
    } catch (const Platform::Contracts::JsonError&) {
        throw ApiException(
            "Could not deserialize the response body stream as " + std::string(target.FullTypeName()) + ".",
            response.status, std::string(), headers, std::current_exception());
    }
    co_return std::string();
}

Platform::Api::PreparedRequest ManagementClientCore::Prepare(Platform::Api::OperationView op,
                                                             Platform::Api::ArgsCore& args) const {
    Platform::Api::PreparedRequest prepared = Platform::Api::PrepareRequest(op, args, UrlPrefix(BaseUrl));
    if (!prepared.error && !prepared.request.bodySource && prepared.request.body.empty() && !args.JsonBody() &&
        (op.method == Platform::Api::Method::Post || op.method == Platform::Api::Method::Put))
        prepared.request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    return prepared;
}

Task<ManagementClientCore::ExchangePtr> ManagementClientCore::Begin(Platform::HttpRequest request,
                                                                    std::stop_token cancellationToken) {
    ExchangePtr exchange(new Exchange());
    exchange->upload = std::dynamic_pointer_cast<Platform::Api::MultipartBody>(request.bodySource);
    std::shared_ptr<Platform::ApiHttpClient> http = _httpClient;
    if (!http) throw std::logic_error("The management client has no HTTP client.");
    exchange->forward.emplace(cancellationToken, Exchange::Forward{&exchange->callStop});
    Task<Platform::Api::Response> sending =
        Platform::Api::SendAsync(*http, std::move(request), exchange->callStop.get_token());
    exchange->response = co_await sending;
    exchange->headers = Platform::Api::MapHeaders(exchange->response.headers);
    co_return exchange;
}

void ManagementClientCore::ExchangeDeleter::operator()(Exchange* exchange) const noexcept { delete exchange; }

Task<std::optional<FileResponse>> ManagementClientCore::Finish(Platform::Api::OperationView op, ExchangePtr exchange,
                                                               Detail::ObjectReadTarget* target,
                                                               std::stop_token cancellationToken) {
    Outcomes outcomes(*this, exchange->headers, target);
    Task<Outcome> dispatching = Platform::Api::DispatchStatus(op, exchange->response, outcomes, cancellationToken);
    const Outcome outcome = co_await dispatching;
    if (outcome != Outcome::File) co_return std::nullopt;
    // The file result belongs to the caller: the call's token no longer reaches its stream (the client's limits
    // on the transfer still do).
    const int status = exchange->response.status;
    auto owned = std::make_shared<Platform::Api::Response>(std::move(exchange->response));
    auto stream = std::make_unique<Detail::ResponseStream>(owned->body, std::stop_token());
    stream->exceptions(std::ios::badbit);
    HeaderMap headers = std::move(exchange->headers);
    co_return FileResponse(status, std::move(headers), std::move(stream), nullptr, std::move(owned));
}

}  // namespace Zavuzod::Morlo
