/*
 * Implements listing, creating, reading and updating teams over HTTP. Listing and creating share
 * the path /api/teams and differ by verb, and reading and updating share /api/teams/{team} in the
 * same way. Each method passes a constant description and its bound arguments to Send.
 */
#include "cms/management/groups/TeamsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<std::vector<TeamDto>> TeamsOperations::Teams_GetTeamsAsync(std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/teams", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    // The template has no placeholder and there is no body, so the argument set is empty. The
    // reply is read directly as a list of TeamDto, not as a wrapping DTO.
    return Send<std::vector<TeamDto>>(op, Args(), cancellationToken);
}

Task<TeamDto> TeamsOperations::Teams_PostTeamAsync(std::optional<CreateTeamDto> request,
                                                   std::stop_token cancellationToken) {
    // Creation expects 201 and has its own 409 entry for a name that is already taken, which is
    // kept apart from the 400 for a request that is not valid.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/teams", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, "Team request not valid."),
                       Api::ErrorBody(409, "Team name is already in use."), Api::ErrorBody(500, "Operation failed."));
    return Send<TeamDto>(op, Args().Json("request", request), cancellationToken);
}

Task<TeamDto> TeamsOperations::Teams_GetTeamAsync(std::optional<std::string> team, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/teams/{team}", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "Team not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<TeamDto>(op, Args().Path("team", team), cancellationToken);
}

Task<TeamDto> TeamsOperations::Teams_PutTeamAsync(std::optional<std::string> team, std::optional<UpdateTeamDto> request,
                                                  std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/teams/{team}", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Team request not valid."), Api::Plain(404, "Team not found."),
                       Api::ErrorBody(500, "Operation failed."));
    // The team to change is identified by the path and the new values travel in the JSON body, so
    // both have to be bound. The 404 entry covers the team in the path, the 400 entry the body.
    return Send<TeamDto>(op, Args().Path("team", team).Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
