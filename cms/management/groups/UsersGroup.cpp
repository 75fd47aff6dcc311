/*
 * Serves the user-facing calls: links of the API root, the caller's profile, user lookup and
 * pictures. Each method pairs a compile-time operation description with its bound values and
 * leaves sending and decoding to Send, whose template argument decides what the answer becomes.
 */
#include "cms/management/groups/UsersGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

// The path has no placeholder and nothing is bound, so empty Args satisfy the binding check.
Task<ResourcesDto> UsersOperations::Users_GetUserResourcesAsync(std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api", Api::Accept("application/json"), Api::Ok(200),
                                              Api::ErrorBody(500, "Operation failed."));
    return Send<ResourcesDto>(op, Args(), cancellationToken);
}

// The path is the singular "/api/user" and holds no id, so the account is settled by the identity
// of the HTTP client and not by an argument.
Task<> UsersOperations::Users_PostUserAsync(std::optional<UpdateProfileDto> request,
                                            std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/user", Api::NoContent(204), Api::ErrorBody(400, "Validation error."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Json("request", request), cancellationToken);
}

// Yields a bare vector without skip or take, unlike the paged listing of the user management
// group.
Task<std::vector<UserDto>> UsersOperations::Users_GetUsersAsync(std::optional<std::string> query,
                                                                std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/users", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<UserDto>>(op, Args().Query("query", query), cancellationToken);
}

// Reads from "/api/users", not from the "/api/user-management" path used for administration,
// though both calls give a UserDto.
Task<UserDto> UsersOperations::Users_GetUserAsync(std::optional<std::string> id, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/users/{id}", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "User not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<UserDto>(op, Args().Path("id", id), cancellationToken);
}

// The answer is a file and not JSON, so both 200 and 206 (partial content) are declared as file
// results. No range is bound here; accepting 206 just covers a server that answers with part of
// the file.
Task<FileResponse> UsersOperations::Users_GetUserPictureAsync(std::optional<std::string> id,
                                                              std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/users/{id}/picture", Api::Accept("application/octet-stream"), Api::File(200),
        Api::File(206), Api::Plain(404, "User not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<FileResponse>(op, Args().Path("id", id), cancellationToken);
}

}  // namespace Zavuzod::Morlo
