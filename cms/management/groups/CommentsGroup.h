// The comments operation group: the comment threads of an app, their comments, and who watches a resource.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/core/ClientCore.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

class CommentsOperations : public virtual ManagementClientCore {
public:
    virtual Task<std::vector<std::string>> Comments_GetWatchingUsersAsync(std::optional<std::string> app,
                                                                          std::optional<std::string> resource,
                                                                          std::stop_token cancellationToken = {});
    virtual Task<CommentsDto> Comments_GetCommentsAsync(std::optional<std::string> app,
                                                        std::optional<std::string> commentsId,
                                                        std::optional<std::int64_t> version,
                                                        std::stop_token cancellationToken = {});
    virtual Task<CommentDto> Comments_PostCommentAsync(std::optional<std::string> app,
                                                       std::optional<std::string> commentsId,
                                                       std::optional<UpsertCommentDto> request,
                                                       std::stop_token cancellationToken = {});
    virtual Task<> Comments_PutCommentAsync(std::optional<std::string> app, std::optional<std::string> commentsId,
                                            std::optional<std::string> commentId,
                                            std::optional<UpsertCommentDto> request,
                                            std::stop_token cancellationToken = {});
    virtual Task<> Comments_DeleteCommentAsync(std::optional<std::string> app, std::optional<std::string> commentsId,
                                               std::optional<std::string> commentId,
                                               std::stop_token cancellationToken = {});

protected:
    CommentsOperations() = default;
};

}  // namespace Zavuzod::Morlo
