// The CMS content client for the home, movie and person schemas of the CMS app: 38 operations, each a short
// description of its request and status table handed to one engine that runs the content operation procedure.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "cms/content/ContentContracts.h"
#include "platform/api/Engine.h"
#include "platform/api/HeaderMap.h"
#include "platform/api/Operation.h"
#include "platform/api/StatusDispatch.h"
#include "platform/net/ApiHttpClient.h"
#include "platform/net/ArgumentNullException.h"
#include "platform/net/HttpMessages.h"
#include "platform/tasks/Task.h"

namespace FlickvaneZavuzod {

using Platform::Task;

// Response header name to its values; names are compared without regard to case (the shared map of
// platform/api).
using HeaderMap = Platform::Api::HeaderMap;

// The error of every content operation: the status, the response text and the response header map. The
// message carries at most 512 characters (UTF-16 units, cut at a character boundary) of the response text.
class ApiException : public std::runtime_error {
public:
    // Takes the text, headers and inner error by value and moves them into the members, so the
    // exception owns all it carries and can be kept after the response is gone.
    ApiException(const std::string& message, int statusCode, std::optional<std::string> response, HeaderMap headers,
                 std::exception_ptr innerException);

    // The number as received, also for statuses that the operation's table does not list.
    int StatusCode;
    // The whole text, not the shortened form in the message. Null and "" differ: a body that fails
    // to parse in stream mode leaves "", while an unexpected status may leave null.
    std::optional<std::string> Response;
    HeaderMap Headers;
    // The JsonError when a body could not be deserialised; null for the errors raised from the
    // status or from a missing object. Test it before std::rethrow_exception, which must not be
    // given a null pointer.
    std::exception_ptr InnerException;

    // "HTTP Response: \n\n" + Response + "\n\n" + the exception's own rendering (type name and message).
    std::string ToString() const;
};

// The error form that also carries a parsed result; no content operation raises it. (C++ cannot give a class
// and a class template one name, hence the suffix.)
template <class TResult>
class ApiExceptionOf : public ApiException {
public:
    // Passes everything but the result on to ApiException, so a handler for the base type catches
    // this form too and sees the same message.
    ApiExceptionOf(const std::string& message, int statusCode, std::optional<std::string> response, HeaderMap headers,
                   TResult result, std::exception_ptr innerException)
        : ApiException(message, statusCode, std::move(response), std::move(headers), std::move(innerException)),
          Result(std::move(result)) {}

    // Owned by the exception. Copying the exception copies the result, so TResult must be copyable
    // for a type that is thrown and caught by value.
    TResult Result;
};

// Reads a contract from JSON text; null for the JSON literal null. Throws Platform::Contracts::JsonError when the
// text does not parse or does not fit. Both are instantiated once per contract the operations read or send
// (ContentCodecs.h), so that the operation sources do not compile the codecs.
template <class T>
std::optional<T> ReadContract(std::string& text);
// Only declared here: a contract without an instantiation compiles against this header but fails
// at link time, so a new body type needs its entry among the instantiations.
template <class T>
std::string WriteContract(const T& value);

// The formatter, required-argument error and body writer the engine applies to this client's values.
struct ContentPolicy {
    // Defined at the end of the header, because it needs the complete client class, while that
    // class already names this policy in its Args alias.
    template <class T>
    static std::string Format(const T& value);
    // Returns the exception instead of throwing it. An error held as a pointer can be placed in
    // the task, which is how Send reports a failed preparation without throwing at its caller. The
    // name is copied, so the view need not outlive the call.
    static std::exception_ptr MissingArgument(std::string_view parameter) {
        return std::make_exception_ptr(Platform::ArgumentNullException(std::string(parameter)));
    }
    template <class T>
    static std::string ToJson(const T& body) {
        // T is deduced from the body, so the value must be the contract itself and not an optional
        // around it.
        return WriteContract(body);
    }
};

// The forwarders of obsolete operations call them on purpose; nothing else is silenced.
#define FLICKVANE_CONTENT_FORWARDING_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
// Restores the warning state that the BEGIN macro pushed. The two must stay paired: without the
// pop, deprecation warnings would remain off for the rest of every source that includes this
// header.
#define FLICKVANE_CONTENT_FORWARDING_END _Pragma("GCC diagnostic pop")

// Derive from this class to change single operations or the body reader. An overriding declaration
// hides all overloads of the same name in the derived class, so the form without a token needs a
// using-declaration there to stay callable on the derived type. Calls through this base still
// reach the override.
class FlickvaneZavuzodClient {
public:
    // Starts with BaseUrl = the CMS host's root URL; keeps `httpClient`, which it never disposes of.
    explicit FlickvaneZavuzodClient(std::shared_ptr<Platform::ApiHttpClient> httpClient);
    // Virtual because the class is meant to be derived from; deleting a derived client through a
    // pointer to this type depends on it.
    virtual ~FlickvaneZavuzodClient() = default;

