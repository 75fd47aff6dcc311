// The app plans operation group: the plans on offer for an app, and the app's plan change.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/PlanContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Virtual inheritance lets several operation groups in one client share a single
// ManagementClientCore, which the most derived class constructs.
class AppPlansOperations : public virtual ManagementClientCore {
public:
    // Passes an empty stop_token, which has no stop state, so this form offers no way to request
    // cancellation.
    Task<PlansDto> AppPlans_GetPlansAsync(std::optional<std::string> app) {
        return AppPlans_GetPlansAsync(std::move(app), std::stop_token{});
    }
    // An override in a subclass hides the shorter overload from name lookup unless a
    // using-declaration brings it back.
    virtual Task<PlansDto> AppPlans_GetPlansAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    Task<PlanChangedDto> AppPlans_PutPlanAsync(std::optional<std::string> app, std::optional<ChangePlanDto> request) {
        return AppPlans_PutPlanAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<PlanChangedDto> AppPlans_PutPlanAsync(std::optional<std::string> app,
                                                       std::optional<ChangePlanDto> request,
                                                       std::stop_token cancellationToken);

protected:
    AppPlansOperations() = default;
};

}  // namespace Zavuzod::Morlo
