// The twelve operations of a content schema, written once over a description of the schema (its name and its
// contract types); the named operations of "home", "movie" and "person" forward to them.
#include "cms/content/ContentOperations.h"
#include "cms/content/FlickvaneZavuzodClient.h"

namespace FlickvaneZavuzod {

namespace {

// Gives the three contract types of a schema the same member names, so that SchemaContent can be
// written without knowing which schema it serves. It holds no data and serves only at compile
// time. For HomeSchema, S::Content is HomeContentDto, S::Result is HomeContentResultDto and
// S::Data is HomeDataDto.
template <class ContentT, class ResultT, class DataT>
struct SchemaOf {
    using Content = ContentT;
    using Result = ResultT;
    using Data = DataT;
};

// A description is the three types plus a name. A further schema needs such a struct, a line with
// the macro below, the declarations of its twelve operations in the client class, and codecs
// instantiated as PersonContentCodecs.cpp does for "person".
struct HomeSchema : SchemaOf<HomeContentDto, HomeContentResultDto, HomeDataDto> {
    // Bound unchanged as the "schema" path value. The capitalised word given to the macro forms
    // C++ names only and never reaches the request, so the two spellings are independent.
    static constexpr const char* name = "home";
};
// The order of the base's arguments is content, result, data. Swapping two of them would give the
// operations below the wrong reply or body type.
struct MovieSchema : SchemaOf<MovieContentDto, MovieContentResultDto, MovieDataDto> {
    static constexpr const char* name = "movie";
};
// The three types here are the ones for which PersonContentCodecs.cpp instantiates ReadContract;
// PersonDataDto also has a WriteContract there, as it is both sent and received.
struct PersonSchema : SchemaOf<PersonContentDto, PersonContentResultDto, PersonDataDto> {
    static constexpr const char* name = "person";
};

}  // namespace

using namespace Operations;
using C = FlickvaneZavuzodClient;

// The operations of one schema: each binds its values in the signature's order of its required arguments.
template <class S>
struct C::SchemaContent {
    using Content = typename S::Content;
    using Result = typename S::Result;
    using Data = typename S::Data;

    // The common start of every operation here, so that app and schema are bound before anything
    // else, also where a JSON value follows. AppName() is called without a client object, so it
    // has to stay callable that way. The result is returned by value: it is built from the chain
    // before the temporary Args ends, and std::move lets that be a move instead of a copy.
    static Args Schema() { return std::move(Args().Path("app", AppName()).Path("schema", S::name)); }

