// The user notifications group: a user's notifications, which are comments, as a change set since an optional
// version, and the deletion of one of them.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/core/ClientCore.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Declares the two notification calls, each as a short overload and a cancellable virtual one that
// it forwards to. Both calls start from the user's id, and deletion adds the id of one comment.
// The class holds no data of its own, so a version to continue from has to be kept by the caller
// and passed in again.
class UserNotificationsOperations : public virtual ManagementClientCore {
public:
    Task<CommentsDto> UserNotifications_GetNotificationsAsync(std::optional<std::string> userId,
                                                              std::optional<std::int64_t> version) {
        return UserNotifications_GetNotificationsAsync(std::move(userId), std::move(version), std::stop_token{});
    }
    // The version is 64 bits wide and optional: an unset one is different from zero, since only
    // the unset one is left out of the request.
    virtual Task<CommentsDto> UserNotifications_GetNotificationsAsync(std::optional<std::string> userId,
                                                                      std::optional<std::int64_t> version,
                                                                      std::stop_token cancellationToken);
    Task<> UserNotifications_DeleteCommentAsync(std::optional<std::string> userId,
                                                std::optional<std::string> commentId) {
        return UserNotifications_DeleteCommentAsync(std::move(userId), std::move(commentId), std::stop_token{});
    }
    // Both ids are optional strings, so a swapped pair compiles; the user comes first, then the
    // comment.
    virtual Task<> UserNotifications_DeleteCommentAsync(std::optional<std::string> userId,
                                                        std::optional<std::string> commentId,
                                                        std::stop_token cancellationToken);

protected:
    UserNotificationsOperations() = default;
};

}  // namespace Zavuzod::Morlo
