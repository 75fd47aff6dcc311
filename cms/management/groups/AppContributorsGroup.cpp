/*
 * Sends the four contributor operations of an app: listing, assigning, leaving and removing. Every
 * method describes its call in a constant, binds the path values and any request through Args, and
 * passes both to Send with the caller's stop token. The two deletions differ in how the
 * contributor is chosen, by the fixed segment "me" or by an id, and they answer with
 * ContributorsDto like the rest.
 */
#include "cms/management/groups/AppContributorsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<ContributorsDto> AppContributorsOperations::AppContributors_GetContributorsAsync(
    std::optional<std::string> app, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/contributors", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<ContributorsDto>(op, Args().Path("app", app), cancellationToken);
}

Task<ContributorsDto> AppContributorsOperations::AppContributors_PostContributorAsync(
    std::optional<std::string> app, std::optional<AssignContributorDto> request, std::stop_token cancellationToken) {
    // Assignment posts to the collection path, so the contributor is described by the request body
    // and not by the path.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/contributors", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, "Contributor request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<ContributorsDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<ContributorsDto> AppContributorsOperations::AppContributors_DeleteMyselfAsync(std::optional<std::string> app,
                                                                                   std::stop_token cancellationToken) {
    // The path ends in the literal "me", so {app} is the one placeholder to fill and no
    // contributor id is passed.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/contributors/me", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Contributor or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<ContributorsDto>(op, Args().Path("app", app), cancellationToken);
}

Task<ContributorsDto> AppContributorsOperations::AppContributors_DeleteContributorAsync(
    std::optional<std::string> app, std::optional<std::string> id, std::stop_token cancellationToken) {
    // The id takes the place that "me" has in the operation above, so an id of "me" would give
    // that same path.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/contributors/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Contributor or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<ContributorsDto>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

}  // namespace Zavuzod::Morlo