    // These functions are static and take the client as their first argument, since SchemaContent
    // has no state of its own. Being nested in the client class, it may use the client's
    // non-public members. The five strings share one type, as do top and skip, so the forwarding
    // call in the macro must keep exactly this order.
    static Task<Result> Query(C& c, std::optional<std::string> search, std::optional<double> top,
                              std::optional<double> skip, std::optional<std::string> orderby,
                              std::optional<std::string> filter, std::optional<std::string> q,
                              std::optional<std::string> ids, std::stop_token token) {
        // The Args temporary lives until the end of the full expression, so it is still there
        // throughout the call to Send. The function is no coroutine: it hands on the task that
        // Send returns. With top 20 and skip 40 the request carries "$top" 20 and "$skip" 40,
        // which by the OData convention means entries 41 to 60.
        return c.Send<Result>(QueryOp,
                              Schema()
                                  .Query("$search", search)
                                  .Query("$top", top)
                                  .Query("$skip", skip)
                                  .Query("$orderby", orderby)
                                  .Query("$filter", filter)
                                  .Query("q", q)
                                  .Query("ids", ids),
                              std::move(token));
    }
    // Data is the schema's own type, so a MovieDataDto cannot be passed when S is HomeSchema.
    static Task<Content> Create(C& c, std::optional<bool> publish, std::optional<std::string> id,
                                std::optional<Data> data, std::stop_token token) {
        // The id is a query value in this operation alone; wherever else an operation here takes
        // an id, it goes in the path.
        return c.Send<Content>(CreateOp, Schema().Json("data", data).Query("publish", publish).Query("id", id),
                               std::move(token));
    }
    // The request type does not depend on S; only the result does. One QueryDto codec therefore
    // serves all the schemas.
    static Task<Result> QueryPost(C& c, std::optional<QueryDto> query, std::stop_token token) {
        return c.Send<Result>(QueryPostOp, Schema().Json("query", query), std::move(token));
    }
    // The order of the parameters is that of the public signature, version before id, although the
    // id is bound first.
    static Task<Content> Get(C& c, std::optional<double> version, std::optional<std::string> id,
                             std::stop_token token) {
        return c.Send<Content>(GetOp, Schema().Path("id", id).Query("version", version), std::move(token));
    }
    // Takes the most values of the single-entry operations: the id in the path, the data as JSON
    // and two flags as query values. The flags have the same type, so the compiler cannot notice
    // if patch and publish change places.
    static Task<Content> Upsert(C& c, std::optional<bool> patch, std::optional<bool> publish,
                                std::optional<std::string> id, std::optional<Data> data, std::stop_token token) {
        return c.Send<Content>(
            UpsertOp, Schema().Path("id", id).Json("data", data).Query("patch", patch).Query("publish", publish),
            std::move(token));
    }
    // Unlike Upsert it has no flags: publishing cannot be asked for through this operation.
    static Task<Content> Update(C& c, std::optional<std::string> id, std::optional<Data> data, std::stop_token token) {
        return c.Send<Content>(UpdateOp, Schema().Path("id", id).Json("data", data), std::move(token));
    }
    // Differs from Update in the operation description alone. Keep the two apart when editing,
    // since either constant compiles in either place.
    static Task<Content> Patch(C& c, std::optional<std::string> id, std::optional<Data> data, std::stop_token token) {
        return c.Send<Content>(PatchOp, Schema().Path("id", id).Json("data", data), std::move(token));
    }
    // No type of S is used here; the schema matters only through its name. Send<void> matches the
    // Task<> result, which carries no value.
    static Task<> Delete(C& c, std::optional<bool> permanent, std::optional<std::string> id, std::stop_token token) {
        return c.Send<void>(DeleteOp, Schema().Path("id", id).Query("permanent", permanent), std::move(token));
    }
    // The one operation that returns S::Data by itself. Its version is a plain double and a path
    // value, bound after the id, whereas Get has an optional one bound as a query value.
    static Task<Data> GetVersioned(C& c, double version, std::optional<std::string> id, std::stop_token token) {
        return c.Send<Data>(GetVersionedOp, Schema().Path("id", id).Path("version", version), std::move(token));
    }
    // Binds just the id on top of app and schema, so whatever is checked has to be found by that
    // id; no data can be passed along.
    static Task<> Validate(C& c, std::optional<std::string> id, std::stop_token token) {
        return c.Send<void>(ValidateOp, Schema().Path("id", id), std::move(token));
    }
    // Independent of S but for the name that Schema() binds: request and result are the shared
    // bulk contracts. SharedContentAsync takes and returns the same two types but binds no schema
    // at all.
    static Task<BulkResultDto> Bulk(C& c, std::optional<BulkUpdateContentsDto> request, std::stop_token token) {
        return c.Send<BulkResultDto>(BulkOp, Schema().Json("request", request), std::move(token));
    }
    // Mixes a shared request type with the result type of the schema, so the caller gets the
    // entry's contract back from a status change.
    static Task<Content> Change(C& c, std::optional<std::string> id, std::optional<ChangeStatusDto> request,
                                std::stop_token token) {
        // The JSON value is named "request" here and in Bulk, but "data" in Create, Upsert, Update
        // and Patch, and "query" in QueryPost.
        return c.Send<Content>(ChangeOp, Schema().Path("id", id).Json("request", request), std::move(token));
    }
};

// The named operations of each schema.
#define FLICKVANE_SCHEMA_OPERATIONS(X, S)                                                                              \
    Task<X##ContentResultDto> C::Query##X##ContentAsync(                                                               \
        std::optional<std::string> search, std::optional<double> top, std::optional<double> skip,                      \
        std::optional<std::string> orderby, std::optional<std::string> filter, std::optional<std::string> q,           \
        std::optional<std::string> ids, std::stop_token cancellationToken) {                                           \
        return SchemaContent<S>::Query(*this, std::move(search), top, skip, std::move(orderby), std::move(filter),     \
                                       std::move(q), std::move(ids), std::move(cancellationToken));                    \
    }                                                                                                                  \
    Task<X##ContentDto> C::Create##X##ContentAsync(std::optional<bool> publish, std::optional<std::string> id,         \
                                                   std::optional<X##DataDto> data,                                     \
                                                   std::stop_token cancellationToken) {                                \
        return SchemaContent<S>::Create(*this, publish, std::move(id), std::move(data), std::move(cancellationToken)); \
    }                                                                                                                  \
    Task<X##ContentResultDto> C::QueryPost##X##ContentAsync(std::optional<QueryDto> query,                             \
                                                            std::stop_token cancellationToken) {                       \
        return SchemaContent<S>::QueryPost(*this, std::move(query), std::move(cancellationToken));                     \
    }                                                                                                                  \
    Task<X##ContentDto> C::Get##X##ContentAsync(std::optional<double> version, std::optional<std::string> id,          \
                                                std::stop_token cancellationToken) {                                   \
        return SchemaContent<S>::Get(*this, version, std::move(id), std::move(cancellationToken));                     \
    }                                                                                                                  \
    Task<X##ContentDto> C::Upsert##X##ContentAsync(std::optional<bool> patch, std::optional<bool> publish,             \
                                                   std::optional<std::string> id, std::optional<X##DataDto> data,      \
                                                   std::stop_token cancellationToken) {                                \
        return SchemaContent<S>::Upsert(*this, patch, publish, std::move(id), std::move(data),                         \
                                        std::move(cancellationToken));                                                 \
    }                                                                                                                  \
    Task<X##ContentDto> C::Update##X##ContentAsync(std::optional<std::string> id, std::optional<X##DataDto> data,      \
                                                   std::stop_token cancellationToken) {                                \
        return SchemaContent<S>::Update(*this, std::move(id), std::move(data), std::move(cancellationToken));          \
    }                                                                                                                  \
    Task<X##ContentDto> C::Patch##X##ContentAsync(std::optional<std::string> id, std::optional<X##DataDto> data,       \
                                                  std::stop_token cancellationToken) {                                 \
        return SchemaContent<S>::Patch(*this, std::move(id), std::move(data), std::move(cancellationToken));           \
    }                                                                                                                  \
    Task<> C::Delete##X##ContentAsync(std::optional<bool> permanent, std::optional<std::string> id,                    \
                                      std::stop_token cancellationToken) {                                             \
        return SchemaContent<S>::Delete(*this, permanent, std::move(id), std::move(cancellationToken));                \
    }                                                                                                                  \
    Task<X##DataDto> C::GetVersioned##X##ContentAsync(double version, std::optional<std::string> id,                   \
                                                      std::stop_token cancellationToken) {                             \
        return SchemaContent<S>::GetVersioned(*this, version, std::move(id), std::move(cancellationToken));            \
    }                                                                                                                  \
    Task<> C::Validate##X##ContentAsync(std::optional<std::string> id, std::stop_token cancellationToken) {            \
        return SchemaContent<S>::Validate(*this, std::move(id), std::move(cancellationToken));                         \
    }                                                                                                                  \
    Task<BulkResultDto> C::Bulk##X##ContentAsync(std::optional<BulkUpdateContentsDto> request,                         \
                                                 std::stop_token cancellationToken) {                                  \
        return SchemaContent<S>::Bulk(*this, std::move(request), std::move(cancellationToken));                        \
    }                                                                                                                  \
    Task<X##ContentDto> C::Change##X##ContentAsync(                                                                    \
        std::optional<std::string> id, std::optional<ChangeStatusDto> request, std::stop_token cancellationToken) {    \
        return SchemaContent<S>::Change(*this, std::move(id), std::move(request), std::move(cancellationToken));       \
    }

// Each line defines the twelve public operations of one schema. The first argument is pasted into
// function and contract names, the second picks the description, and the two must belong together:
// Home gives QueryHomeContentAsync returning Task<HomeContentResultDto>, which calls
// SchemaContent<HomeSchema>::Query and so binds "home". Strings and contracts are moved on, while
// flags and numbers are copied.
FLICKVANE_SCHEMA_OPERATIONS(Home, HomeSchema)
FLICKVANE_SCHEMA_OPERATIONS(Movie, MovieSchema)
FLICKVANE_SCHEMA_OPERATIONS(Person, PersonSchema)

#undef FLICKVANE_SCHEMA_OPERATIONS

}  // namespace FlickvaneZavuzod
