// The user management group: the CMS's user accounts, listed page by page, created, read, changed, deleted,
// locked and unlocked.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/UserContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Offers account administration in two layers: convenience overloads that forward to virtual ones,
// which hold the actual requests and can be replaced one by one in a derived class. The calls
// depend on each other only through the id strings the caller passes; nothing is remembered
// between them. Reads and changes of a single account produce a UserDto, so the state after an
// update or lock comes back without a second read.
class UserManagementOperations : public virtual ManagementClientCore {
public:
    Task<UsersDto> UserManagement_GetUsersAsync(std::optional<std::string> query, std::optional<int> skip,
                                                std::optional<int> take) {
        // Moving matters only for the query string; for the two optional integers a move is a
        // plain copy.
        return UserManagement_GetUsersAsync(std::move(query), std::move(skip), std::move(take), std::stop_token{});
    }
    virtual Task<UsersDto> UserManagement_GetUsersAsync(std::optional<std::string> query, std::optional<int> skip,
                                                        std::optional<int> take, std::stop_token cancellationToken);
    Task<UserDto> UserManagement_PostUserAsync(std::optional<CreateUserDto> request) {
        return UserManagement_PostUserAsync(std::move(request), std::stop_token{});
    }
    // No id parameter, because the account does not exist yet; it is the later calls that need
    // one.
    virtual Task<UserDto> UserManagement_PostUserAsync(std::optional<CreateUserDto> request,
                                                       std::stop_token cancellationToken);
    Task<UserDto> UserManagement_GetUserAsync(std::optional<std::string> id) {
        return UserManagement_GetUserAsync(std::move(id), std::stop_token{});
    }
    virtual Task<UserDto> UserManagement_GetUserAsync(std::optional<std::string> id, std::stop_token cancellationToken);
    Task<UserDto> UserManagement_PutUserAsync(std::optional<std::string> id, std::optional<UpdateUserDto> request) {
        return UserManagement_PutUserAsync(std::move(id), std::move(request), std::stop_token{});
    }
    // Here id and request have different types, so swapping them does not compile.
    virtual Task<UserDto> UserManagement_PutUserAsync(std::optional<std::string> id,
                                                      std::optional<UpdateUserDto> request,
                                                      std::stop_token cancellationToken);
    Task<> UserManagement_DeleteUserAsync(std::optional<std::string> id) {
        return UserManagement_DeleteUserAsync(std::move(id), std::stop_token{});
    }
    // Task<> carries no value: awaiting it reports completion, or the failure as an exception.
    virtual Task<> UserManagement_DeleteUserAsync(std::optional<std::string> id, std::stop_token cancellationToken);
    Task<UserDto> UserManagement_LockUserAsync(std::optional<std::string> id) {
        return UserManagement_LockUserAsync(std::move(id), std::stop_token{});
    }
    virtual Task<UserDto> UserManagement_LockUserAsync(std::optional<std::string> id,
                                                       std::stop_token cancellationToken);
    Task<UserDto> UserManagement_UnlockUserAsync(std::optional<std::string> id) {
        return UserManagement_UnlockUserAsync(std::move(id), std::stop_token{});
    }
    // Lock and unlock are separate methods with identical signatures, not one method with a flag,
    // so an override of one leaves the other as it was.
    virtual Task<UserDto> UserManagement_UnlockUserAsync(std::optional<std::string> id,
                                                         std::stop_token cancellationToken);

protected:
    // Keeps the group from being instantiated alone; it is meant as one base of a larger client.
    UserManagementOperations() = default;
};

}  // namespace Zavuzod::Morlo
