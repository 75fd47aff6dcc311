// The team plans operation group: the plans on offer for a team, and the team's plan change.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/PlanContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Offers the plan operations of a team, each with a short overload that forwards to a virtual one.
// The virtual overloads are the point to replace behaviour, since the short ones hold no logic
// beyond supplying an empty stop token.
class TeamPlansOperations : public virtual ManagementClientCore {
public:
    Task<PlansDto> TeamPlans_GetTeamPlansAsync(std::optional<std::string> team) {
        return TeamPlans_GetTeamPlansAsync(std::move(team), std::stop_token{});
    }
    virtual Task<PlansDto> TeamPlans_GetTeamPlansAsync(std::optional<std::string> team,
                                                       std::stop_token cancellationToken);
    Task<PlanChangedDto> TeamPlans_PutTeamPlanAsync(std::optional<std::string> team,
                                                    std::optional<ChangePlanDto> request) {
        // Team and request are moved because this method does not use them again, and the empty
        // token means that the change cannot be stopped by the caller once begun.
        return TeamPlans_PutTeamPlanAsync(std::move(team), std::move(request), std::stop_token{});
    }
    virtual Task<PlanChangedDto> TeamPlans_PutTeamPlanAsync(std::optional<std::string> team,
                                                            std::optional<ChangePlanDto> request,
                                                            std::stop_token cancellationToken);

protected:
    TeamPlansOperations() = default;
};

}  // namespace Zavuzod::Morlo
