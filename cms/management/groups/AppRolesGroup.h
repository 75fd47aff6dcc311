// The app roles operation group: list, add, change and delete an app's roles, and read its permission list.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/RoleContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// The core is a virtual base so that a class deriving from several groups has one core subobject;
// with separate copies, an unqualified use of Send in that class would be ambiguous.
class AppRolesOperations : public virtual ManagementClientCore {
public:
    Task<RolesDto> AppRoles_GetRolesAsync(std::optional<std::string> app) {
        return AppRoles_GetRolesAsync(std::move(app), std::stop_token{});
    }
    virtual Task<RolesDto> AppRoles_GetRolesAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    Task<RolesDto> AppRoles_PostRoleAsync(std::optional<std::string> app, std::optional<AddRoleDto> request) {
        // The added stop_token selects the virtual overload. Without it the call would resolve to
        // this same function and recurse.
        return AppRoles_PostRoleAsync(std::move(app), std::move(request), std::stop_token{});
    }
    // The token has no default value on purpose of overload resolution: with one, a two-argument
    // call would fit both overloads equally well and fail to compile.
    virtual Task<RolesDto> AppRoles_PostRoleAsync(std::optional<std::string> app, std::optional<AddRoleDto> request,
                                                  std::stop_token cancellationToken);
    Task<std::vector<std::string>> AppRoles_GetPermissionsAsync(std::optional<std::string> app) {
        return AppRoles_GetPermissionsAsync(std::move(app), std::stop_token{});
    }
    virtual Task<std::vector<std::string>> AppRoles_GetPermissionsAsync(std::optional<std::string> app,
                                                                        std::stop_token cancellationToken);
    // app and roleName have the same type, so swapped arguments still compile and address a
    // different resource. The order follows the route, app first.
    Task<RolesDto> AppRoles_PutRoleAsync(std::optional<std::string> app, std::optional<std::string> roleName,
                                         std::optional<UpdateRoleDto> request) {
        return AppRoles_PutRoleAsync(std::move(app), std::move(roleName), std::move(request), std::stop_token{});
    }
    virtual Task<RolesDto> AppRoles_PutRoleAsync(std::optional<std::string> app, std::optional<std::string> roleName,
                                                 std::optional<UpdateRoleDto> request,
                                                 std::stop_token cancellationToken);
    Task<RolesDto> AppRoles_DeleteRoleAsync(std::optional<std::string> app, std::optional<std::string> roleName) {
        return AppRoles_DeleteRoleAsync(std::move(app), std::move(roleName), std::stop_token{});
    }
    // Both call forms end here, so a subclass override also takes effect for callers that pass no
    // token.
    virtual Task<RolesDto> AppRoles_DeleteRoleAsync(std::optional<std::string> app, std::optional<std::string> roleName,
                                                    std::stop_token cancellationToken);

protected:
    AppRolesOperations() = default;
};

}  // namespace Zavuzod::Morlo
