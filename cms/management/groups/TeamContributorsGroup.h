// The team contributors operation group: list, assign, remove one, and remove the caller.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/ContributorContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Gives callers the contributor operations of a team, each as a short overload and a virtual one
// with a stop token. The short form supplies an empty token and forwards, so the request logic
// sits in the virtual form alone. Derived classes can replace that form, and the short overload
// then follows through virtual dispatch.
class TeamContributorsOperations : public virtual ManagementClientCore {
public:
    Task<ContributorsDto> TeamContributors_GetContributorsAsync(std::optional<std::string> team) {
        // The added second argument selects the virtual overload, so this is not a recursive call.
        // Dropping the token would make the method call itself without end.
        return TeamContributors_GetContributorsAsync(std::move(team), std::stop_token{});
    }
    virtual Task<ContributorsDto> TeamContributors_GetContributorsAsync(std::optional<std::string> team,
                                                                        std::stop_token cancellationToken);
    Task<ContributorsDto> TeamContributors_PostContributorAsync(std::optional<std::string> team,
                                                                std::optional<AssignContributorDto> request) {
        // The request stays optional on the way through, so a call without one reaches the virtual
        // overload as an empty optional and is not turned into a default DTO here.
        return TeamContributors_PostContributorAsync(std::move(team), std::move(request), std::stop_token{});
    }
    virtual Task<ContributorsDto> TeamContributors_PostContributorAsync(std::optional<std::string> team,
                                                                        std::optional<AssignContributorDto> request,
                                                                        std::stop_token cancellationToken);
    Task<ContributorsDto> TeamContributors_DeleteMyselfAsync(std::optional<std::string> team) {
        // Takes no contributor id, so it cannot be aimed at somebody else; removing another person
        // goes through the overloads below.
        return TeamContributors_DeleteMyselfAsync(std::move(team), std::stop_token{});
    }
    virtual Task<ContributorsDto> TeamContributors_DeleteMyselfAsync(std::optional<std::string> team,
                                                                     std::stop_token cancellationToken);
    Task<ContributorsDto> TeamContributors_DeleteContributorAsync(std::optional<std::string> team,
                                                                  std::optional<std::string> id) {
        return TeamContributors_DeleteContributorAsync(std::move(team), std::move(id), std::stop_token{});
    }
    virtual Task<ContributorsDto> TeamContributors_DeleteContributorAsync(std::optional<std::string> team,
                                                                          std::optional<std::string> id,
                                                                          std::stop_token cancellationToken);

protected:
    // Protected, so that the group can be built only as part of a derived client, which also
    // constructs the shared virtual base.
    TeamContributorsOperations() = default;
};

}  // namespace Zavuzod::Morlo
