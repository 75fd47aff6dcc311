// The app contributors operation group: list, assign, remove one, and remove the caller.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "cms/management/contracts/ContributorContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class AppContributorsOperations : public virtual ManagementClientCore {
public:
    virtual Task<ContributorsDto> AppContributors_GetContributorsAsync(std::optional<std::string> app,
                                                                       std::stop_token cancellationToken = {});
    virtual Task<ContributorsDto> AppContributors_PostContributorAsync(std::optional<std::string> app,
                                                                       std::optional<AssignContributorDto> request,
                                                                       std::stop_token cancellationToken = {});
    virtual Task<ContributorsDto> AppContributors_DeleteMyselfAsync(std::optional<std::string> app,
                                                                    std::stop_token cancellationToken = {});
    virtual Task<ContributorsDto> AppContributors_DeleteContributorAsync(std::optional<std::string> app,
                                                                         std::optional<std::string> id,
                                                                         std::stop_token cancellationToken = {});

protected:
    AppContributorsOperations() = default;
};

}  // namespace Zavuzod::Morlo
