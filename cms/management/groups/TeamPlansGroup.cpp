/*
 * Implements two HTTP calls for the plans of a team: reading them and changing the current one.
 * Both describe the operation in a constant and leave the exchange to Send.
 */
#include "cms/management/groups/TeamPlansGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<PlansDto> TeamPlansOperations::TeamPlans_GetTeamPlansAsync(std::optional<std::string> team,
                                                                std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/teams/{team}/plans", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "Team not found."), Api::ErrorBody(500, "Operation failed."));
    // The template argument names the type the reply is read as. It is PlansDto here, but
    // PlanChangedDto for the change below, so the two results are not interchangeable.
    return Send<PlansDto>(op, Args().Path("team", team), cancellationToken);
}

Task<PlanChangedDto> TeamPlansOperations::TeamPlans_PutTeamPlanAsync(std::optional<std::string> team,
                                                                     std::optional<ChangePlanDto> request,
                                                                     std::stop_token cancellationToken) {
    // The path ends in the singular "plan", whereas the read above uses "plans". The change also
    // declares a 400 for validation errors, which the read has no entry for.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/teams/{team}/plan", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Team not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<PlanChangedDto>(op, Args().Path("team", team).Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
