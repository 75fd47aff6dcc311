/*
 * Turns each user account call into a constant description of the HTTP operation plus a set of
 * bound values, and hands both to Send, which yields the typed result. The description carries the
 * method, path template, accepted media type and expected statuses; the values are matched to it
 * by name, so a name in Path must equal the placeholder in the template. No state is kept between
 * calls here, and the stop token goes straight through to Send.
 */
#include "cms/management/groups/UserManagementGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

// The three filters are independent and optional. With query unset, skip 0 and take 20, the
// request builder writes "?skip=0&take=20"; with all three unset, no question mark is added.
Task<UsersDto> UserManagementOperations::UserManagement_GetUsersAsync(std::optional<std::string> query,
                                                                      std::optional<int> skip, std::optional<int> take,
                                                                      std::stop_token cancellationToken) {
    // Static storage keeps the description alive after this function has returned its task, and
    // constexpr has it built at compile time.
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/user-management", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<UsersDto>(op, Args().Query("query", query).Query("skip", skip).Query("take", take), cancellationToken);
}

// Creation declares 201 as its success status, where the reads and updates in this group declare
// 200.
Task<UserDto> UserManagementOperations::UserManagement_PostUserAsync(std::optional<CreateUserDto> request,
                                                                     std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/user-management", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, "User request not valid."), Api::ErrorBody(500, "Operation failed."));
    return Send<UserDto>(op, Args().Json("request", request), cancellationToken);
}

// The 404 is declared with Plain and the 500 with ErrorBody. These are different kinds of entry,
// so keep the distinction when adding a status.
Task<UserDto> UserManagementOperations::UserManagement_GetUserAsync(std::optional<std::string> id,
                                                                    std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/user-management/{id}", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "User not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<UserDto>(op, Args().Path("id", id), cancellationToken);
}

// The id travels in the path and the changes in the JSON body, so the two are bound by different
// calls. Binding a second body would be recorded as misuse and end in a BindingError.
Task<UserDto> UserManagementOperations::UserManagement_PutUserAsync(std::optional<std::string> id,
                                                                    std::optional<UpdateUserDto> request,
                                                                    std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/user-management/{id}", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "User request not valid."), Api::Plain(404, "User not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<UserDto>(op, Args().Path("id", id).Json("request", request), cancellationToken);
}

// The only call in this group without a result: 204 carries no content, hence Send<void> and no
// Accept entry, which makes the request builder leave that header out.
Task<> UserManagementOperations::UserManagement_DeleteUserAsync(std::optional<std::string> id,
                                                                std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/user-management/{id}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::ErrorBody(403, "User is the current user."),
                       Api::Plain(404, "User not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("id", id), cancellationToken);
}

// The action is the last path segment, and the PUT is sent without a body. A 403 is declared for a
// caller who targets their own account, as with deletion.
Task<UserDto> UserManagementOperations::UserManagement_LockUserAsync(std::optional<std::string> id,
                                                                     std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Put, "/api/user-management/{id}/lock", Api::Accept("application/json"), Api::Ok(200),
        Api::ErrorBody(400, "Validation error."), Api::ErrorBody(403, "User is the current user."),
        Api::Plain(404, "User not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<UserDto>(op, Args().Path("id", id), cancellationToken);
}

// Mirrors the lock call except for the final segment, including the 403 for the current user. A
// change to the statuses of one probably concerns the other.
Task<UserDto> UserManagementOperations::UserManagement_UnlockUserAsync(std::optional<std::string> id,
                                                                       std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Put, "/api/user-management/{id}/unlock", Api::Accept("application/json"), Api::Ok(200),
        Api::ErrorBody(400, "Validation error."), Api::ErrorBody(403, "User is the current user."),
        Api::Plain(404, "User not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<UserDto>(op, Args().Path("id", id), cancellationToken);
}

}  // namespace Zavuzod::Morlo
