// The 38 operations of the content client: each names its request and its status table and hands both to the
// engine (FlickvaneZavuzodEngine.h).
#include "cms/content/FlickvaneZavuzodClient.h"
#include "cms/content/FlickvaneZavuzodEngine.h"

namespace FlickvaneZavuzod {

namespace {

using S = StatusOutcome;

// The app name is fixed in the paths, as it was when the client was made for the app.
#define FLICKVANE_CONTENT_ROOT "api/content/flickvane/"

// Groups the fixed paths of one schema, so that a request builder needs a single argument to know
// where to send. The members point to string literals, which live as long as the program.
struct Schema {
    const char* items;  // ".../<schema>/": the collection, and the prefix of every item path
    const char* query;
    const char* bulk;
};

// Adjacent literals are joined at compile time, so the second path is
// "api/content/flickvane/home/query". The slash at the end of the first one is needed, because the
// builders append the id directly to it: "home/" and "abc" give "home/abc".
constexpr Schema HomeSchema{FLICKVANE_CONTENT_ROOT "home/", FLICKVANE_CONTENT_ROOT "home/query",
                            FLICKVANE_CONTENT_ROOT "home/bulk"};
constexpr Schema MovieSchema{FLICKVANE_CONTENT_ROOT "movie/", FLICKVANE_CONTENT_ROOT "movie/query",
                             FLICKVANE_CONTENT_ROOT "movie/bulk"};
constexpr Schema PersonSchema{FLICKVANE_CONTENT_ROOT "person/", FLICKVANE_CONTENT_ROOT "person/query",
                              FLICKVANE_CONTENT_ROOT "person/bulk"};

// These texts are shared by several tables below, so a change of wording here reaches all
// operations that use those tables. Being constexpr, they are ready before the tables are set up.
constexpr const char* NotFound = "Content item not found.";
constexpr const char* DataNotValid = "Content data not valid.";
constexpr const char* RequestNotValid = "Contents request not valid.";

// Each table lists the expected status first, without a text, then the refusals with theirs. The
// tables have static lifetime, so they are still there when a task finishes long after the
// operation has returned.
const StatusTable QueryStatuses{{200}, {400, S::Plain, "Content query not valid."}};
// Used for reading both the current item and a given version of it, so a missing version and a
// missing item give the same message.
const StatusTable GetStatuses{{200}, {404, S::Plain, NotFound}};
const StatusTable ValidateStatuses{{200}, {400, S::Plain, "Content item is not valid."}, {404, S::Plain, NotFound}};
// Creating expects 201, where the other writes expect 200. There is no entry for 404, as the
// request goes to the collection and not to an existing item.
const StatusTable CreateStatuses{{201}, {400, S::Plain, DataNotValid}};
// Shared by upsert, update and patch. An upsert is therefore expected to answer 200, not the 201
// of a plain create.
const StatusTable WriteStatuses{{200}, {400, S::Plain, DataNotValid}, {404, S::Plain, NotFound}};
// 204 means an answer without content, which fits the delete operations: they use Send<void> and
// return no value.
const StatusTable DeleteStatuses{{204}, {404, S::Plain, NotFound}};
const StatusTable BulkStatuses{{200}, {400, S::Plain, RequestNotValid}};
const StatusTable ChangeStatuses{{200}, {400, S::Plain, "Content status not valid."}, {404, S::Plain, NotFound}};
const StatusTable SharedIdsStatuses{{200}, {400, S::Plain, "Query not valid."}};

using C = FlickvaneZavuzodClient;

// Turns an optional value into optional text while keeping null as null, so that "not given" does
// not become some text such as "false" or "0". The builders use it for the values that go into the
// query part.
template <class T>
std::optional<std::string> Formatted(const std::optional<T>& value) {
    if (!value) return std::nullopt;
    return C::ConvertToString(*value);
}

// Builds the GET form of a query, whose conditions travel in the address. PostJson builds the
// other form, with a QueryDto as the body. Nothing is required here: a query with seven nulls is a
// legal call.
ContentRequest Query(const char* path, const std::optional<std::string>& search, std::optional<double> top,
                     std::optional<double> skip, const std::optional<std::string>& orderby,
                     const std::optional<std::string>& filter, const std::optional<std::string>& q,
                     const std::optional<std::string>& ids) {
    ContentRequest request("GET");
    // The order matters in the builders: the path comes first, then QueryString(), then the Query
    // calls. Path parts added after QueryString() would land behind the start of the query part.
    request.AcceptJson().Literal(path).QueryString();
    // The names with a dollar sign are OData options, and the sign belongs to the name. The
    // numbers go through Formatted, while search is text already and is passed as it is.
    request.Query("$search", search).Query("$top", Formatted(top)).Query("$skip", Formatted(skip));
    request.Query("$orderby", orderby).Query("$filter", filter).Query("q", q).Query("ids", ids);
    return request;
}

// Serves both the POST queries and the bulk updates, which differ only in body type, path and the
// name given for a missing body.
template <class Body>
ContentRequest PostJson(const char* name, const std::optional<Body>& body, const char* path) {
    ContentRequest request("POST");
    // Required comes before Json so that a missing body is dealt with under its parameter name
    // before an attempt is made to write it.
    request.Required(name, body).Json(body).AcceptJson().Literal(path);
    return request;
}

// The id is optional here and goes into the query part, unlike in the builders for an existing
// item, where it is required and forms part of the path. Only the data is required.
template <class Data>
ContentRequest Create(const Schema& schema, std::optional<bool> publish, const std::optional<std::string>& id,
                      const std::optional<Data>& data) {
    ContentRequest request("POST");
    request.Required("data", data).Json(data).AcceptJson().Literal(schema.items).QueryString();
    request.Query("publish", Formatted(publish)).Query("id", Formatted(id));
    return request;
}

// The version is an optional query value here, so one builder covers both the current item and a
// chosen version. GetVersioned puts the version into the path instead.
ContentRequest Get(const Schema& schema, std::optional<double> version, const std::optional<std::string>& id) {
    ContentRequest request("GET");
    // The calls in a chain run from left to right, arguments included, so id has been through
    // Required before ConvertToString sees it. With the home schema and the id "abc" the path is
    // "api/content/flickvane/home/abc".
    request.Required("id", id).AcceptJson().Literal(schema.items).PathValue(C::ConvertToString(id)).QueryString();
    request.Query("version", Formatted(version));
    return request;
}

// The version is a plain double, so a caller cannot leave it out. It becomes the last part of the
// path, after the id.
ContentRequest GetVersioned(const Schema& schema, double version, const std::optional<std::string>& id) {
    ContentRequest request("GET");
    request.Required("id", id).AcceptJson().Literal(schema.items).PathValue(C::ConvertToString(id));
    // The slash is added as a Literal and the version as a PathValue, which keeps fixed path text
    // apart from values supplied by the caller.
    request.Literal("/").PathValue(C::ConvertToString(version));
    return request;
}

// Sends no AcceptJson, because the operation looks only at the status and reads no result from the
// answer.
ContentRequest Validate(const Schema& schema, const std::optional<std::string>& id) {
    ContentRequest request("GET");
    request.Required("id", id).Literal(schema.items).PathValue(C::ConvertToString(id)).Literal("/validity");
    return request;
}

// Posts to the path of the item, where Create posts to the collection. The id is therefore
// required here.
template <class Data>
ContentRequest Upsert(const Schema& schema, std::optional<bool> patch, std::optional<bool> publish,
                      const std::optional<std::string>& id, const std::optional<Data>& data) {
    ContentRequest request("POST");
    // The id is checked before the data, so with both missing it is the id that is dealt with
    // first. Both checks come before the data is written as JSON.
    request.Required("id", id).Required("data", data).Json(data).AcceptJson();
    request.Literal(schema.items).PathValue(C::ConvertToString(id)).QueryString();
    request.Query("patch", Formatted(patch)).Query("publish", Formatted(publish));
    return request;
}

// Update (PUT) and patch (PATCH) differ only in the method.
template <class Data>
ContentRequest Replace(const char* method, const Schema& schema, const std::optional<std::string>& id,
                       const std::optional<Data>& data) {
    // The callers pass "PUT" or "PATCH". The body type is the same for both, so a patch is also
    // described by a whole data contract in which the untouched fields are left null.
    ContentRequest request(method);
    request.Required("id", id).Required("data", data).Json(data).AcceptJson();
    request.Literal(schema.items).PathValue(C::ConvertToString(id));
    return request;
}

// Takes no body and asks for no JSON, in line with the 204 in DeleteStatuses. A null permanent
// stays null through Formatted, so it is not turned into false.
ContentRequest Delete(const Schema& schema, std::optional<bool> permanent, const std::optional<std::string>& id) {
    ContentRequest request("DELETE");
    request.Required("id", id).Literal(schema.items).PathValue(C::ConvertToString(id)).QueryString();
    request.Query("permanent", Formatted(permanent));
    return request;
}

// The body parameter is called status here but is reported as "request", the name it has in the
// public operations, so that callers recognise it.
ContentRequest Change(const Schema& schema, const std::optional<std::string>& id,
                      const std::optional<ChangeStatusDto>& status) {
    ContentRequest request("PUT");
    request.Required("id", id).Required("request", status).Json(status).AcceptJson();
    request.Literal(schema.items).PathValue(C::ConvertToString(id)).Literal("/status");
    return request;
}

}  // namespace

// --- schema "home" ---

Task<HomeContentResultDto> C::QueryHomeContentAsync(std::optional<std::string> search, std::optional<double> top,
                                        std::optional<double> skip, std::optional<std::string> orderby,
                                        std::optional<std::string> filter, std::optional<std::string> q,
                                        std::optional<std::string> ids, std::stop_token cancellationToken) {
    // The request is built during the call, not when the task is awaited, because the operations
    // are ordinary functions that return the task from Send. Five of the arguments have the same
    // optional string type, so a swapped pair still compiles; keep the order of Query.
    return Send<HomeContentResultDto>(Query(HomeSchema.items, search, top, skip, orderby, filter, q, ids), QueryStatuses,
                      cancellationToken);
}

Task<HomeContentDto> C::CreateHomeContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                      std::optional<HomeDataDto> data, std::stop_token cancellationToken) {
    return Send<HomeContentDto>(Create(HomeSchema, publish, id, data), CreateStatuses, cancellationToken);
}

