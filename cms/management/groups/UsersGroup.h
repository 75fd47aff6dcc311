// The users group: the API root's links, the caller's own profile answers, user search, one user and a user's
// picture.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/UserContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

class UsersOperations : public virtual ManagementClientCore {
public:
    Task<ResourcesDto> Users_GetUserResourcesAsync() { return Users_GetUserResourcesAsync(std::stop_token{}); }
    virtual Task<ResourcesDto> Users_GetUserResourcesAsync(std::stop_token cancellationToken);
    // The answers belong to the user on whose behalf the HTTP client calls.
    Task<> Users_PostUserAsync(std::optional<UpdateProfileDto> request) {
        return Users_PostUserAsync(std::move(request), std::stop_token{});
    }
    virtual Task<> Users_PostUserAsync(std::optional<UpdateProfileDto> request, std::stop_token cancellationToken);
    Task<std::vector<UserDto>> Users_GetUsersAsync(std::optional<std::string> query) {
        return Users_GetUsersAsync(std::move(query), std::stop_token{});
    }
    virtual Task<std::vector<UserDto>> Users_GetUsersAsync(std::optional<std::string> query,
                                                           std::stop_token cancellationToken);
    Task<UserDto> Users_GetUserAsync(std::optional<std::string> id) {
        return Users_GetUserAsync(std::move(id), std::stop_token{});
    }
    virtual Task<UserDto> Users_GetUserAsync(std::optional<std::string> id, std::stop_token cancellationToken);
    // The caller owns the returned response and disposes of it.
    Task<FileResponse> Users_GetUserPictureAsync(std::optional<std::string> id) {
        return Users_GetUserPictureAsync(std::move(id), std::stop_token{});
    }
    virtual Task<FileResponse> Users_GetUserPictureAsync(std::optional<std::string> id,
                                                         std::stop_token cancellationToken);

protected:
    UsersOperations() = default;
};

}  // namespace Zavuzod::Morlo