    // A non-empty value without a trailing "/" gets one; null and "" stay as they are.
    const std::optional<std::string>& BaseUrl() const { return _baseUrl; }
    // Takes effect for operations started afterwards. Send reads the base URL while it prepares a
    // request, so a request already prepared keeps the old one.
    void SetBaseUrl(std::optional<std::string> value);

    // Text mode: success bodies are kept as text and carried in the errors they cause.
    bool ReadResponseAsString = false;

    // What the typed reader returns: the object and the raw text side by side, as neither can be
    // derived from the other in both modes.
    template <class T>
    struct ObjectResponseResult {
        // Null after an empty body or the JSON literal null. The typed reader does not treat that
        // as an error; ReadResult makes its own check.
        std::optional<T> Object;
        // The body in text mode, "" in stream mode, so an empty text does not show that the body
        // was empty.
        std::string Text;
    };

    // Every operation is a pair: the form without a token forwards to the overridable form with one, which does
    // all the work; every failure, argument errors included, faults the returned task.
    // --- schema "home" ---
    Task<HomeContentResultDto> QueryHomeContentAsync(std::optional<std::string> search, std::optional<double> top,
                                                     std::optional<double> skip, std::optional<std::string> orderby,
                                                     std::optional<std::string> filter, std::optional<std::string> q,
                                                     std::optional<std::string> ids) {
        // A default std::stop_token has no stop state, so a call through this form can never be
        // cancelled. The extra argument also selects the other overload; without it the call would
        // come back here.
        return QueryHomeContentAsync(std::move(search), std::move(top), std::move(skip), std::move(orderby),
                                     std::move(filter), std::move(q), std::move(ids), std::stop_token());
    }
    // The five text parameters share one type, so two swapped arguments, `filter` and `q` for
    // example, still compile. Keep the order the same in both forms and in the forwarding call.
    virtual Task<HomeContentResultDto> QueryHomeContentAsync(
        std::optional<std::string> search, std::optional<double> top, std::optional<double> skip,
        std::optional<std::string> orderby, std::optional<std::string> filter, std::optional<std::string> q,
        std::optional<std::string> ids, std::stop_token cancellationToken);
    Task<HomeContentDto> CreateHomeContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                                std::optional<HomeDataDto> data) {
        return CreateHomeContentAsync(std::move(publish), std::move(id), std::move(data), std::stop_token());
    }
    virtual Task<HomeContentDto> CreateHomeContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                                        std::optional<HomeDataDto> data,
                                                        std::stop_token cancellationToken);
    // Carries the criteria in one QueryDto instead of seven separate optionals and returns the
    // same result type as QueryHomeContentAsync, so callers can handle both replies alike.
    Task<HomeContentResultDto> QueryPostHomeContentAsync(std::optional<QueryDto> query) {
        return QueryPostHomeContentAsync(std::move(query), std::stop_token());
    }
    virtual Task<HomeContentResultDto> QueryPostHomeContentAsync(std::optional<QueryDto> query,
                                                                 std::stop_token cancellationToken);
    // The optional version accepts null, unlike GetVersionedHomeContentAsync, where a number is
    // mandatory. The results differ too: this one gives the content record, the other only its
    // data part.
    Task<HomeContentDto> GetHomeContentAsync(std::optional<double> version, std::optional<std::string> id) {
        return GetHomeContentAsync(std::move(version), std::move(id), std::stop_token());
    }
    virtual Task<HomeContentDto> GetHomeContentAsync(std::optional<double> version, std::optional<std::string> id,
                                                     std::stop_token cancellationToken);
    // `patch` and `publish` are neighbours of the same type, so exchanging them compiles without a
    // warning. Name the values at the call site when passing literals.
    Task<HomeContentDto> UpsertHomeContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                                std::optional<std::string> id, std::optional<HomeDataDto> data) {
        return UpsertHomeContentAsync(std::move(patch), std::move(publish), std::move(id), std::move(data),
                                      std::stop_token());
    }
    virtual Task<HomeContentDto> UpsertHomeContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                                        std::optional<std::string> id, std::optional<HomeDataDto> data,
                                                        std::stop_token cancellationToken);
    // Has the same parameters and result as PatchHomeContentAsync, so the compiler cannot tell a
    // mistaken choice between the two.
    Task<HomeContentDto> UpdateHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data) {
        return UpdateHomeContentAsync(std::move(id), std::move(data), std::stop_token());
    }
    virtual Task<HomeContentDto> UpdateHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data,
                                                        std::stop_token cancellationToken);
    Task<HomeContentDto> PatchHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data) {
        return PatchHomeContentAsync(std::move(id), std::move(data), std::stop_token());
    }
    virtual Task<HomeContentDto> PatchHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data,
                                                       std::stop_token cancellationToken);
    // Returns no value, so Send runs it without a target. Success shows only in the task
    // completing; a caller that drops the task also drops the error.
    Task<> DeleteHomeContentAsync(std::optional<bool> permanent, std::optional<std::string> id) {
        return DeleteHomeContentAsync(std::move(permanent), std::move(id), std::stop_token());
    }
    virtual Task<> DeleteHomeContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                          std::stop_token cancellationToken);
    // The form without a token calls the deprecated form with one, so the warning is switched off
    // around that body alone. Callers elsewhere still get it.
    FLICKVANE_CONTENT_FORWARDING_BEGIN
    [[deprecated]] Task<HomeDataDto> GetVersionedHomeContentAsync(double version, std::optional<std::string> id) {
        // std::move on the double is merely a copy; it keeps the forwarders uniform.
        return GetVersionedHomeContentAsync(std::move(version), std::move(id), std::stop_token());
    }
    // Closed before the virtual declaration, which makes no call and needs no suppression.
    FLICKVANE_CONTENT_FORWARDING_END
    [[deprecated]] virtual Task<HomeDataDto> GetVersionedHomeContentAsync(double version, std::optional<std::string> id,
                                                                          std::stop_token cancellationToken);
    // Reports through completion or fault alone, since there is no result to inspect. Await the
    // task, or the outcome is lost.
    Task<> ValidateHomeContentAsync(std::optional<std::string> id) {
        return ValidateHomeContentAsync(std::move(id), std::stop_token());
    }
    virtual Task<> ValidateHomeContentAsync(std::optional<std::string> id, std::stop_token cancellationToken);
    // Request and result types name no schema; the same two serve the movie, person and shared
    // forms. Only the method name ties the call to home content, so a wrong choice compiles.
    Task<BulkResultDto> BulkHomeContentAsync(std::optional<BulkUpdateContentsDto> request) {
        return BulkHomeContentAsync(std::move(request), std::stop_token());
    }
    virtual Task<BulkResultDto> BulkHomeContentAsync(std::optional<BulkUpdateContentsDto> request,
                                                     std::stop_token cancellationToken);
    // Returns the content record, not the bulk result, although its request type is likewise
    // shared by the three schemas.
    Task<HomeContentDto> ChangeHomeContentAsync(std::optional<std::string> id, std::optional<ChangeStatusDto> request) {
        return ChangeHomeContentAsync(std::move(id), std::move(request), std::stop_token());
    }
    virtual Task<HomeContentDto> ChangeHomeContentAsync(std::optional<std::string> id,
                                                        std::optional<ChangeStatusDto> request,
                                                        std::stop_token cancellationToken);
    // --- schema "movie" ---
    Task<MovieContentResultDto> QueryMovieContentAsync(std::optional<std::string> search, std::optional<double> top,
                                                       std::optional<double> skip, std::optional<std::string> orderby,
                                                       std::optional<std::string> filter, std::optional<std::string> q,
                                                       std::optional<std::string> ids) {
        // The movie block repeats the twelve home operations with movie contracts in the same
        // order. A change to a signature in one schema block usually has a counterpart in the
        // other two.
        return QueryMovieContentAsync(std::move(search), std::move(top), std::move(skip), std::move(orderby),
                                      std::move(filter), std::move(q), std::move(ids), std::stop_token());
    }
    virtual Task<MovieContentResultDto> QueryMovieContentAsync(
        std::optional<std::string> search, std::optional<double> top, std::optional<double> skip,
        std::optional<std::string> orderby, std::optional<std::string> filter, std::optional<std::string> q,
        std::optional<std::string> ids, std::stop_token cancellationToken);
    Task<MovieContentDto> CreateMovieContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                                  std::optional<MovieDataDto> data) {
        return CreateMovieContentAsync(std::move(publish), std::move(id), std::move(data), std::stop_token());
    }
    // The data is a MovieDataDto, while the reply is a MovieContentDto, so a created record cannot
    // be passed back as input unchanged.
    virtual Task<MovieContentDto> CreateMovieContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                                          std::optional<MovieDataDto> data,
                                                          std::stop_token cancellationToken);
    Task<MovieContentResultDto> QueryPostMovieContentAsync(std::optional<QueryDto> query) {
        // `query` is moved on because the optional was taken by value; the caller's own copy is
        // unaffected unless the caller moved it in.
        return QueryPostMovieContentAsync(std::move(query), std::stop_token());
    }
    virtual Task<MovieContentResultDto> QueryPostMovieContentAsync(std::optional<QueryDto> query,
                                                                   std::stop_token cancellationToken);
    Task<MovieContentDto> GetMovieContentAsync(std::optional<double> version, std::optional<std::string> id) {
        return GetMovieContentAsync(std::move(version), std::move(id), std::stop_token());
    }
    // Override this form rather than the shorter one, which is not virtual and ends up here
    // anyway.
    virtual Task<MovieContentDto> GetMovieContentAsync(std::optional<double> version, std::optional<std::string> id,
                                                       std::stop_token cancellationToken);
    Task<MovieContentDto> UpsertMovieContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                                  std::optional<std::string> id, std::optional<MovieDataDto> data) {
        return UpsertMovieContentAsync(std::move(patch), std::move(publish), std::move(id), std::move(data),
                                       std::stop_token());
    }
    // Takes four arguments and a token. An override must match the optionals exactly; mark it
    // `override`, or a slip silently adds an unrelated overload.
    virtual Task<MovieContentDto> UpsertMovieContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                                          std::optional<std::string> id,
                                                          std::optional<MovieDataDto> data,
                                                          std::stop_token cancellationToken);
    Task<MovieContentDto> UpdateMovieContentAsync(std::optional<std::string> id, std::optional<MovieDataDto> data) {
        return UpdateMovieContentAsync(std::move(id), std::move(data), std::stop_token());
    }
    virtual Task<MovieContentDto> UpdateMovieContentAsync(std::optional<std::string> id,
                                                          std::optional<MovieDataDto> data,
                                                          std::stop_token cancellationToken);
    // Shares its parameter list with UpdateMovieContentAsync, as in the home block.
    Task<MovieContentDto> PatchMovieContentAsync(std::optional<std::string> id, std::optional<MovieDataDto> data) {
        return PatchMovieContentAsync(std::move(id), std::move(data), std::stop_token());
    }
    virtual Task<MovieContentDto> PatchMovieContentAsync(std::optional<std::string> id,
                                                         std::optional<MovieDataDto> data,
                                                         std::stop_token cancellationToken);
    Task<> DeleteMovieContentAsync(std::optional<bool> permanent, std::optional<std::string> id) {
        return DeleteMovieContentAsync(std::move(permanent), std::move(id), std::stop_token());
    }
    virtual Task<> DeleteMovieContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                           std::stop_token cancellationToken);
    // Opens the same narrow suppression as in the home block; each BEGIN here needs its own END.
    FLICKVANE_CONTENT_FORWARDING_BEGIN
    [[deprecated]] Task<MovieDataDto> GetVersionedMovieContentAsync(double version, std::optional<std::string> id) {
        return GetVersionedMovieContentAsync(std::move(version), std::move(id), std::stop_token());
    }
    FLICKVANE_CONTENT_FORWARDING_END
    [[deprecated]] virtual Task<MovieDataDto> GetVersionedMovieContentAsync(double version,
                                                                            std::optional<std::string> id,
                                                                            std::stop_token cancellationToken);
    Task<> ValidateMovieContentAsync(std::optional<std::string> id) {
        return ValidateMovieContentAsync(std::move(id), std::stop_token());
    }
    virtual Task<> ValidateMovieContentAsync(std::optional<std::string> id, std::stop_token cancellationToken);
    Task<BulkResultDto> BulkMovieContentAsync(std::optional<BulkUpdateContentsDto> request) {
        return BulkMovieContentAsync(std::move(request), std::stop_token());
    }
    virtual Task<BulkResultDto> BulkMovieContentAsync(std::optional<BulkUpdateContentsDto> request,
                                                      std::stop_token cancellationToken);
    Task<MovieContentDto> ChangeMovieContentAsync(std::optional<std::string> id,
                                                  std::optional<ChangeStatusDto> request) {
        // Both arguments are given up to the token form; nothing here may read `id` or `request`
        // after this call.
        return ChangeMovieContentAsync(std::move(id), std::move(request), std::stop_token());
    }
    virtual Task<MovieContentDto> ChangeMovieContentAsync(std::optional<std::string> id,
                                                          std::optional<ChangeStatusDto> request,
                                                          std::stop_token cancellationToken);
    // --- schema "person" ---
    Task<PersonContentResultDto> QueryPersonContentAsync(std::optional<std::string> search, std::optional<double> top,
                                                         std::optional<double> skip, std::optional<std::string> orderby,
                                                         std::optional<std::string> filter,
                                                         std::optional<std::string> q, std::optional<std::string> ids) {
        // Seven arguments are forwarded by position. With a parameter added in the middle, this
        // list and both declarations must change together, as several neighbouring types are
        // equal.
        return QueryPersonContentAsync(std::move(search), std::move(top), std::move(skip), std::move(orderby),
                                       std::move(filter), std::move(q), std::move(ids), std::stop_token());
    }
    virtual Task<PersonContentResultDto> QueryPersonContentAsync(
        std::optional<std::string> search, std::optional<double> top, std::optional<double> skip,
        std::optional<std::string> orderby, std::optional<std::string> filter, std::optional<std::string> q,
        std::optional<std::string> ids, std::stop_token cancellationToken);
    Task<PersonContentDto> CreatePersonContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                                    std::optional<PersonDataDto> data) {
        return CreatePersonContentAsync(std::move(publish), std::move(id), std::move(data), std::stop_token());
    }
    virtual Task<PersonContentDto> CreatePersonContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                                            std::optional<PersonDataDto> data,
                                                            std::stop_token cancellationToken);
    // A null `query` is allowed by the type; whether it is an error is settled in the token form,
    // and such an error arrives in the task.
    Task<PersonContentResultDto> QueryPostPersonContentAsync(std::optional<QueryDto> query) {
        return QueryPostPersonContentAsync(std::move(query), std::stop_token());
    }
    virtual Task<PersonContentResultDto> QueryPostPersonContentAsync(std::optional<QueryDto> query,
                                                                     std::stop_token cancellationToken);
    Task<PersonContentDto> GetPersonContentAsync(std::optional<double> version, std::optional<std::string> id) {
        return GetPersonContentAsync(std::move(version), std::move(id), std::stop_token());
    }
    virtual Task<PersonContentDto> GetPersonContentAsync(std::optional<double> version, std::optional<std::string> id,
                                                         std::stop_token cancellationToken);
    // Reading order is patch, publish, id, data, while the create form starts with publish. The
    // shift matters when a call is turned from one into the other.
    Task<PersonContentDto> UpsertPersonContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                                    std::optional<std::string> id, std::optional<PersonDataDto> data) {
        return UpsertPersonContentAsync(std::move(patch), std::move(publish), std::move(id), std::move(data),
                                        std::stop_token());
    }
    virtual Task<PersonContentDto> UpsertPersonContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                                            std::optional<std::string> id,
                                                            std::optional<PersonDataDto> data,
                                                            std::stop_token cancellationToken);
    Task<PersonContentDto> UpdatePersonContentAsync(std::optional<std::string> id, std::optional<PersonDataDto> data) {
        return UpdatePersonContentAsync(std::move(id), std::move(data), std::stop_token());
    }
    virtual Task<PersonContentDto> UpdatePersonContentAsync(std::optional<std::string> id,
                                                            std::optional<PersonDataDto> data,
                                                            std::stop_token cancellationToken);
    Task<PersonContentDto> PatchPersonContentAsync(std::optional<std::string> id, std::optional<PersonDataDto> data) {
        return PatchPersonContentAsync(std::move(id), std::move(data), std::stop_token());
    }
    virtual Task<PersonContentDto> PatchPersonContentAsync(std::optional<std::string> id,
                                                           std::optional<PersonDataDto> data,
                                                           std::stop_token cancellationToken);
    // Like its siblings, completes without a value, so a failure can be seen only by awaiting it.
    Task<> DeletePersonContentAsync(std::optional<bool> permanent, std::optional<std::string> id) {
        return DeletePersonContentAsync(std::move(permanent), std::move(id), std::stop_token());
    }
    virtual Task<> DeletePersonContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                            std::stop_token cancellationToken);
    FLICKVANE_CONTENT_FORWARDING_BEGIN
    [[deprecated]] Task<PersonDataDto> GetVersionedPersonContentAsync(double version, std::optional<std::string> id) {
        return GetVersionedPersonContentAsync(std::move(version), std::move(id), std::stop_token());
    }
    // Must stay after the forwarder's closing brace, as the suppressed call sits inside that body.
    FLICKVANE_CONTENT_FORWARDING_END
    [[deprecated]] virtual Task<PersonDataDto> GetVersionedPersonContentAsync(double version,
                                                                              std::optional<std::string> id,
                                                                              std::stop_token cancellationToken);
    Task<> ValidatePersonContentAsync(std::optional<std::string> id) {
        return ValidatePersonContentAsync(std::move(id), std::stop_token());
    }
    virtual Task<> ValidatePersonContentAsync(std::optional<std::string> id, std::stop_token cancellationToken);
    Task<BulkResultDto> BulkPersonContentAsync(std::optional<BulkUpdateContentsDto> request) {
        return BulkPersonContentAsync(std::move(request), std::stop_token());
    }
    virtual Task<BulkResultDto> BulkPersonContentAsync(std::optional<BulkUpdateContentsDto> request,
                                                       std::stop_token cancellationToken);
    Task<PersonContentDto> ChangePersonContentAsync(std::optional<std::string> id,
                                                    std::optional<ChangeStatusDto> request) {
        return ChangePersonContentAsync(std::move(id), std::move(request), std::stop_token());
    }
    // The optional request and the token are taken by value, so an override written as a coroutine
    // may use them after a suspension.
    virtual Task<PersonContentDto> ChangePersonContentAsync(std::optional<std::string> id,
                                                            std::optional<ChangeStatusDto> request,
                                                            std::stop_token cancellationToken);
    // --- across schemas ---
    Task<ContentResultDto> SharedContentAsync(std::optional<std::string> ids) {
        // Shares its name with the bulk form below; the type of the optional decides. The moved
        // value is already an optional string, so the forwarding call is unambiguous.
        return SharedContentAsync(std::move(ids), std::stop_token());
    }
    virtual Task<ContentResultDto> SharedContentAsync(std::optional<std::string> ids,
                                                      std::stop_token cancellationToken);
    Task<BulkResultDto> SharedContentAsync(std::optional<BulkUpdateContentsDto> request) {
        return SharedContentAsync(std::move(request), std::stop_token());
    }
    // Same name, different job and result: this overload takes bulk updates and returns a
    // BulkResultDto. Overriding only one of the two virtual forms hides the other in the derived
    // class.
    virtual Task<BulkResultDto> SharedContentAsync(std::optional<BulkUpdateContentsDto> request,
                                                   std::stop_token cancellationToken);
    // A null argument picks the form over ids, for which null is a valid value (the bulk form would only fail).
    Task<ContentResultDto> SharedContentAsync(std::nullopt_t, std::stop_token cancellationToken = {}) {
        // The typed empty optional is essential. Passing std::nullopt on would match this same
        // overload again and recurse without end, and without this overload a plain std::nullopt
        // would fit both optional forms equally well.
        return SharedContentAsync(std::optional<std::string>(), cancellationToken);
    }

    // The formatter of path and query values (invariant culture).
    static std::string ConvertToString(std::nullopt_t);
    // Returns the text unchanged, with no escaping, so this formatter alone does not make a value
    // fit for a URL.
    static std::string ConvertToString(const std::string& value);
    // Needed beside the string overload: a pointer converts to bool more readily than to
    // std::string, so without this form a literal would be formatted as "true".
    static std::string ConvertToString(const char* value);
    static std::string ConvertToString(bool value);
    static std::string ConvertToString(double value);
    static std::string ConvertToString(std::int64_t value);
    // Without this overload an int argument would be ambiguous, since its conversions to bool,
    // double and std::int64_t rank equally.
    static std::string ConvertToString(int value);
    // As a plain function it is preferred to the vector template below for the same argument, so
    // bytes are never joined with commas.
    static std::string ConvertToString(const std::vector<std::uint8_t>& bytes);
    static std::string ConvertToString(const std::vector<std::string>& values);
    // Formats each element with the overload for its type: {1, 2, 3} gives "1,2,3". Empty elements
    // keep their place, so optionals holding 1, null and 3 give "1,,3".
    template <class T>
    static std::string ConvertToString(const std::vector<T>& values) {
        std::string text;
        // The separator goes in front of every item but the first, which spares a trailing comma.
        // The optional overload declared further down is visible here, because member bodies see
        // the complete class.
        for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + ConvertToString(values[i]);
        return text;
    }
    // Tests for presence, not for truth: an optional holding false gives "false" and one holding 0
    // gives "0". Null gives "", the same text as an optional holding an empty string.
    template <class T>
    static std::string ConvertToString(const std::optional<T>& value) {
        return value ? ConvertToString(*value) : std::string();
    }