// Gives the same page type and uses the same status table as QueryHomeContentAsync, so a caller
// can move from one to the other without changing how results or errors are handled.
Task<HomeContentResultDto> C::QueryPostHomeContentAsync(std::optional<QueryDto> query, std::stop_token cancellationToken) {
    return Send<HomeContentResultDto>(PostJson("query", query, HomeSchema.query), QueryStatuses, cancellationToken);
}

// The version stands before the id in this parameter list, as it does in Get. A null version
// leaves the choice of version out of the request.
Task<HomeContentDto> C::GetHomeContentAsync(std::optional<double> version, std::optional<std::string> id,
                                   std::stop_token cancellationToken) {
    return Send<HomeContentDto>(Get(HomeSchema, version, id), GetStatuses, cancellationToken);
}

Task<HomeContentDto> C::UpsertHomeContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                      std::optional<std::string> id, std::optional<HomeDataDto> data,
                                      std::stop_token cancellationToken) {
    // patch and publish have the same type and stand side by side, so exchanging them compiles
    // without a warning and changes what the request asks for.
    return Send<HomeContentDto>(Upsert(HomeSchema, patch, publish, id, data), WriteStatuses, cancellationToken);
}

Task<HomeContentDto> C::UpdateHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data,
                                      std::stop_token cancellationToken) {
    return Send<HomeContentDto>(Replace("PUT", HomeSchema, id, data), WriteStatuses, cancellationToken);
}

