// The CMS content client for the home, movie and person schemas of the CMS app: 38 operations, each a short
// description of its request and status table handed to one engine that runs the content operation procedure.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "cms/content/ContentContracts.h"
#include "platform/json/FastRead.h"
#include "platform/net/ApiHttpClient.h"
#include "platform/net/ArgumentNullException.h"
#include "platform/net/HttpMessages.h"
#include "platform/tasks/Task.h"

namespace FlickvaneZavuzod {

using Platform::Task;

// Response header name (exact case as received) to its values.
using HeaderMap = std::map<std::string, std::vector<std::string>>;

// The error of every content operation: the status, the response text and the response header map. The
// message carries at most 512 characters (UTF-16 units, cut at a character boundary) of the response text.
class ApiException : public std::runtime_error {
public:
    ApiException(const std::string& message, int statusCode, std::optional<std::string> response, HeaderMap headers,
                 std::exception_ptr innerException);

    int StatusCode;
    std::optional<std::string> Response;
    HeaderMap Headers;
    std::exception_ptr InnerException;

    // "HTTP Response: \n\n" + Response + "\n\n" + the exception's own rendering (type name and message).
    std::string ToString() const;
};

// The error form that also carries a parsed result; no content operation raises it. (C++ cannot give a class
// and a class template one name, hence the suffix.)
template <class TResult>
class ApiExceptionOf : public ApiException {
public:
    ApiExceptionOf(const std::string& message, int statusCode, std::optional<std::string> response, HeaderMap headers,
                   TResult result, std::exception_ptr innerException)
        : ApiException(message, statusCode, std::move(response), std::move(headers), std::move(innerException)),
          Result(std::move(result)) {}

    TResult Result;
};

// How the engine dispatches one status code.
enum class StatusOutcome {
    Success,  // the operation's success: typed (read the body) or bodiless, as the operation's result type says
    Plain,    // a declared error: ApiException with the message and the body text ("" without content)
};

struct StatusCase {
    int status = 0;
    StatusOutcome outcome = StatusOutcome::Success;
    const char* message = "";
};

// The success case first, then the declared errors; every other status is the unexpected-status error.
class StatusTable {
public:
    StatusTable(std::initializer_list<StatusCase> cases);
    const StatusCase* Find(int status) const;

private:
    std::array<StatusCase, 3> cases_{};
    std::size_t count_ = 0;
};

// One operation's request as its description fills it: argument checks, JSON body, method, Accept, path pieces
// (values escaped in place) and query pairs in declared order. The first failure is kept and faults the task
// when the engine runs, so that nothing is sent.
class ContentRequest {
public:
    explicit ContentRequest(const char* method) : method_(method) {}

    template <class T>
    ContentRequest& Required(const char* name, const std::optional<T>& value) {
        if (!value) Fail(name);
        return *this;
    }
    template <class T>
    ContentRequest& Json(const std::optional<T>& body) {
        if (!error_ && body) {
            try {
                body_ = Platform::Contracts::ToJsonText(*body);
            } catch (...) {
                error_ = std::current_exception();
            }
        }
        return *this;
    }
    ContentRequest& AcceptJson() {
        acceptJson_ = true;
        return *this;
    }
    ContentRequest& Literal(std::string_view piece) {
        path_ += piece;
        return *this;
    }
    // A formatted path value; "." and ".." are refused, since they would step out of the item's path.
    ContentRequest& PathValue(const std::string& formatted);
    // Opens the query string; the Query pairs that have a value follow, in call order.
    ContentRequest& QueryString();
    ContentRequest& Query(std::string_view name, const std::optional<std::string>& formatted);

    const char* Method() const { return method_; }
    // The path and query text, without the trailing "&" or a bare "?".
    std::string Target() const;
    const std::optional<std::string>& Body() const { return body_; }
    bool AcceptsJson() const { return acceptJson_; }
    const std::exception_ptr& Error() const { return error_; }

private:
    void Fail(const char* parameter);

    const char* method_;
    std::string path_;
    std::optional<std::string> body_;
    bool acceptJson_ = false;
    bool queryOpen_ = false;
    std::exception_ptr error_;
};

class FlickvaneZavuzodClient {
public:
    // Starts with BaseUrl = the CMS host's root URL; keeps `httpClient`, which it never disposes of.
    explicit FlickvaneZavuzodClient(std::shared_ptr<Platform::ApiHttpClient> httpClient);
    virtual ~FlickvaneZavuzodClient() = default;

    // A non-empty value without a trailing "/" gets one; null and "" stay as they are.
    const std::optional<std::string>& BaseUrl() const { return _baseUrl; }
    void SetBaseUrl(std::optional<std::string> value);

    // Text mode: success bodies are kept as text and carried in the errors they cause.
    bool ReadResponseAsString = false;