protected:
    // Where a typed body goes: the reader parses the body and hands the JSON to it.
    class ObjectTarget {
    public:
        // Lets the untemplated reader and Run work with any contract through one interface.
        virtual ~ObjectTarget() = default;
        // Used in the deserialisation error to name the contract that the body did not fit.
        virtual const char* FullName() const = 0;
        // Reads the body text; the JSON literal null leaves no object. Throws Platform::Contracts::JsonError when
        // the text does not parse or does not fit.
        virtual void Read(std::string& text) = 0;
        // False both before any read and after the literal null; ReadResult turns either into an
        // error.
        virtual bool HasObject() const = 0;
    };

    // Binds the interface to one contract. It lives in the frame of the coroutine that awaits the
    // read, which then moves the object out.
    template <class T>
    class TypedTarget : public ObjectTarget {
    public:
        // Requires each contract to have a static FullName that converts to a C string.
        const char* FullName() const override { return T::FullName; }
        // When ReadContract throws, the assignment does not happen and `object` keeps its former
        // state, which is empty for a fresh target.
        void Read(std::string& text) override { object = ReadContract<T>(text); }
        bool HasObject() const override { return object.has_value(); }
        std::optional<T> object;
    };

    // The overridable reader of typed bodies (C++ has no virtual templates, so the hook is over a type-erased
    // target). Reads the body from the response's stream; completes with the body text in text mode, "" otherwise;
    // leaves `target` empty for a response without content or the JSON literal null. JSON failures become the
    // deserialisation error.
    virtual Task<std::string> ReadObjectResponseAsync(Platform::Api::Response& response, const HeaderMap& headers,
                                                      ObjectTarget& target, std::stop_token cancellationToken);

    // The typed form over the hook.
    template <class T>
    Task<ObjectResponseResult<T>> ReadObjectResponseAsync(Platform::Api::Response& response, const HeaderMap& headers,
                                                          std::stop_token cancellationToken) {
        // Kept in this coroutine's frame, so the reference given to the hook stays valid while the
        // read is suspended.
        TypedTarget<T> target;
        // The fourth argument picks the virtual hook over this template of the same name. Response
        // and headers are passed on by reference and must outlive the task.
        Task<std::string> reading = ReadObjectResponseAsync(response, headers, target, cancellationToken);
        std::string text = co_await reading;
        co_return ObjectResponseResult<T>{std::move(target.object), std::move(text)};
    }

    using Args = Platform::Api::BasicArgs<ContentPolicy>;

    // The content operation procedure: builds the request of `op` from `args` (a misfit of the two throws
    // Platform::Api::BindingError at once; argument errors fault the task), sends it, dispatches the status and reads
    // the typed result (none for void). Only this shell is a template.
    template <class T>
    Task<T> Send(Platform::Api::OperationView op, Args args, std::stop_token cancellationToken) {
        // Send is no coroutine, so this runs before it returns: the arguments and base URL are
        // consumed at the call. A null base URL counts as "", leaving nothing in front of the
        // operation's path.
        Platform::Api::PreparedRequest prepared = Platform::Api::PrepareRequest(op, args, _baseUrl.value_or(""));
        // Nothing has been sent yet at this point. A missing required argument therefore costs no
        // request and surfaces when the task is awaited.
        if (prepared.error) return Platform::FromException<T>(prepared.error);
        // Decided at compile time, because a void result has no contract to build a TypedTarget
        // from.
        if constexpr (std::is_void_v<T>) {
            // With a null target, a status row that declares a typed result ends in ReadResult's
            // logic_error, which exposes a mismatch between the operation's table and its return
            // type.
            return Run(op, std::move(prepared.request), nullptr, std::move(cancellationToken));
        } else {
            return Typed<T>(op, std::move(prepared.request), std::move(cancellationToken));
        }
    }

    // The CMS app's name, as every path of the client carries it.
    static std::string AppName();