Task<HomeContentDto> C::PatchHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data,
                                     std::stop_token cancellationToken) {
    return Send<HomeContentDto>(Replace("PATCH", HomeSchema, id, data), WriteStatuses, cancellationToken);
}

Task<> C::DeleteHomeContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                  std::stop_token cancellationToken) {
    // Send<void> matches the empty Task<>: the caller learns of success by the task finishing, and
    // there is no value to read.
    return Send<void>(Delete(HomeSchema, permanent, id), DeleteStatuses, cancellationToken);
}

// Returns the bare data, not a HomeContentDto, so the id, status and dates of the item are not
// part of the result. Use GetHomeContentAsync with a version when those are needed.
Task<HomeDataDto> C::GetVersionedHomeContentAsync(double version, std::optional<std::string> id,
                                            std::stop_token cancellationToken) {
    return Send<HomeDataDto>(GetVersioned(HomeSchema, version, id), GetStatuses, cancellationToken);
}

Task<> C::ValidateHomeContentAsync(std::optional<std::string> id, std::stop_token cancellationToken) {
    // A valid item is reported by the task finishing normally. An invalid one answers 400 and a
    // missing one 404, each with its own text in ValidateStatuses.
    return Send<void>(Validate(HomeSchema, id), ValidateStatuses, cancellationToken);
}

