// The operations of the content schema "movie": each a description (ContentOperations.h) and its bound values.
#include "cms/content/ContentOperations.h"
#include "cms/content/FlickvaneZavuzodClient.h"

namespace FlickvaneZavuzod {

using namespace Operations;
using C = FlickvaneZavuzodClient;

// Five of the wire names carry a $ prefix, while q and ids do not. The names are plain literals,
// so a misspelt one would still compile and show up only in the request. An error held by the
// built request is rethrown by Send before anything is sent.
Task<MovieContentResultDto> C::QueryMovieContentAsync(std::optional<std::string> search, std::optional<double> top,
                                                      std::optional<double> skip, std::optional<std::string> orderby,
                                                      std::optional<std::string> filter, std::optional<std::string> q,
                                                      std::optional<std::string> ids,
                                                      std::stop_token cancellationToken) {
    return Send<MovieContentResultDto>(QueryOp,
                                       Args()
                                           .Path("app", AppName())
                                           .Path("schema", "movie")
                                           .Query("$search", search)
                                           .Query("$top", top)
                                           .Query("$skip", skip)
                                           .Query("$orderby", orderby)
                                           .Query("$filter", filter)
                                           .Query("q", q)
                                           .Query("ids", ids),
                                       std::move(cancellationToken));
}

// The parameters come as publish, id, data but are bound starting with data; the names tie the
// values together, not their position. The path gets app and schema but no id, which is a query
// value here.
Task<MovieContentDto> C::CreateMovieContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                                 std::optional<MovieDataDto> data, std::stop_token cancellationToken) {
    return Send<MovieContentDto>(CreateOp,
                                 Args()
                                     .Json("data", data)
                                     .Path("app", AppName())
                                     .Path("schema", "movie")
                                     .Query("publish", publish)
                                     .Query("id", id),
                                 std::move(cancellationToken));
}

// Callers can handle the reply just as they do for QueryMovieContentAsync, since both yield a
// MovieContentResultDto; only the way the criteria are passed differs.
Task<MovieContentResultDto> C::QueryPostMovieContentAsync(std::optional<QueryDto> query,
                                                          std::stop_token cancellationToken) {
    return Send<MovieContentResultDto>(QueryPostOp,
                                       Args().Json("query", query).Path("app", AppName()).Path("schema", "movie"),
                                       std::move(cancellationToken));
}

// Version leads the parameter list, so a caller who wants to give only an id passes std::nullopt
// first and the id second.
Task<MovieContentDto> C::GetMovieContentAsync(std::optional<double> version, std::optional<std::string> id,
                                              std::stop_token cancellationToken) {
    return Send<MovieContentDto>(
        GetOp, Args().Path("app", AppName()).Path("schema", "movie").Path("id", id).Query("version", version),
        std::move(cancellationToken));
}

// The patch flag does not select another operation: it is a query value of UpsertOp, whereas
// PatchMovieContentAsync goes through PatchOp and has no such flag.
Task<MovieContentDto> C::UpsertMovieContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                                 std::optional<std::string> id, std::optional<MovieDataDto> data,
                                                 std::stop_token cancellationToken) {
    return Send<MovieContentDto>(UpsertOp,
                                 Args()
                                     .Path("app", AppName())
                                     .Path("schema", "movie")
                                     .Path("id", id)
                                     .Json("data", data)
                                     .Query("patch", patch)
                                     .Query("publish", publish),
                                 std::move(cancellationToken));
}

// Unlike the upsert, this takes neither patch nor publish, so the id and the data are all the
// caller supplies besides the token.
Task<MovieContentDto> C::UpdateMovieContentAsync(std::optional<std::string> id, std::optional<MovieDataDto> data,
                                                 std::stop_token cancellationToken) {
    return Send<MovieContentDto>(
        UpdateOp, Args().Path("app", AppName()).Path("schema", "movie").Path("id", id).Json("data", data),
        std::move(cancellationToken));
}

// There is no separate type for a partial change: the data is an optional MovieDataDto, just as
// for an update.
Task<MovieContentDto> C::PatchMovieContentAsync(std::optional<std::string> id, std::optional<MovieDataDto> data,
                                                std::stop_token cancellationToken) {
    return Send<MovieContentDto>(
        PatchOp, Args().Path("app", AppName()).Path("schema", "movie").Path("id", id).Json("data", data),
        std::move(cancellationToken));
}

// Permanent comes before id in the parameter list and is bound as a query value, while the id is a
// path value. As Send<void> expects no object, an empty body is no error here, unlike in the
// operations that return one.
Task<> C::DeleteMovieContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                  std::stop_token cancellationToken) {
    return Send<void>(
        DeleteOp, Args().Path("app", AppName()).Path("schema", "movie").Path("id", id).Query("permanent", permanent),
        std::move(cancellationToken));
}

// Id and version are both path values. The reply is a MovieDataDto, so this cannot replace
// GetMovieContentAsync without changing the type the caller receives.
Task<MovieDataDto> C::GetVersionedMovieContentAsync(double version, std::optional<std::string> id,
                                                    std::stop_token cancellationToken) {
    return Send<MovieDataDto>(
        GetVersionedOp, Args().Path("app", AppName()).Path("schema", "movie").Path("id", id).Path("version", version),
        std::move(cancellationToken));
}

// No JSON value is bound, so the call names an item by its id and sends no data to check along
// with it.
Task<> C::ValidateMovieContentAsync(std::optional<std::string> id, std::stop_token cancellationToken) {
    return Send<void>(ValidateOp, Args().Path("app", AppName()).Path("schema", "movie").Path("id", id),
                      std::move(cancellationToken));
}

// Neither the request nor the result type names a schema, so the literal "movie" is what separates
// this from BulkHomeContentAsync. A wrong literal would still compile and address the other
// schema.
Task<BulkResultDto> C::BulkMovieContentAsync(std::optional<BulkUpdateContentsDto> request,
                                             std::stop_token cancellationToken) {
    return Send<BulkResultDto>(BulkOp, Args().Json("request", request).Path("app", AppName()).Path("schema", "movie"),
                               std::move(cancellationToken));
}

// The request type is shared with the home schema; only the reply is specific to movies. A success
// whose body yields no object throws instead of returning an empty MovieContentDto.
Task<MovieContentDto> C::ChangeMovieContentAsync(std::optional<std::string> id, std::optional<ChangeStatusDto> request,
                                                 std::stop_token cancellationToken) {
    return Send<MovieContentDto>(
        ChangeOp, Args().Path("app", AppName()).Path("schema", "movie").Path("id", id).Json("request", request),
        std::move(cancellationToken));
}

}  // namespace FlickvaneZavuzod
