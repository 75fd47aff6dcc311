/*
 * Reads history events with HTTP GET requests, for an app or for a team. Both methods work the
 * same way: a constexpr operation describes the route and the declared answers, Args supplies the
 * path and query values, and the inherited Send returns the task for the typed result. Neither
 * method keeps state between calls.
 */
#include "cms/management/groups/HistoryGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<std::vector<HistoryEventDto>> HistoryOperations::History_GetAppHistoryAsync(std::optional<std::string> app,
                                                                                 std::optional<std::string> channel,
                                                                                 std::stop_token cancellationToken) {
    // The name given to Path below has to match the {app} placeholder, so renaming one means
    // renaming the other.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/history", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<HistoryEventDto>>(op, Args().Path("app", app).Query("channel", channel), cancellationToken);
}

Task<std::vector<HistoryEventDto>> HistoryOperations::History_GetTeamHistoryAsync(std::optional<std::string> team,
                                                                                  std::optional<std::string> channel,
                                                                                  std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/teams/{team}/history", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "Team not found."), Api::ErrorBody(500, "Operation failed."));
    // The channel goes into the query rather than the path, so the route is the same with or
    // without one.
    return Send<std::vector<HistoryEventDto>>(op, Args().Path("team", team).Query("channel", channel),
                                              cancellationToken);
}

}  // namespace Zavuzod::Morlo