private:
    // Being nested, its specialisations may use the protected Send and AppName, which outside code
    // cannot reach.
    template <class Schema>
    struct SchemaContent;  // the operations of one content schema
    class Outcomes;        // the client's side of the status dispatch

    // Sends, maps the headers, dispatches the status and, for a typed success, reads the body into `target`.
    Task<> Run(Platform::Api::OperationView op, Platform::HttpRequest request, ObjectTarget* target,
               std::stop_token cancellationToken);

    // A coroutine around Run that owns the target. Send cannot hold it, since it returns before
    // the reply arrives.
    template <class T>
    Task<T> Typed(Platform::Api::OperationView op, Platform::HttpRequest request, std::stop_token cancellationToken) {
        // Run receives a plain pointer to this object, so it must live until `running` has been
        // awaited; the coroutine frame ensures that.
        TypedTarget<T> target;
        Task<> running = Run(op, std::move(request), &target, std::move(cancellationToken));
        co_await running;
        // Dereferences without a test. It relies on ReadResult having thrown when a typed success
        // left no object, so that check must stay before this line is reached.
        co_return std::move(*target.object);
    }

    // Written only through SetBaseUrl, which keeps the rule that a non-empty value ends in "/".
    // Assigning it directly would bypass that.
    std::optional<std::string> _baseUrl;
    // Shared with whoever supplied it. Run dereferences it without a test, so the constructor
    // needs a non-null pointer before an operation is sent.
    std::shared_ptr<Platform::ApiHttpClient> _httpClient;
};

// Placed after the class because the call below needs its complete definition; the template form
// lets it stay in the header.
template <class T>
std::string ContentPolicy::Format(const T& value) {
    // Overload resolution on T picks the format, so a new value type needs a ConvertToString
    // overload, or it may convert silently to an existing one.
    return FlickvaneZavuzodClient::ConvertToString(value);
}

}  // namespace FlickvaneZavuzod
