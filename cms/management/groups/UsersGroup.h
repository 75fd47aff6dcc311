// The users group: the API root's links, the caller's own profile answers, user search, one user and a user's
// picture.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/UserContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

class UsersOperations : public virtual ManagementClientCore {
public:
    virtual Task<ResourcesDto> Users_GetUserResourcesAsync(std::stop_token cancellationToken = {});
    // The answers belong to the user on whose behalf the HTTP client calls.
    virtual Task<> Users_PostUserAsync(std::optional<UpdateProfileDto> request, std::stop_token cancellationToken = {});
    virtual Task<std::vector<UserDto>> Users_GetUsersAsync(std::optional<std::string> query,
                                                           std::stop_token cancellationToken = {});
    virtual Task<UserDto> Users_GetUserAsync(std::optional<std::string> id, std::stop_token cancellationToken = {});
    // The caller owns the returned response and disposes of it.
    virtual Task<FileResponse> Users_GetUserPictureAsync(std::optional<std::string> id,
                                                         std::stop_token cancellationToken = {});

protected:
    UsersOperations() = default;
};

}  // namespace Zavuzod::Morlo
