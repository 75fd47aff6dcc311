// The shared core of GeneralAPIClient: its fields, the response reader, and the management operation procedure
// that every operation group calls with a constant description of its operation and one chain of bound values.
#pragma once

#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "cms/management/core/ApiException.h"
#include "cms/management/core/FileTypes.h"
#include "cms/management/core/HeaderMap.h"
#include "cms/management/core/SharedContracts.h"
#include "cms/management/core/TypeNames.h"
#include "cms/management/core/ValueFormatting.h"
#include "platform/api/Engine.h"
#include "platform/api/Operation.h"
#include "platform/api/StatusDispatch.h"
#include "platform/json/Contract.h"
#include "platform/json/FastReadFwd.h"
#include "platform/net/ApiHttpClient.h"
#include "platform/net/ArgumentNullException.h"
#include "platform/tasks/Task.h"

namespace Zavuzod::Morlo {

using Platform::Task;

// The serializer settings: the JSON library's defaults. The contract mapping (names, presence levels, enums,
// families) travels with the contract tables, so the settings carry nothing of their own.
struct SerializerSettings {};

namespace Detail {

// How the operations bind their values: the client's formatter, its argument-null error and its JSON writer.
struct ArgsPolicy {
    template <class T>
    static std::string Format(const T& value) {
        return ConvertToString(value);
    }
    static std::exception_ptr MissingArgument(std::string_view parameter) {
        return std::make_exception_ptr(Platform::ArgumentNullException(std::string(parameter)));
    }
    template <class T>
    static std::string ToJson(const T& body) {
        return Platform::Contracts::ToJsonText(body);
    }
    // The upload takes the caller's stream over.
    static Platform::Api::FileParameter ToFile(FileParameter&& file) {
        return {std::shared_ptr<std::istream>(std::move(file.Data)), std::move(file.FileName),
                std::move(file.ContentType)};
    }
};

// What the response reader fills: a type-erased target, so that the overridable reader is not a template.
class ObjectReadTarget {
public:
    virtual ~ObjectReadTarget() = default;
    // "Zavuzod.Morlo.ContentsDto" and the like.
    virtual std::string_view FullTypeName() const = 0;
    // Read one value from the body; the JSON literal null leaves the target empty. Only JSON failures are
    // JsonError. ReadText serves string mode, ReadStream the bytes drained from the stream in stream mode.
    virtual void ReadText(std::string& text) = 0;
    virtual void ReadStream(std::string& bytes) = 0;
    virtual bool HasObject() const = 0;
};

template <class T>
class TypedReadTarget final : public ObjectReadTarget {
public:
    std::string_view FullTypeName() const override { return TypeFullName<T>(); }
    // Both modes decode with the fast reader, which applies the same contract rules as the token tree.
    void ReadText(std::string& text) override { Assign(Platform::Contracts::FastFromJsonBody<T>(text)); }
    void ReadStream(std::string& bytes) override { Assign(Platform::Contracts::FastFromJsonBody<T>(bytes)); }
    bool HasObject() const override { return object.has_value(); }

    std::optional<T> object;

private:
    void Assign(std::optional<T> value) {
        if (value) object.emplace(std::move(*value));
    }
};

}  // namespace Detail

class ManagementClientCore {
public:
    virtual ~ManagementClientCore() = default;
    ManagementClientCore(const ManagementClientCore&) = delete;
    ManagementClientCore& operator=(const ManagementClientCore&) = delete;

    // The root URL of the management API; read afresh by every operation. Trailing "/" are dropped where a URL
    // is built; null or "" gives relative URIs that the HTTP client resolves against its base address.
    std::optional<std::string> BaseUrl;
    // false (the default): bodies are read straight from the response stream; true: read as text first.
    bool ReadResponseAsString = false;

protected:
    // The core is a virtual base of the client and of every operation group, so the most derived class
    // constructs it, with no arguments; GeneralAPIClient's constructor then hands it the HTTP client. Classes
    // derived from GeneralAPIClient therefore need not name the core.
    ManagementClientCore();
    void SetHttpClient(std::shared_ptr<Platform::ApiHttpClient> httpClient) { _httpClient = std::move(httpClient); }

    template <class T>
    class ObjectResponseResult {
    public:
        ObjectResponseResult(std::optional<T> responseObject, std::string responseText)
            : object_(std::move(responseObject)), text_(std::move(responseText)) {}
        // The deserialised body; null without content or for the JSON literal null.
        const std::optional<T>& Object() const noexcept { return object_; }
        std::optional<T>& Object() noexcept { return object_; }
        // The raw body in string mode; "" in stream mode and without content.
        const std::string& Text() const noexcept { return text_; }

