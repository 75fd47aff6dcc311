// The operations of the content schema "home": each a description (ContentOperations.h) and its bound values.
#include "cms/content/ContentOperations.h"
#include "cms/content/FlickvaneZavuzodClient.h"

namespace FlickvaneZavuzod {

using namespace Operations;
using C = FlickvaneZavuzodClient;

// Five of the seven optional values are strings, so two swapped arguments would still compile; the
// name given to Query decides where a value goes. With top 20 and skip 40, $top is bound to 20 and
// $skip to 40. A success whose body yields no object ends in an ApiException rather than an empty
// result.
Task<HomeContentResultDto> C::QueryHomeContentAsync(std::optional<std::string> search, std::optional<double> top,
                                                    std::optional<double> skip, std::optional<std::string> orderby,
                                                    std::optional<std::string> filter, std::optional<std::string> q,
                                                    std::optional<std::string> ids, std::stop_token cancellationToken) {
    return Send<HomeContentResultDto>(QueryOp,
                                      Args()
                                          .Path("app", AppName())
                                          .Path("schema", "home")
                                          .Query("$search", search)
                                          .Query("$top", top)
                                          .Query("$skip", skip)
                                          .Query("$orderby", orderby)
                                          .Query("$filter", filter)
                                          .Query("q", q)
                                          .Query("ids", ids),
                                      std::move(cancellationToken));
}

// The id is bound as a query value here, while the get, upsert, update, patch and delete
// operations bind it as a path value.
Task<HomeContentDto> C::CreateHomeContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                               std::optional<HomeDataDto> data, std::stop_token cancellationToken) {
    return Send<HomeContentDto>(CreateOp,
                                Args()
                                    .Json("data", data)
                                    .Path("app", AppName())
                                    .Path("schema", "home")
                                    .Query("publish", publish)
                                    .Query("id", id),
                                std::move(cancellationToken));
}

// Yields the same result type as QueryHomeContentAsync, but the criteria are bound as one JSON
// QueryDto instead of separate query values.
Task<HomeContentResultDto> C::QueryPostHomeContentAsync(std::optional<QueryDto> query,
                                                        std::stop_token cancellationToken) {
    return Send<HomeContentResultDto>(QueryPostOp,
                                      Args().Json("query", query).Path("app", AppName()).Path("schema", "home"),
                                      std::move(cancellationToken));
}

// The version is an optional query value beside the id in the path, and the reply is read as a
// HomeContentDto. The token covers both sending the request and reading the reply.
Task<HomeContentDto> C::GetHomeContentAsync(std::optional<double> version, std::optional<std::string> id,
                                            std::stop_token cancellationToken) {
    return Send<HomeContentDto>(
        GetOp, Args().Path("app", AppName()).Path("schema", "home").Path("id", id).Query("version", version),
        std::move(cancellationToken));
}

// Patch and publish are neighbouring optional bools, so a swap would compile unnoticed; keep each
// paired with its own Query name.
Task<HomeContentDto> C::UpsertHomeContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                               std::optional<std::string> id, std::optional<HomeDataDto> data,
                                               std::stop_token cancellationToken) {
    return Send<HomeContentDto>(UpsertOp,
                                Args()
                                    .Path("app", AppName())
                                    .Path("schema", "home")
                                    .Path("id", id)
                                    .Json("data", data)
                                    .Query("patch", patch)
                                    .Query("publish", publish),
                                std::move(cancellationToken));
}

// Binds the same values as PatchHomeContentAsync; the two differ only in the operation description
// handed to Send.
Task<HomeContentDto> C::UpdateHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data,
                                               std::stop_token cancellationToken) {
    return Send<HomeContentDto>(UpdateOp,
                                Args().Path("app", AppName()).Path("schema", "home").Path("id", id).Json("data", data),
                                std::move(cancellationToken));
}

// PatchOp alone sets this call apart from an update, so passing UpdateOp here would still compile
// and return the same type.
Task<HomeContentDto> C::PatchHomeContentAsync(std::optional<std::string> id, std::optional<HomeDataDto> data,
                                              std::stop_token cancellationToken) {
    return Send<HomeContentDto>(PatchOp,
                                Args().Path("app", AppName()).Path("schema", "home").Path("id", id).Json("data", data),
                                std::move(cancellationToken));
}

// With void as the result type, Send finishes once the status counts as a success and does not
// read the body into an object. Other statuses, declared or not, throw an ApiException.
Task<> C::DeleteHomeContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                 std::stop_token cancellationToken) {
    return Send<void>(DeleteOp,
                      Args().Path("app", AppName()).Path("schema", "home").Path("id", id).Query("permanent", permanent),
                      std::move(cancellationToken));
}

// The version is a plain double bound into the path, so the caller has to give one. The reply is
// read as a bare HomeDataDto, not the HomeContentDto that GetHomeContentAsync yields.
Task<HomeDataDto> C::GetVersionedHomeContentAsync(double version, std::optional<std::string> id,
                                                  std::stop_token cancellationToken) {
    return Send<HomeDataDto>(
        GetVersionedOp, Args().Path("app", AppName()).Path("schema", "home").Path("id", id).Path("version", version),
        std::move(cancellationToken));
}

// There is no result object to inspect: a normal finish means the status was declared a success,
// and a refusal reaches the caller as an ApiException through the task.
Task<> C::ValidateHomeContentAsync(std::optional<std::string> id, std::stop_token cancellationToken) {
    return Send<void>(ValidateOp, Args().Path("app", AppName()).Path("schema", "home").Path("id", id),
                      std::move(cancellationToken));
}

// Only app and schema are bound as path values; there is no id, and the caller's input travels in
// the JSON request.
Task<BulkResultDto> C::BulkHomeContentAsync(std::optional<BulkUpdateContentsDto> request,
                                            std::stop_token cancellationToken) {
    return Send<BulkResultDto>(BulkOp, Args().Json("request", request).Path("app", AppName()).Path("schema", "home"),
                               std::move(cancellationToken));
}

// Sends a ChangeStatusDto instead of HomeDataDto, yet the reply is read as a HomeContentDto, as
// after an update.
Task<HomeContentDto> C::ChangeHomeContentAsync(std::optional<std::string> id, std::optional<ChangeStatusDto> request,
                                               std::stop_token cancellationToken) {
    return Send<HomeContentDto>(
        ChangeOp, Args().Path("app", AppName()).Path("schema", "home").Path("id", id).Json("request", request),
        std::move(cancellationToken));
}

}  // namespace FlickvaneZavuzod
