// The app contributors operation group: list, assign, remove one, and remove the caller.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/ContributorContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Virtual inheritance keeps one shared core when a client combines this group with others. The
// short overloads contain no request logic of their own, so behaviour is changed by overriding the
// virtual ones.
class AppContributorsOperations : public virtual ManagementClientCore {
public:
    // An empty stop token never reports a stop request, so callers who need cancellation must use
    // the two-argument form.
    Task<ContributorsDto> AppContributors_GetContributorsAsync(std::optional<std::string> app) {
        return AppContributors_GetContributorsAsync(std::move(app), std::stop_token{});
    }
    virtual Task<ContributorsDto> AppContributors_GetContributorsAsync(std::optional<std::string> app,
                                                                       std::stop_token cancellationToken);
    // The request is optional in type, and neither this overload nor the one it calls checks for
    // std::nullopt before passing it on.
    Task<ContributorsDto> AppContributors_PostContributorAsync(std::optional<std::string> app,
                                                               std::optional<AssignContributorDto> request) {
        return AppContributors_PostContributorAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<ContributorsDto> AppContributors_PostContributorAsync(std::optional<std::string> app,
                                                                       std::optional<AssignContributorDto> request,
                                                                       std::stop_token cancellationToken);
    Task<ContributorsDto> AppContributors_DeleteMyselfAsync(std::optional<std::string> app) {
        return AppContributors_DeleteMyselfAsync(std::move(app), std::stop_token{});
    }
    // It takes no contributor id: the path names the contributor as "me", so the app is the one
    // value the caller chooses.
    virtual Task<ContributorsDto> AppContributors_DeleteMyselfAsync(std::optional<std::string> app,
                                                                    std::stop_token cancellationToken);
    // The two strings have the same type, so swapping app and id compiles and yields a wrong path.
    Task<ContributorsDto> AppContributors_DeleteContributorAsync(std::optional<std::string> app,
                                                                 std::optional<std::string> id) {
        return AppContributors_DeleteContributorAsync(std::move(app), std::move(id), std::stop_token{});
    }
    virtual Task<ContributorsDto> AppContributors_DeleteContributorAsync(std::optional<std::string> app,
                                                                         std::optional<std::string> id,
                                                                         std::stop_token cancellationToken);

protected:
    AppContributorsOperations() = default;
};

}  // namespace Zavuzod::Morlo