    private:
        std::optional<T> object_;
        std::string text_;
    };

    // The lazily created serializer settings (one per client, safe under concurrent first use).
    const SerializerSettings& JsonSerializerSettings() const;

    // The overridable reader, over a type-erased target: reads the body into `target` and completes with the
    // raw text (string mode) or "" (stream mode). Raises the deserialisation error for JSON failures only.
    virtual Task<std::string> ReadObjectResponseAsync(Platform::Api::Response& response, const HeaderMap& headers,
                                                      Detail::ObjectReadTarget& target,
                                                      std::stop_token cancellationToken);

    // The typed reader over the hook above.
    template <class T>
    Task<ObjectResponseResult<T>> ReadObjectResponseAsync(Platform::Api::Response& response, const HeaderMap& headers,
                                                          std::stop_token cancellationToken) {
        auto target = std::make_unique<Detail::TypedReadTarget<T>>();
        Task<std::string> reading = ReadObjectResponseAsync(response, headers, *target, cancellationToken);
        std::string text = co_await reading;
        co_return ObjectResponseResult<T>(std::move(target->object), std::move(text));
    }

    using Args = Platform::Api::BasicArgs<Detail::ArgsPolicy>;

    // The operation procedure. T is the success result: a contract (or collection, map, JSON value) for a typed
    // success, void for a bodiless one, FileResponse for a file result. An upload binds its file last, with
    // `.File("file", file)`: the stream is released when the operation ends. Values that do not fit the
    // description throw Platform::Api::BindingError at the call; every other failure faults the task.
    template <class T>
    Task<T> Send(Platform::Api::OperationView op, Args args, std::stop_token cancellationToken) {
        Platform::Api::PreparedRequest prepared = Prepare(op, args);
        return SendWith<T>(op, std::move(prepared), std::move(cancellationToken));
    }

private:
    struct Exchange;  // one operation's request, response and header map
    struct ExchangeDeleter {
        void operator()(Exchange* exchange) const noexcept;
    };
    using ExchangePtr = std::unique_ptr<Exchange, ExchangeDeleter>;
    class Outcomes;  // the client's side of the status dispatch

    // Faults the task with the prepared argument error, or runs the call.
    template <class T>
    Task<T> SendWith(Platform::Api::OperationView op, Platform::Api::PreparedRequest prepared,
                     std::stop_token cancellationToken);

    // The request at the call: the bound values checked and built, with the empty JSON body of a POST or PUT
    // that sends nothing else.
    Platform::Api::PreparedRequest Prepare(Platform::Api::OperationView op, Platform::Api::ArgsCore& args) const;
    // Sends the request; completes at the headers with the header map.
    Task<ExchangePtr> Begin(Platform::HttpRequest request, std::stop_token cancellationToken);
    // The status dispatch: a typed success reads into `target` (null for operations without a typed result), a
    // file success completes with its result, a bodiless one with none; errors are raised.
    Task<std::optional<FileResponse>> Finish(Platform::Api::OperationView op, ExchangePtr exchange,
                                             Detail::ObjectReadTarget* target, std::stop_token cancellationToken);

    std::shared_ptr<Platform::ApiHttpClient> _httpClient;
    mutable std::once_flag settingsOnce_;
    mutable std::optional<SerializerSettings> _settings;
};

template <class T>
Task<T> ManagementClientCore::SendWith(Platform::Api::OperationView op, Platform::Api::PreparedRequest prepared,
                                       std::stop_token cancellationToken) {
    if (prepared.error) std::rethrow_exception(prepared.error);
    Task<ExchangePtr> beginning = Begin(std::move(prepared.request), cancellationToken);
    ExchangePtr exchange = co_await beginning;
    if constexpr (std::is_void_v<T>) {
        Task<std::optional<FileResponse>> finishing = Finish(op, std::move(exchange), nullptr, cancellationToken);
        (void)co_await finishing;
    } else if constexpr (std::is_same_v<T, FileResponse>) {
        Task<std::optional<FileResponse>> finishing = Finish(op, std::move(exchange), nullptr, cancellationToken);
        std::optional<FileResponse> file = co_await finishing;
        if (!file) throw std::logic_error("A file operation declared a success that is not a file result.");
        co_return std::move(*file);
    } else {
        Detail::TypedReadTarget<T> target;
        Task<std::optional<FileResponse>> finishing = Finish(op, std::move(exchange), &target, cancellationToken);
        (void)co_await finishing;
        if (!target.object) throw std::logic_error("A typed operation declared a success that is not a typed result.");
        co_return std::move(*target.object);
    }
}

}  // namespace Zavuzod::Morlo
