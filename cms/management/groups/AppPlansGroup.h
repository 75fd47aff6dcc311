// The app plans operation group: the plans on offer for an app, and the app's plan change.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "cms/management/contracts/PlanContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class AppPlansOperations : public virtual ManagementClientCore {
public:
    virtual Task<PlansDto> AppPlans_GetPlansAsync(std::optional<std::string> app,
                                                  std::stop_token cancellationToken = {});
    virtual Task<PlanChangedDto> AppPlans_PutPlanAsync(std::optional<std::string> app,
                                                       std::optional<ChangePlanDto> request,
                                                       std::stop_token cancellationToken = {});

protected:
    AppPlansOperations() = default;
};

}  // namespace Zavuzod::Morlo
