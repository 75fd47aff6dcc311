/*
 * Turns the plan read and the plan change into one HTTP request each: a constant descriptor fixes
 * the verb, route and declared statuses, Args collects the values, and Send from the core returns
 * the typed task. Nothing is awaited here, so the caller gets that task directly.
 */
#include "cms/management/groups/AppPlansGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<PlansDto> AppPlansOperations::AppPlans_GetPlansAsync(std::optional<std::string> app,
                                                          std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/plans", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<PlansDto>(op, Args().Path("app", app), cancellationToken);
}

Task<PlanChangedDto> AppPlansOperations::AppPlans_PutPlanAsync(std::optional<std::string> app,
                                                               std::optional<ChangePlanDto> request,
                                                               std::stop_token cancellationToken) {
    // The change goes to the singular /plan, while the read uses /plans. A plan the user does not
    // own has its own 400 entry, apart from the 404 for the app.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/plan", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Plan not owned by user."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<PlanChangedDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
