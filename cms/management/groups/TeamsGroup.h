// The teams operation group: list, create, read and rename teams; the other team-scoped operations live with their own
// groups.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/TeamContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Offers the team operations to a client, each as a short overload and a virtual one that accepts
// a stop token. The core is a virtual base, so these calls share one ManagementClientCore with the
// other groups a client combines.
class TeamsOperations : public virtual ManagementClientCore {
public:
    // With no other parameter, the token is all that tells the two overloads apart, so the empty
    // token has to be passed explicitly.
    Task<std::vector<TeamDto>> Teams_GetTeamsAsync() { return Teams_GetTeamsAsync(std::stop_token{}); }
    virtual Task<std::vector<TeamDto>> Teams_GetTeamsAsync(std::stop_token cancellationToken);
    Task<TeamDto> Teams_PostTeamAsync(std::optional<CreateTeamDto> request) {
        return Teams_PostTeamAsync(std::move(request), std::stop_token{});
    }
    virtual Task<TeamDto> Teams_PostTeamAsync(std::optional<CreateTeamDto> request, std::stop_token cancellationToken);
    Task<TeamDto> Teams_GetTeamAsync(std::optional<std::string> team) {
        return Teams_GetTeamAsync(std::move(team), std::stop_token{});
    }
    virtual Task<TeamDto> Teams_GetTeamAsync(std::optional<std::string> team, std::stop_token cancellationToken);
    // Takes the team separately from the request, because creation has no team to name yet while
    // an update must say which one it changes.
    Task<TeamDto> Teams_PutTeamAsync(std::optional<std::string> team, std::optional<UpdateTeamDto> request) {
        return Teams_PutTeamAsync(std::move(team), std::move(request), std::stop_token{});
    }
    virtual Task<TeamDto> Teams_PutTeamAsync(std::optional<std::string> team, std::optional<UpdateTeamDto> request,
                                             std::stop_token cancellationToken);

protected:
    TeamsOperations() = default;
};

}  // namespace Zavuzod::Morlo