Task<BulkResultDto> C::BulkHomeContentAsync(std::optional<BulkUpdateContentsDto> request,
                                            std::stop_token cancellationToken) {
    return Send<BulkResultDto>(PostJson("request", request, HomeSchema.bulk), BulkStatuses, cancellationToken);
}

Task<HomeContentDto> C::ChangeHomeContentAsync(std::optional<std::string> id, std::optional<ChangeStatusDto> request,
                                      std::stop_token cancellationToken) {
    // The result is the whole item rather than just its status, in the same type that
    // GetHomeContentAsync returns.
    return Send<HomeContentDto>(Change(HomeSchema, id, request), ChangeStatuses, cancellationToken);
}

// --- schema "movie" ---

Task<MovieContentResultDto> C::QueryMovieContentAsync(std::optional<std::string> search, std::optional<double> top,
                                        std::optional<double> skip, std::optional<std::string> orderby,
                                        std::optional<std::string> filter, std::optional<std::string> q,
                                        std::optional<std::string> ids, std::stop_token cancellationToken) {
    // The movie operations repeat the home ones with other types and another schema constant. The
    // compiler does not tie the two together: HomeSchema would be accepted here as well, so check
    // the constant when copying an operation.
    return Send<MovieContentResultDto>(Query(MovieSchema.items, search, top, skip, orderby, filter, q, ids), QueryStatuses,
                      cancellationToken);
}

Task<MovieContentDto> C::CreateMovieContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                      std::optional<MovieDataDto> data, std::stop_token cancellationToken) {
    // The builder's Data type is deduced from the argument, here MovieDataDto, so a new schema
    // needs no builder of its own.
    return Send<MovieContentDto>(Create(MovieSchema, publish, id, data), CreateStatuses, cancellationToken);
}

Task<MovieContentResultDto> C::QueryPostMovieContentAsync(std::optional<QueryDto> query, std::stop_token cancellationToken) {
    return Send<MovieContentResultDto>(PostJson("query", query, MovieSchema.query), QueryStatuses, cancellationToken);
}

Task<MovieContentDto> C::GetMovieContentAsync(std::optional<double> version, std::optional<std::string> id,
                                   std::stop_token cancellationToken) {
    return Send<MovieContentDto>(Get(MovieSchema, version, id), GetStatuses, cancellationToken);
}

