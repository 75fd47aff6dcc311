/*
 * Sends the role requests of an app, pairing a constant operation descriptor with the path values
 * and, for add and change, a JSON body. Descriptor and arguments go to the core's Send, and its
 * task is handed straight back. Listing, adding, changing and deleting share RolesDto as result
 * type, so callers handle one shape; the permission read gives a plain vector of strings.
 */
#include "cms/management/groups/AppRolesGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<RolesDto> AppRolesOperations::AppRoles_GetRolesAsync(std::optional<std::string> app,
                                                          std::stop_token cancellationToken) {
    // Static storage keeps the descriptor alive after this function has returned its task, which
    // may still be running then.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/roles", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<RolesDto>(op, Args().Path("app", app), cancellationToken);
}

Task<RolesDto> AppRolesOperations::AppRoles_PostRoleAsync(std::optional<std::string> app,
                                                          std::optional<AddRoleDto> request,
                                                          std::stop_token cancellationToken) {
    // Adding a role declares 201 as its success status, while the other role operations declare
    // 200.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/roles", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, "Role request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<RolesDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<std::vector<std::string>> AppRolesOperations::AppRoles_GetPermissionsAsync(std::optional<std::string> app,
                                                                                std::stop_token cancellationToken) {
    // The fixed segment permissions stands where the change and delete routes have {roleName}. The
    // verb keeps them apart: GET here, PUT or DELETE there.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/roles/permissions", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<std::string>>(op, Args().Path("app", app), cancellationToken);
}

Task<RolesDto> AppRolesOperations::AppRoles_PutRoleAsync(std::optional<std::string> app,
                                                         std::optional<std::string> roleName,
                                                         std::optional<UpdateRoleDto> request,
                                                         std::stop_token cancellationToken) {
    // The role to change is named by the path, not by the body. With app "blog" and roleName
    // "Editor" the route becomes /api/apps/blog/roles/Editor, and the one 404 covers an unknown
    // app as well as an unknown role.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/roles/{roleName}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Role request not valid."),
                       Api::Plain(404, "Role or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<RolesDto>(op, Args().Path("app", app).Path("roleName", roleName).Json("request", request),
                          cancellationToken);
}

Task<RolesDto> AppRolesOperations::AppRoles_DeleteRoleAsync(std::optional<std::string> app,
                                                            std::optional<std::string> roleName,
                                                            std::stop_token cancellationToken) {
    // The 400 here reports the state of the role, in use or a default role, since a delete sends
    // no body that could be malformed. Success is a 200 with RolesDto, so an answer body is
    // expected.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/roles/{roleName}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Role is in use by contributor or client or a default role."),
                       Api::Plain(404, "Role or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<RolesDto>(op, Args().Path("app", app).Path("roleName", roleName), cancellationToken);
}

}  // namespace Zavuzod::Morlo
