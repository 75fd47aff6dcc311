// The comments operation group: the comment threads of an app, their comments, and who watches a resource.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/core/ClientCore.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Offers each operation twice: a short form without a token and a virtual form that does the work.
// Clients and test doubles override only the virtual one, and the shared virtual base keeps a
// single core when groups are combined.
class CommentsOperations : public virtual ManagementClientCore {
public:
    // Callers who may need to stop the request should use the form with a token, since the token
    // made here never signals.
    Task<std::vector<std::string>> Comments_GetWatchingUsersAsync(std::optional<std::string> app,
                                                                  std::optional<std::string> resource) {
        return Comments_GetWatchingUsersAsync(std::move(app), std::move(resource), std::stop_token{});
    }
    // Declaring an override of this name in a derived class hides the inherited short form there;
    // a using declaration restores it.
    virtual Task<std::vector<std::string>> Comments_GetWatchingUsersAsync(std::optional<std::string> app,
                                                                          std::optional<std::string> resource,
                                                                          std::stop_token cancellationToken);
    // The version has no default, so a caller without one passes std::nullopt explicitly.
    Task<CommentsDto> Comments_GetCommentsAsync(std::optional<std::string> app, std::optional<std::string> commentsId,
                                                std::optional<std::int64_t> version) {
        // Moving the version is no more than a copy, as it holds an integer; the moves matter for
        // the two strings.
        return Comments_GetCommentsAsync(std::move(app), std::move(commentsId), std::move(version), std::stop_token{});
    }
    virtual Task<CommentsDto> Comments_GetCommentsAsync(std::optional<std::string> app,
                                                        std::optional<std::string> commentsId,
                                                        std::optional<std::int64_t> version,
                                                        std::stop_token cancellationToken);
    // The request is moved through to the virtual form, so an rvalue argument is not copied on the
    // way.
    Task<CommentDto> Comments_PostCommentAsync(std::optional<std::string> app, std::optional<std::string> commentsId,
                                               std::optional<UpsertCommentDto> request) {
        return Comments_PostCommentAsync(std::move(app), std::move(commentsId), std::move(request), std::stop_token{});
    }
    virtual Task<CommentDto> Comments_PostCommentAsync(std::optional<std::string> app,
                                                       std::optional<std::string> commentsId,
                                                       std::optional<UpsertCommentDto> request,
                                                       std::stop_token cancellationToken);
    // The thread id comes before the comment id. Both are optional strings, so exchanging them
    // compiles but addresses another route.
    Task<> Comments_PutCommentAsync(std::optional<std::string> app, std::optional<std::string> commentsId,
                                    std::optional<std::string> commentId, std::optional<UpsertCommentDto> request) {
        return Comments_PutCommentAsync(std::move(app), std::move(commentsId), std::move(commentId), std::move(request),
                                        std::stop_token{});
    }
    virtual Task<> Comments_PutCommentAsync(std::optional<std::string> app, std::optional<std::string> commentsId,
                                            std::optional<std::string> commentId,
                                            std::optional<UpsertCommentDto> request, std::stop_token cancellationToken);
    // Takes the same three ids in the same order as Comments_PutCommentAsync, without the request.
    Task<> Comments_DeleteCommentAsync(std::optional<std::string> app, std::optional<std::string> commentsId,
                                       std::optional<std::string> commentId) {
        return Comments_DeleteCommentAsync(std::move(app), std::move(commentsId), std::move(commentId),
                                           std::stop_token{});
    }
    // The token is taken by value; copies of a stop_token share one stop state, so a request to
    // stop reaches them all.
    virtual Task<> Comments_DeleteCommentAsync(std::optional<std::string> app, std::optional<std::string> commentsId,
                                               std::optional<std::string> commentId, std::stop_token cancellationToken);

protected:
    // Only derived classes can call this, which rules out a free-standing comments object.
    CommentsOperations() = default;
};

}  // namespace Zavuzod::Morlo