    template <class T>
    struct ObjectResponseResult {
        std::optional<T> Object;
        std::string Text;
    };

    // --- schema "home" ---
    virtual Task<HomeContentResultDto> QueryHomeContentAsync(std::optional<std::string> search, std::optional<double> top,
                                                std::optional<double> skip, std::optional<std::string> orderby,
                                                std::optional<std::string> filter, std::optional<std::string> q,
                                                std::optional<std::string> ids, std::stop_token cancellationToken = {});
    virtual Task<HomeContentDto> CreateHomeContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                              std::optional<HomeDataDto> data, std::stop_token cancellationToken = {});
    virtual Task<HomeContentResultDto> QueryPostHomeContentAsync(std::optional<QueryDto> query,
                                                    std::stop_token cancellationToken = {});
    virtual Task<HomeContentDto> GetHomeContentAsync(std::optional<double> version, std::optional<std::string> id,
                                           std::stop_token cancellationToken = {});
    virtual Task<HomeContentDto> UpsertHomeContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                              std::optional<std::string> id, std::optional<HomeDataDto> data,
                                              std::stop_token cancellationToken = {});
    virtual Task<HomeContentDto> UpdateHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data,
                                              std::stop_token cancellationToken = {});
    virtual Task<HomeContentDto> PatchHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data,
                                             std::stop_token cancellationToken = {});
    virtual Task<> DeleteHomeContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                           std::stop_token cancellationToken = {});
    [[deprecated]] virtual Task<HomeDataDto> GetVersionedHomeContentAsync(double version, std::optional<std::string> id,
                                                                    std::stop_token cancellationToken = {});
    virtual Task<> ValidateHomeContentAsync(std::optional<std::string> id, std::stop_token cancellationToken = {});
    virtual Task<BulkResultDto> BulkHomeContentAsync(std::optional<BulkUpdateContentsDto> request,
                                                     std::stop_token cancellationToken = {});
    virtual Task<HomeContentDto> ChangeHomeContentAsync(std::optional<std::string> id, std::optional<ChangeStatusDto> request,
                                              std::stop_token cancellationToken = {});

    // --- schema "movie" ---
    virtual Task<MovieContentResultDto> QueryMovieContentAsync(std::optional<std::string> search, std::optional<double> top,
                                                std::optional<double> skip, std::optional<std::string> orderby,
                                                std::optional<std::string> filter, std::optional<std::string> q,
                                                std::optional<std::string> ids, std::stop_token cancellationToken = {});
    virtual Task<MovieContentDto> CreateMovieContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                              std::optional<MovieDataDto> data, std::stop_token cancellationToken = {});
    virtual Task<MovieContentResultDto> QueryPostMovieContentAsync(std::optional<QueryDto> query,
                                                    std::stop_token cancellationToken = {});
    virtual Task<MovieContentDto> GetMovieContentAsync(std::optional<double> version, std::optional<std::string> id,
                                           std::stop_token cancellationToken = {});
    virtual Task<MovieContentDto> UpsertMovieContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                              std::optional<std::string> id, std::optional<MovieDataDto> data,
                                              std::stop_token cancellationToken = {});
    virtual Task<MovieContentDto> UpdateMovieContentAsync(std::optional<std::string> id, std::optional<MovieDataDto> data,
                                              std::stop_token cancellationToken = {});
    virtual Task<MovieContentDto> PatchMovieContentAsync(std::optional<std::string> id, std::optional<MovieDataDto> data,
                                             std::stop_token cancellationToken = {});
    virtual Task<> DeleteMovieContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                           std::stop_token cancellationToken = {});
    [[deprecated]] virtual Task<MovieDataDto> GetVersionedMovieContentAsync(double version, std::optional<std::string> id,
                                                                    std::stop_token cancellationToken = {});
    virtual Task<> ValidateMovieContentAsync(std::optional<std::string> id, std::stop_token cancellationToken = {});
    virtual Task<BulkResultDto> BulkMovieContentAsync(std::optional<BulkUpdateContentsDto> request,
                                                     std::stop_token cancellationToken = {});
    virtual Task<MovieContentDto> ChangeMovieContentAsync(std::optional<std::string> id, std::optional<ChangeStatusDto> request,
                                              std::stop_token cancellationToken = {});

    // --- schema "person" ---
    virtual Task<PersonContentResultDto> QueryPersonContentAsync(std::optional<std::string> search, std::optional<double> top,
                                                std::optional<double> skip, std::optional<std::string> orderby,
                                                std::optional<std::string> filter, std::optional<std::string> q,
                                                std::optional<std::string> ids, std::stop_token cancellationToken = {});
    virtual Task<PersonContentDto> CreatePersonContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                              std::optional<PersonDataDto> data, std::stop_token cancellationToken = {});
    virtual Task<PersonContentResultDto> QueryPostPersonContentAsync(std::optional<QueryDto> query,
                                                    std::stop_token cancellationToken = {});
    virtual Task<PersonContentDto> GetPersonContentAsync(std::optional<double> version, std::optional<std::string> id,
                                           std::stop_token cancellationToken = {});
    virtual Task<PersonContentDto> UpsertPersonContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                              std::optional<std::string> id, std::optional<PersonDataDto> data,
                                              std::stop_token cancellationToken = {});
    virtual Task<PersonContentDto> UpdatePersonContentAsync(std::optional<std::string> id, std::optional<PersonDataDto> data,
                                              std::stop_token cancellationToken = {});
    virtual Task<PersonContentDto> PatchPersonContentAsync(std::optional<std::string> id, std::optional<PersonDataDto> data,
                                             std::stop_token cancellationToken = {});
    virtual Task<> DeletePersonContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                           std::stop_token cancellationToken = {});
    [[deprecated]] virtual Task<PersonDataDto> GetVersionedPersonContentAsync(double version, std::optional<std::string> id,
                                                                    std::stop_token cancellationToken = {});
    virtual Task<> ValidatePersonContentAsync(std::optional<std::string> id, std::stop_token cancellationToken = {});
    virtual Task<BulkResultDto> BulkPersonContentAsync(std::optional<BulkUpdateContentsDto> request,
                                                     std::stop_token cancellationToken = {});
    virtual Task<PersonContentDto> ChangePersonContentAsync(std::optional<std::string> id, std::optional<ChangeStatusDto> request,
                                              std::stop_token cancellationToken = {});
    // --- across schemas ---
    virtual Task<ContentResultDto> SharedContentAsync(std::optional<std::string> ids,
                                                      std::stop_token cancellationToken = {});
    virtual Task<BulkResultDto> SharedContentAsync(std::optional<BulkUpdateContentsDto> request,
                                                   std::stop_token cancellationToken = {});

    // The formatter of path and query values (invariant culture).
    static std::string ConvertToString(std::nullopt_t);
    static std::string ConvertToString(const std::string& value);
    static std::string ConvertToString(const char* value);
    static std::string ConvertToString(bool value);
    static std::string ConvertToString(double value);
    static std::string ConvertToString(std::int64_t value);
    static std::string ConvertToString(int value);
    static std::string ConvertToString(const std::vector<std::uint8_t>& bytes);
    static std::string ConvertToString(const std::vector<std::string>& values);
    template <class T>
    static std::string ConvertToString(const std::vector<T>& values) {
        std::string text;
        for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + ConvertToString(values[i]);
        return text;
    }
    template <class T>
    static std::string ConvertToString(const std::optional<T>& value) {
        return value ? ConvertToString(*value) : std::string();
    }

