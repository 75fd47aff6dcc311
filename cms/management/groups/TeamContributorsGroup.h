// The team contributors operation group: list, assign, remove one, and remove the caller.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "cms/management/contracts/ContributorContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class TeamContributorsOperations : public virtual ManagementClientCore {
public:
    virtual Task<ContributorsDto> TeamContributors_GetContributorsAsync(std::optional<std::string> team,
                                                                        std::stop_token cancellationToken = {});
    virtual Task<ContributorsDto> TeamContributors_PostContributorAsync(std::optional<std::string> team,
                                                                        std::optional<AssignContributorDto> request,
                                                                        std::stop_token cancellationToken = {});
    virtual Task<ContributorsDto> TeamContributors_DeleteMyselfAsync(std::optional<std::string> team,
                                                                     std::stop_token cancellationToken = {});
    virtual Task<ContributorsDto> TeamContributors_DeleteContributorAsync(std::optional<std::string> team,
                                                                          std::optional<std::string> id,
                                                                          std::stop_token cancellationToken = {});

protected:
    TeamContributorsOperations() = default;
};

}  // namespace Zavuzod::Morlo
