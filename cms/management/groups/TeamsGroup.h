// The teams operation group: list, create, read and rename teams; the other team-scoped operations live with their own
// groups.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/TeamContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class TeamsOperations : public virtual ManagementClientCore {
public:
    virtual Task<std::vector<TeamDto>> Teams_GetTeamsAsync(std::stop_token cancellationToken = {});
    virtual Task<TeamDto> Teams_PostTeamAsync(std::optional<CreateTeamDto> request,
                                              std::stop_token cancellationToken = {});
    virtual Task<TeamDto> Teams_GetTeamAsync(std::optional<std::string> team, std::stop_token cancellationToken = {});
    virtual Task<TeamDto> Teams_PutTeamAsync(std::optional<std::string> team, std::optional<UpdateTeamDto> request,
                                             std::stop_token cancellationToken = {});

protected:
    TeamsOperations() = default;
};

}  // namespace Zavuzod::Morlo
