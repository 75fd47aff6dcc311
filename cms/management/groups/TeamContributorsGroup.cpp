/*
 * Implements the contributor calls of a team over HTTP. Each method describes its operation in a
 * constant (verb, path template, accepted type, expected statuses), binds its arguments by name
 * and returns the task from Send. All four produce a ContributorsDto, so a change is answered with
 * the same type as the list.
 */
#include "cms/management/groups/TeamContributorsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<ContributorsDto> TeamContributorsOperations::TeamContributors_GetContributorsAsync(
    std::optional<std::string> team, std::stop_token cancellationToken) {
    // The description is a compile-time constant with static storage, so calls share one object,
    // and it stays valid after this method has returned its task.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/teams/{team}/contributors", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, "Team not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<ContributorsDto>(op, Args().Path("team", team), cancellationToken);
}

Task<ContributorsDto> TeamContributorsOperations::TeamContributors_PostContributorAsync(
    std::optional<std::string> team, std::optional<AssignContributorDto> request, std::stop_token cancellationToken) {
    // Assigning expects 201, while the other operations in this group expect 200.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/teams/{team}/contributors", Api::Accept("application/json"),
                       Api::Ok(201), Api::ErrorBody(400, "Contributor request not valid."),
                       Api::Plain(404, "Team not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<ContributorsDto>(op, Args().Path("team", team).Json("request", request), cancellationToken);
}

Task<ContributorsDto> TeamContributorsOperations::TeamContributors_DeleteMyselfAsync(
    std::optional<std::string> team, std::stop_token cancellationToken) {
    // The path ends in the fixed segment "me", so the caller is not named by an argument and the
    // team is the only value to bind.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/teams/{team}/contributors/me", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Contributor or team not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<ContributorsDto>(op, Args().Path("team", team), cancellationToken);
}

Task<ContributorsDto> TeamContributorsOperations::TeamContributors_DeleteContributorAsync(
    std::optional<std::string> team, std::optional<std::string> id, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/teams/{team}/contributors/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Contributor or team not found."), Api::ErrorBody(500, "Operation failed."));
    // The names given to Path have to match the placeholders in the template. Team "acme" and id
    // "42" give /api/teams/acme/contributors/42. An id of "me" would produce the same path as the
    // operation above.
    return Send<ContributorsDto>(op, Args().Path("team", team).Path("id", id), cancellationToken);
}

}  // namespace Zavuzod::Morlo
