// The app workflows operation group: list, add, replace and remove the workflows of an app.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "cms/management/contracts/WorkflowContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class AppWorkflowsOperations : public virtual ManagementClientCore {
public:
    virtual Task<WorkflowsDto> AppWorkflows_GetWorkflowsAsync(std::optional<std::string> app,
                                                              std::stop_token cancellationToken = {});
    virtual Task<WorkflowsDto> AppWorkflows_PostWorkflowAsync(std::optional<std::string> app,
                                                              std::optional<AddWorkflowDto> request,
                                                              std::stop_token cancellationToken = {});
    virtual Task<WorkflowsDto> AppWorkflows_PutWorkflowAsync(std::optional<std::string> app,
                                                             std::optional<std::string> id,
                                                             std::optional<UpdateWorkflowDto> request,
                                                             std::stop_token cancellationToken = {});
    virtual Task<WorkflowsDto> AppWorkflows_DeleteWorkflowAsync(std::optional<std::string> app,
                                                                std::optional<std::string> id,
                                                                std::stop_token cancellationToken = {});

protected:
    AppWorkflowsOperations() = default;
};

}  // namespace Zavuzod::Morlo
