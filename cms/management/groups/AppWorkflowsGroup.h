// The app workflows operation group: list, add, replace and remove the workflows of an app.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/WorkflowContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Meant to be combined with other groups in one client class, which then holds a single core
// because the base is virtual.
class AppWorkflowsOperations : public virtual ManagementClientCore {
public:
    // Taking app by value and moving it on avoids a second copy of the string on the way to the
    // virtual overload.
    Task<WorkflowsDto> AppWorkflows_GetWorkflowsAsync(std::optional<std::string> app) {
        return AppWorkflows_GetWorkflowsAsync(std::move(app), std::stop_token{});
    }
    virtual Task<WorkflowsDto> AppWorkflows_GetWorkflowsAsync(std::optional<std::string> app,
                                                              std::stop_token cancellationToken);
    Task<WorkflowsDto> AppWorkflows_PostWorkflowAsync(std::optional<std::string> app,
                                                      std::optional<AddWorkflowDto> request) {
        // The explicit stop_token makes this a three-argument call, which only the virtual
        // overload accepts.
        return AppWorkflows_PostWorkflowAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<WorkflowsDto> AppWorkflows_PostWorkflowAsync(std::optional<std::string> app,
                                                              std::optional<AddWorkflowDto> request,
                                                              std::stop_token cancellationToken);
    // app and id are both optional strings, so the compiler cannot notice a swap. Keep the order
    // of the route: app, then id, then the body.
    Task<WorkflowsDto> AppWorkflows_PutWorkflowAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                     std::optional<UpdateWorkflowDto> request) {
        return AppWorkflows_PutWorkflowAsync(std::move(app), std::move(id), std::move(request), std::stop_token{});
    }
    // The extension point for changing a workflow. A subclass that overrides it needs a
    // using-declaration if its own callers are to keep the form without a token.
    virtual Task<WorkflowsDto> AppWorkflows_PutWorkflowAsync(std::optional<std::string> app,
                                                             std::optional<std::string> id,
                                                             std::optional<UpdateWorkflowDto> request,
                                                             std::stop_token cancellationToken);
    Task<WorkflowsDto> AppWorkflows_DeleteWorkflowAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return AppWorkflows_DeleteWorkflowAsync(std::move(app), std::move(id), std::stop_token{});
    }
    // Pass a token from a std::stop_source to be able to request a stop; the form above passes one
    // that no source is tied to.
    virtual Task<WorkflowsDto> AppWorkflows_DeleteWorkflowAsync(std::optional<std::string> app,
                                                                std::optional<std::string> id,
                                                                std::stop_token cancellationToken);

protected:
    // Only a derived class can run this constructor, and the shared core is then constructed by
    // the most derived class, not from here.
    AppWorkflowsOperations() = default;
};

}  // namespace Zavuzod::Morlo
