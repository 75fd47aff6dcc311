/*
 * Reads a user's notifications and deletes single ones, each by describing the HTTP operation and
 * sending it with named values through the shared core.
 */
#include "cms/management/groups/UserNotificationsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

// The version is a query value, so leaving it unset drops it from the address, while version 5
// gives "?version=5". Zero is a set value and is sent as "?version=0".
Task<CommentsDto> UserNotificationsOperations::UserNotifications_GetNotificationsAsync(
    std::optional<std::string> userId, std::optional<std::int64_t> version, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/users/{userId}/notifications", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<CommentsDto>(op, Args().Path("userId", userId).Query("version", version), cancellationToken);
}

// Both placeholders must be bound, or the binding check throws before anything is sent. They are
// matched by name, so the order of the two Path calls has no effect on the address.
Task<> UserNotificationsOperations::UserNotifications_DeleteCommentAsync(std::optional<std::string> userId,
                                                                         std::optional<std::string> commentId,
                                                                         std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/users/{userId}/notifications/{commentId}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Comment not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("userId", userId).Path("commentId", commentId), cancellationToken);
}

}  // namespace Zavuzod::Morlo
