/*
 * Reads and edits the comment threads of an app and asks who is watching a resource. A thread is
 * addressed by commentsId and a single comment by the further commentId, so the routes for
 * changing and deleting go one segment deeper than those for reading and posting. Each method
 * joins a constant operation with named arguments and leaves sending and decoding to Send.
 */
#include "cms/management/groups/CommentsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

// The result is a plain list of strings rather than a contract type, and the route lies under
// watching, apart from the comment routes.
Task<std::vector<std::string>> CommentsOperations::Comments_GetWatchingUsersAsync(std::optional<std::string> app,
                                                                                  std::optional<std::string> resource,
                                                                                  std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/watching/{resource}", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<std::string>>(op, Args().Path("app", app).Path("resource", resource), cancellationToken);
}

// The version is optional and goes into the query, so the path is the same with or without it.
Task<CommentsDto> CommentsOperations::Comments_GetCommentsAsync(std::optional<std::string> app,
                                                                std::optional<std::string> commentsId,
                                                                std::optional<std::int64_t> version,
                                                                std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/comments/{commentsId}", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    // Names given to Path must match the placeholders in the route above; version has no
    // placeholder and is therefore a Query value.
    return Send<CommentsDto>(op, Args().Path("app", app).Path("commentsId", commentsId).Query("version", version),
                             cancellationToken);
}

// Posts to the thread, not to a comment: no commentId is passed in, and the created comment comes
// back as a CommentDto.
Task<CommentDto> CommentsOperations::Comments_PostCommentAsync(std::optional<std::string> app,
                                                               std::optional<std::string> commentsId,
                                                               std::optional<UpsertCommentDto> request,
                                                               std::stop_token cancellationToken) {
    // Creation is declared with 201 alone, unlike the reads, which expect 200.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/comments/{commentsId}", Api::Accept("application/json"),
                       Api::Ok(201), Api::ErrorBody(400, "Comment request not valid."),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<CommentDto>(op, Args().Path("app", app).Path("commentsId", commentsId).Json("request", request),
                            cancellationToken);
}

// Changes one comment in place. It takes the same UpsertCommentDto as posting, but returns no
// comment, so a caller who needs the stored state has to read the thread again.
Task<> CommentsOperations::Comments_PutCommentAsync(std::optional<std::string> app,
                                                    std::optional<std::string> commentsId,
                                                    std::optional<std::string> commentId,
                                                    std::optional<UpsertCommentDto> request,
                                                    std::stop_token cancellationToken) {
    // With app "blog", commentsId "t1" and commentId "c2" the route becomes
    // /api/apps/blog/comments/t1/c2.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/comments/{commentsId}/{commentId}", Api::NoContent(204),
                       Api::ErrorBody(400, "Comment request not valid."), Api::Plain(404, "Comment or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(
        op,
        Args().Path("app", app).Path("commentsId", commentsId).Path("commentId", commentId).Json("request", request),
        cancellationToken);
}

Task<> CommentsOperations::Comments_DeleteCommentAsync(std::optional<std::string> app,
                                                       std::optional<std::string> commentsId,
                                                       std::optional<std::string> commentId,
                                                       std::stop_token cancellationToken) {
    // Same route as Comments_PutCommentAsync, so the verb alone separates deletion from change. No
    // JSON body is attached.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/comments/{commentsId}/{commentId}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Comment or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("commentsId", commentsId).Path("commentId", commentId),
                      cancellationToken);
}

}  // namespace Zavuzod::Morlo
