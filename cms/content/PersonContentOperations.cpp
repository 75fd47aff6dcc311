// The operations of the content schema "person": each a description (ContentOperations.h) and its bound values.
#include "cms/content/ContentOperations.h"
#include "cms/content/FlickvaneZavuzodClient.h"

namespace FlickvaneZavuzod {

using namespace Operations;
using C = FlickvaneZavuzodClient;

// Binds the seven search values by name. Five of the names start with "$", while "q" and "ids" do
// not; the spelling is part of the request, so a name must not be tidied to match the others.
Task<PersonContentResultDto> C::QueryPersonContentAsync(std::optional<std::string> search, std::optional<double> top,
                                                        std::optional<double> skip, std::optional<std::string> orderby,
                                                        std::optional<std::string> filter, std::optional<std::string> q,
                                                        std::optional<std::string> ids,
                                                        std::stop_token cancellationToken) {
    // QueryOp says nothing about persons: the "schema" value bound here points the shared
    // description at this schema, and the template argument picks the contract in which the reply
    // is returned.
    return Send<PersonContentResultDto>(QueryOp,
                                        Args()
                                            .Path("app", AppName())
                                            .Path("schema", "person")
                                            .Query("$search", search)
                                            .Query("$top", top)
                                            .Query("$skip", skip)
                                            .Query("$orderby", orderby)
                                            .Query("$filter", filter)
                                            .Query("q", q)
                                            .Query("ids", ids),
                                        std::move(cancellationToken));
}

// The id is bound as a query value here, unlike in the get, update and delete calls, where it is
// part of the path. The data is bound as JSON.
Task<PersonContentDto> C::CreatePersonContentAsync(std::optional<bool> publish, std::optional<std::string> id,
                                                   std::optional<PersonDataDto> data,
                                                   std::stop_token cancellationToken) {
    return Send<PersonContentDto>(CreateOp,
                                  Args()
                                      .Json("data", data)
                                      .Path("app", AppName())
                                      .Path("schema", "person")
                                      .Query("publish", publish)
                                      .Query("id", id),
                                  std::move(cancellationToken));
}

// Has the same result contract as QueryPersonContentAsync, but the conditions go as one JSON value
// instead of seven query parameters. WriteContract for QueryDto is compiled with the shared
// codecs, not with the person ones.
Task<PersonContentResultDto> C::QueryPostPersonContentAsync(std::optional<QueryDto> query,
                                                            std::stop_token cancellationToken) {
    return Send<PersonContentResultDto>(QueryPostOp,
                                        Args().Json("query", query).Path("app", AppName()).Path("schema", "person"),
                                        std::move(cancellationToken));
}

// The version is an optional query value beside the path id, so the same call serves with or
// without one. Compare GetVersionedPersonContentAsync, which binds it differently and returns
// another contract.
Task<PersonContentDto> C::GetPersonContentAsync(std::optional<double> version, std::optional<std::string> id,
                                                std::stop_token cancellationToken) {
    return Send<PersonContentDto>(
        GetOp, Args().Path("app", AppName()).Path("schema", "person").Path("id", id).Query("version", version),
        std::move(cancellationToken));
}

// Patch and publish are neighbouring optional booleans: a swapped pair of arguments still compiles
// and sends the wrong flags, since only the position ties each value to its name.
Task<PersonContentDto> C::UpsertPersonContentAsync(std::optional<bool> patch, std::optional<bool> publish,
                                                   std::optional<std::string> id, std::optional<PersonDataDto> data,
                                                   std::stop_token cancellationToken) {
    return Send<PersonContentDto>(UpsertOp,
                                  Args()
                                      .Path("app", AppName())
                                      .Path("schema", "person")
                                      .Path("id", id)
                                      .Json("data", data)
                                      .Query("patch", patch)
                                      .Query("publish", publish),
                                  std::move(cancellationToken));
}

// Takes and binds the same values as PatchPersonContentAsync; UpdateOp alone tells the two
// requests apart.
Task<PersonContentDto> C::UpdatePersonContentAsync(std::optional<std::string> id, std::optional<PersonDataDto> data,
                                                   std::stop_token cancellationToken) {
    return Send<PersonContentDto>(
        UpdateOp, Args().Path("app", AppName()).Path("schema", "person").Path("id", id).Json("data", data),
        std::move(cancellationToken));
}

// Takes a whole PersonDataDto like the update does; there is no separate contract for a partial
// change.
Task<PersonContentDto> C::PatchPersonContentAsync(std::optional<std::string> id, std::optional<PersonDataDto> data,
                                                  std::stop_token cancellationToken) {
    return Send<PersonContentDto>(
        PatchOp, Args().Path("app", AppName()).Path("schema", "person").Path("id", id).Json("data", data),
        std::move(cancellationToken));
}

// Send<void> yields no value, so an awaiting caller learns only that the task finished or threw.
// Permanent goes as a query value, the id in the path.
Task<> C::DeletePersonContentAsync(std::optional<bool> permanent, std::optional<std::string> id,
                                   std::stop_token cancellationToken) {
    return Send<void>(
        DeleteOp, Args().Path("app", AppName()).Path("schema", "person").Path("id", id).Query("permanent", permanent),
        std::move(cancellationToken));
}

// The version is required and is a path value that follows the id. The result is the bare
// PersonDataDto, not the PersonContentDto that the other single-entry calls return.
Task<PersonDataDto> C::GetVersionedPersonContentAsync(double version, std::optional<std::string> id,
                                                      std::stop_token cancellationToken) {
    return Send<PersonDataDto>(
        GetVersionedOp, Args().Path("app", AppName()).Path("schema", "person").Path("id", id).Path("version", version),
        std::move(cancellationToken));
}

// Binds the id and no data. As the task carries no value, there is no result object to inspect
// after awaiting it.
Task<> C::ValidatePersonContentAsync(std::optional<std::string> id, std::stop_token cancellationToken) {
    return Send<void>(ValidateOp, Args().Path("app", AppName()).Path("schema", "person").Path("id", id),
                      std::move(cancellationToken));
}

// No id is bound, so the entries concerned can be named only inside the request. Both contracts
// are common to all schemas; the bound "person" is what ties the call to this one.
Task<BulkResultDto> C::BulkPersonContentAsync(std::optional<BulkUpdateContentsDto> request,
                                              std::stop_token cancellationToken) {
    return Send<BulkResultDto>(BulkOp, Args().Json("request", request).Path("app", AppName()).Path("schema", "person"),
                               std::move(cancellationToken));
}

// The request contract is shared by all schemas while the result is this schema's own, so their
// codecs are compiled in two places: SharedContentCodecs.cpp and PersonContentCodecs.cpp.
Task<PersonContentDto> C::ChangePersonContentAsync(std::optional<std::string> id,
                                                   std::optional<ChangeStatusDto> request,
                                                   std::stop_token cancellationToken) {
    return Send<PersonContentDto>(
        ChangeOp, Args().Path("app", AppName()).Path("schema", "person").Path("id", id).Json("request", request),
        std::move(cancellationToken));
}

}  // namespace FlickvaneZavuzod