Task<MovieContentDto> C::UpsertMovieContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                      std::optional<std::string> id, std::optional<MovieDataDto> data,
                                      std::stop_token cancellationToken) {
    return Send<MovieContentDto>(Upsert(MovieSchema, patch, publish, id, data), WriteStatuses, cancellationToken);
}

Task<MovieContentDto> C::UpdateMovieContentAsync(std::optional<std::string> id, std::optional<MovieDataDto> data,
                                      std::stop_token cancellationToken) {
    // Differs from PatchMovieContentAsync only in the method text. A misspelt method would
    // compile, since it is an ordinary string.
    return Send<MovieContentDto>(Replace("PUT", MovieSchema, id, data), WriteStatuses, cancellationToken);
}

Task<MovieContentDto> C::PatchMovieContentAsync(std::optional<std::string> id, std::optional<MovieDataDto> data,
                                     std::stop_token cancellationToken) {
    return Send<MovieContentDto>(Replace("PATCH", MovieSchema, id, data), WriteStatuses, cancellationToken);
}

Task<> C::DeleteMovieContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                  std::stop_token cancellationToken) {
    return Send<void>(Delete(MovieSchema, permanent, id), DeleteStatuses, cancellationToken);
}

Task<MovieDataDto> C::GetVersionedMovieContentAsync(double version, std::optional<std::string> id,
                                            std::stop_token cancellationToken) {
    // For the id "abc" the path begins "api/content/flickvane/movie/abc/" and ends with the
    // version as text. The answer is read as MovieDataDto alone.
    return Send<MovieDataDto>(GetVersioned(MovieSchema, version, id), GetStatuses, cancellationToken);
}

Task<> C::ValidateMovieContentAsync(std::optional<std::string> id, std::stop_token cancellationToken) {
    return Send<void>(Validate(MovieSchema, id), ValidateStatuses, cancellationToken);
}

Task<BulkResultDto> C::BulkMovieContentAsync(std::optional<BulkUpdateContentsDto> request,
                                            std::stop_token cancellationToken) {
    // The body type is the same for each schema, so the schema is told apart here by the path,
    // "api/content/flickvane/movie/bulk", and not by the C++ type.
    return Send<BulkResultDto>(PostJson("request", request, MovieSchema.bulk), BulkStatuses, cancellationToken);
}

Task<MovieContentDto> C::ChangeMovieContentAsync(std::optional<std::string> id, std::optional<ChangeStatusDto> request,
                                      std::stop_token cancellationToken) {
    return Send<MovieContentDto>(Change(MovieSchema, id, request), ChangeStatuses, cancellationToken);
}

// --- schema "person" ---

Task<PersonContentResultDto> C::QueryPersonContentAsync(std::optional<std::string> search, std::optional<double> top,
                                        std::optional<double> skip, std::optional<std::string> orderby,
                                        std::optional<std::string> filter, std::optional<std::string> q,
                                        std::optional<std::string> ids, std::stop_token cancellationToken) {
    // The search values go to the collection path itself. The separate "person/query" path is used
    // only by the POST form below.
    return Send<PersonContentResultDto>(Query(PersonSchema.items, search, top, skip, orderby, filter, q, ids), QueryStatuses,
                      cancellationToken);
}

Task<PersonContentDto> C::CreatePersonContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                      std::optional<PersonDataDto> data, std::stop_token cancellationToken) {
    // With the id "abc" the path stays "api/content/flickvane/person/" and the id follows as a
    // query value next to publish.
    return Send<PersonContentDto>(Create(PersonSchema, publish, id, data), CreateStatuses, cancellationToken);
}

Task<PersonContentResultDto> C::QueryPostPersonContentAsync(std::optional<QueryDto> query, std::stop_token cancellationToken) {
    return Send<PersonContentResultDto>(PostJson("query", query, PersonSchema.query), QueryStatuses, cancellationToken);
}

Task<PersonContentDto> C::GetPersonContentAsync(std::optional<double> version, std::optional<std::string> id,
                                   std::stop_token cancellationToken) {
    return Send<PersonContentDto>(Get(PersonSchema, version, id), GetStatuses, cancellationToken);
}