protected:
    // Where a typed body goes: the reader parses the body and hands the JSON to it.
    class ObjectTarget {
    public:
        virtual ~ObjectTarget() = default;
        virtual const char* FullName() const = 0;
        // Reads the body text; the JSON literal null leaves no object. Throws Platform::Contracts::JsonError when
        // the text does not parse or does not fit.
        virtual void Read(std::string_view text) = 0;
        virtual bool HasObject() const = 0;
    };

    template <class T>
    class TypedTarget : public ObjectTarget {
    public:
        const char* FullName() const override { return T::FullName; }
        void Read(std::string_view text) override { object = Platform::Contracts::FastFromJsonText<T>(text); }
        bool HasObject() const override { return object.has_value(); }
        std::optional<T> object;
    };

    // The overridable reader of typed bodies (C++ has no virtual templates, so the hook is over a type-erased
    // target). Completes with the body text in text mode, "" otherwise; leaves `target` empty for a response
    // without content or the JSON literal null. JSON failures become the deserialisation error.
    virtual Task<std::string> ReadObjectResponseAsync(const Platform::HttpResponse& response, const HeaderMap& headers,
                                                      ObjectTarget& target, std::stop_token cancellationToken);

    // The typed form over the hook.
    template <class T>
    Task<ObjectResponseResult<T>> ReadObjectResponseAsync(const Platform::HttpResponse& response,
                                                          const HeaderMap& headers, std::stop_token cancellationToken) {
        TypedTarget<T> target;
        Task<std::string> reading = ReadObjectResponseAsync(response, headers, target, cancellationToken);
        std::string text = co_await reading;
        co_return ObjectResponseResult<T>{std::move(target.object), std::move(text)};
    }

    // The content operation procedure: sends `request`, dispatches the status by `table`, and reads the typed
    // result (none for void).
    template <class T>
    Task<T> Send(ContentRequest request, StatusTable table, std::stop_token cancellationToken);

private:
    std::optional<std::string> _baseUrl;
    std::shared_ptr<Platform::ApiHttpClient> _httpClient;
};

}  // namespace FlickvaneZavuzod
