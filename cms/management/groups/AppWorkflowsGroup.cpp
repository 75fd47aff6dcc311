/*
 * Maps the workflow operations onto two routes: the collection for listing and adding, and
 * /workflows/{id} for changing and removing. A static descriptor states the request and its
 * declared answers, Args supplies values under the names used in the route, and Send turns both
 * into a task of WorkflowsDto. The methods keep nothing between calls, but a change or removal
 * needs an id that the caller already has.
 */
#include "cms/management/groups/AppWorkflowsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<WorkflowsDto> AppWorkflowsOperations::AppWorkflows_GetWorkflowsAsync(std::optional<std::string> app,
                                                                          std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/workflows", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<WorkflowsDto>(op, Args().Path("app", app), cancellationToken);
}

Task<WorkflowsDto> AppWorkflowsOperations::AppWorkflows_PostWorkflowAsync(std::optional<std::string> app,
                                                                          std::optional<AddWorkflowDto> request,
                                                                          std::stop_token cancellationToken) {
    // Adding a workflow declares 200 as its success status, unlike the role and app creation
    // calls, which declare 201.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/workflows", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Workflow request not valid."),
                       Api::Plain(404, "Workflow or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<WorkflowsDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<WorkflowsDto> AppWorkflowsOperations::AppWorkflows_PutWorkflowAsync(std::optional<std::string> app,
                                                                         std::optional<std::string> id,
                                                                         std::optional<UpdateWorkflowDto> request,
                                                                         std::stop_token cancellationToken) {
    // Placeholder and argument are tied by name: {id} pairs with Path("id", id), so a rename has
    // to be made in both places. With app "blog" and id "42" the route becomes
    // /api/apps/blog/workflows/42.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/workflows/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Workflow request not valid."),
                       Api::Plain(404, "Workflow or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<WorkflowsDto>(op, Args().Path("app", app).Path("id", id).Json("request", request), cancellationToken);
}

Task<WorkflowsDto> AppWorkflowsOperations::AppWorkflows_DeleteWorkflowAsync(std::optional<std::string> app,
                                                                            std::optional<std::string> id,
                                                                            std::stop_token cancellationToken) {
    // A 400 is declared although the DELETE sends no body, so a removal can be turned down even
    // when the path is well formed.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/workflows/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Workflow or app not found."), Api::ErrorBody(500, "Operation failed."));
    // The removal yields WorkflowsDto, so callers get an answer to read, unlike the app deletion,
    // which yields no value.
    return Send<WorkflowsDto>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

}  // namespace Zavuzod::Morlo
