// The team plans operation group: the plans on offer for a team, and the team's plan change.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "cms/management/contracts/PlanContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class TeamPlansOperations : public virtual ManagementClientCore {
public:
    virtual Task<PlansDto> TeamPlans_GetTeamPlansAsync(std::optional<std::string> team,
                                                       std::stop_token cancellationToken = {});
    virtual Task<PlanChangedDto> TeamPlans_PutTeamPlanAsync(std::optional<std::string> team,
                                                            std::optional<ChangePlanDto> request,
                                                            std::stop_token cancellationToken = {});

protected:
    TeamPlansOperations() = default;
};

}  // namespace Zavuzod::Morlo
