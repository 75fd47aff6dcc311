/*
 * Turns calls about rules into HTTP requests: managing the rules, running and simulating them, and
 * handling their events. Each method describes its route and declared answers in a constexpr
 * operation, fills in placeholders, query values and JSON body through Args, and returns the task
 * it gets from the inherited Send. The methods are plain functions rather than coroutines and keep
 * no state between calls. Most routes lie under one app; the actions, the event types and the
 * event schema lie under /api/rules and take no app.
 */
#include "cms/management/groups/RulesGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<OrderedMap<RuleElementDto>> RulesOperations::Rules_GetActionsAsync(std::stop_token cancellationToken) {
    // Static storage lets the description outlive this function, which returns as soon as it has
    // the task from Send.
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/rules/actions", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<OrderedMap<RuleElementDto>>(op, Args(), cancellationToken);
}

Task<RulesDto> RulesOperations::Rules_GetRulesAsync(std::optional<std::string> app, std::stop_token cancellationToken) {
    // The 404 is declared with Api::Plain and the 500 with Api::ErrorBody. The two are different
    // kinds of answer, so a status added here needs the kind that matches what the service sends.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/rules", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<RulesDto>(op, Args().Path("app", app), cancellationToken);
}

Task<RuleDto> RulesOperations::Rules_PostRuleAsync(std::optional<std::string> app, std::optional<CreateRuleDto> request,
                                                   std::stop_token cancellationToken) {
    // Creating a rule is declared to succeed with 201, not the 200 used for updates. The answer
    // yields a RuleDto, so the caller gets the rule without a second request.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/rules", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, "Rule request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<RuleDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

// Takes no rule id: the route ends in the fixed segment run directly after rules, so the request
// addresses the app's run. Rules_PutRuleRunAsync, in contrast, names the rule to run.
Task<> RulesOperations::Rules_DeleteRuleRunAsync(std::optional<std::string> app, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/rules/run", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app), cancellationToken);
}

// Both app and id are optional strings, so swapped arguments still compile; app comes first. For
// app "blog" and id "r1" this is a PUT to /api/apps/blog/rules/r1.
Task<RuleDto> RulesOperations::Rules_PutRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                  std::optional<UpdateRuleDto> request,
                                                  std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/rules/{id}", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Rule request not valid."), Api::Plain(404, "Rule or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<RuleDto>(op, Args().Path("app", app).Path("id", id).Json("request", request), cancellationToken);
}

Task<> RulesOperations::Rules_DeleteRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                              std::stop_token cancellationToken) {
    // The route is the one Rules_PutRuleAsync uses, so the HTTP method alone tells deleting from
    // updating. The answer is 204, and the task yields no rule.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/rules/{id}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Rule or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

// Uses a route of its own instead of an update request, so the caller sends no body and need not
// supply the rule's other settings. The task yields the RuleDto from the answer.
Task<RuleDto> RulesOperations::Rules_EnableRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                     std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/rules/{id}/enable", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Rule or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<RuleDto>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

// Counterpart of Rules_EnableRuleAsync with the same inputs and declared answers; the last route
// segment is the one difference, so a change to either usually belongs in both.
Task<RuleDto> RulesOperations::Rules_DisableRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                      std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/rules/{id}/disable", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Rule or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<RuleDto>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

// Also a PUT without a body, but it expects 204, so unlike enabling and disabling it gives no rule
// back.
Task<> RulesOperations::Rules_TriggerRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                               std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/rules/{id}/trigger", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Rule or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

// The fromSnapshots value has three states: true, false and unset. The optional itself goes to
// Query, so the unset case is not turned into false here.
Task<> RulesOperations::Rules_PutRuleRunAsync(std::optional<std::string> app, std::optional<std::string> id,
                                              std::optional<bool> fromSnapshots, std::stop_token cancellationToken) {
    // Unlike the trigger route, this one declares no 404, so the two lists of answers are not
    // interchangeable.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/rules/{id}/run", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", id).Query("fromSnapshots", fromSnapshots),
                      cancellationToken);
}

// The id names the rule whose events are deleted. Rules_DeleteEventsAsync covers the events of the
// whole app, and Rules_DeleteEventAsync a single event.
Task<> RulesOperations::Rules_DeleteRuleEventsAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                    std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/rules/{id}/events", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

// The rule to simulate is described in the body with the same CreateRuleDto that
// Rules_PostRuleAsync takes, so there is no rule id in the route.
Task<SimulatedRuleEventsDto> RulesOperations::Rules_SimulatePOSTAsync(std::optional<std::string> app,
                                                                      std::optional<CreateRuleDto> request,
                                                                      std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/rules/simulate", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Rule or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<SimulatedRuleEventsDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

// Simulates a rule named by id, so nothing is sent in the body and no 400 is declared. The result
// type is the same as for Rules_SimulatePOSTAsync, so callers can treat both results alike.
Task<SimulatedRuleEventsDto> RulesOperations::Rules_SimulateGETAsync(std::optional<std::string> app,
                                                                     std::optional<std::string> id,
                                                                     std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/apps/{app}/rules/{id}/simulate", Api::Accept("application/json"), Api::Ok(200),
        Api::Plain(404, "Rule or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<SimulatedRuleEventsDto>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

// The app is part of the path, while ruleId, skip and take are query values. With skip 40 and take
// 20 the query carries skip=40 and take=20; the numbers are passed on without a range check here.
Task<RuleEventsDto> RulesOperations::Rules_GetEventsAsync(std::optional<std::string> app,
                                                          std::optional<std::string> ruleId, std::optional<int> skip,
                                                          std::optional<int> take, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/rules/events", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<RuleEventsDto>(
        op, Args().Path("app", app).Query("ruleId", ruleId).Query("skip", skip).Query("take", take), cancellationToken);
}

// Takes the app alone, so it cannot be narrowed to one rule; Rules_DeleteRuleEventsAsync does
// that.
Task<> RulesOperations::Rules_DeleteEventsAsync(std::optional<std::string> app, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/rules/events", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app), cancellationToken);
}

// Here id is the id of a rule event, not of a rule, since it follows events in the route. Both are
// strings, so the compiler does not catch a mix-up.
Task<> RulesOperations::Rules_PutEventAsync(std::optional<std::string> app, std::optional<std::string> id,
                                            std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/rules/events/{id}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "App or rule event not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

// Shares its route with Rules_PutEventAsync and again expects the event's id; the DELETE method
// sets it apart.
Task<> RulesOperations::Rules_DeleteEventAsync(std::optional<std::string> app, std::optional<std::string> id,
                                               std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/rules/events/{id}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "App or rule event not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

// Event types are not tied to an app. Rules_GetEventSchemaAsync extends this route by one type to
// ask for that type's schema.
Task<std::vector<std::string>> RulesOperations::Rules_GetEventTypesAsync(std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/rules/eventtypes", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<std::string>>(op, Args(), cancellationToken);
}

// The result stays generic Json instead of a contract type, so the shape of the schema is left for
// the caller to interpret.
Task<Json> RulesOperations::Rules_GetEventSchemaAsync(std::optional<std::string> type,
                                                      std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/rules/eventtypes/{type}", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "Rule event not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<Json>(op, Args().Path("type", type), cancellationToken);
}

}  // namespace Zavuzod::Morlo