Task<PersonContentDto> C::UpsertPersonContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                      std::optional<std::string> id, std::optional<PersonDataDto> data,
                                      std::stop_token cancellationToken) {
    // Uses WriteStatuses and not CreateStatuses, even though an upsert can be called with an id
    // that is not in use yet.
    return Send<PersonContentDto>(Upsert(PersonSchema, patch, publish, id, data), WriteStatuses, cancellationToken);
}

Task<PersonContentDto> C::UpdatePersonContentAsync(std::optional<std::string> id, std::optional<PersonDataDto> data,
                                      std::stop_token cancellationToken) {
    return Send<PersonContentDto>(Replace("PUT", PersonSchema, id, data), WriteStatuses, cancellationToken);
}

Task<PersonContentDto> C::PatchPersonContentAsync(std::optional<std::string> id, std::optional<PersonDataDto> data,
                                     std::stop_token cancellationToken) {
    // Fields left null in data are how a caller leaves them unset; the builder sends the contract
    // as given and compares nothing with the stored item.
    return Send<PersonContentDto>(Replace("PATCH", PersonSchema, id, data), WriteStatuses, cancellationToken);
}

Task<> C::DeletePersonContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                  std::stop_token cancellationToken) {
    return Send<void>(Delete(PersonSchema, permanent, id), DeleteStatuses, cancellationToken);
}

Task<PersonDataDto> C::GetVersionedPersonContentAsync(double version, std::optional<std::string> id,
                                            std::stop_token cancellationToken) {
    // The version needs a value here, while GetPersonContentAsync accepts null for it.
    return Send<PersonDataDto>(GetVersioned(PersonSchema, version, id), GetStatuses, cancellationToken);
}

Task<> C::ValidatePersonContentAsync(std::optional<std::string> id, std::stop_token cancellationToken) {
    return Send<void>(Validate(PersonSchema, id), ValidateStatuses, cancellationToken);
}

Task<BulkResultDto> C::BulkPersonContentAsync(std::optional<BulkUpdateContentsDto> request,
                                            std::stop_token cancellationToken) {
    return Send<BulkResultDto>(PostJson("request", request, PersonSchema.bulk), BulkStatuses, cancellationToken);
}

Task<PersonContentDto> C::ChangePersonContentAsync(std::optional<std::string> id, std::optional<ChangeStatusDto> request,
                                      std::stop_token cancellationToken) {
    // The id in the path selects the person item, and request describes only the new status. Both
    // are required by the builder.
    return Send<PersonContentDto>(Change(PersonSchema, id, request), ChangeStatuses, cancellationToken);
}

// --- across schemas ---

Task<ContentResultDto> C::SharedContentAsync(std::optional<std::string> ids, std::stop_token cancellationToken) {
    // Built in place, since this is the one GET on the root path, without a schema. The ids are
    // not marked as required, so null is passed on to Query as it is.
    ContentRequest request("GET");
    request.AcceptJson().Literal(FLICKVANE_CONTENT_ROOT).QueryString().Query("ids", ids);
    // The request is a local variable here, so it is moved into Send; the other operations pass
    // the builder's result directly.
    return Send<ContentResultDto>(std::move(request), SharedIdsStatuses, cancellationToken);
}

// Shares its name with the overload above and is told apart by the type of the first argument. A
// bare std::nullopt or {} fits both and does not compile, so pass a typed optional.
Task<BulkResultDto> C::SharedContentAsync(std::optional<BulkUpdateContentsDto> request,
                                          std::stop_token cancellationToken) {
    // The path becomes "api/content/flickvane/bulk", which names no schema. The Schema member of
    // each job is the place in the body where one can be given.
    return Send<BulkResultDto>(PostJson("request", request, FLICKVANE_CONTENT_ROOT "bulk"), BulkStatuses,
                               cancellationToken);
}

}  // namespace FlickvaneZavuzod
