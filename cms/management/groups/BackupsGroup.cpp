/*
 * Lists, starts and deletes the backups of an app, one HTTP request per method. Listing and
 * starting share a route and differ only in the verb, while deletion adds the backup id to it.
 * Each method hands a constant operation and its named arguments to Send and returns the resulting
 * task.
 */
#include "cms/management/groups/BackupsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<> BackupsOperations::Backups_DeleteBackupAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                    std::stop_token cancellationToken) {
    // Success is 204 without a body, so no Accept type is declared. With app "blog" and id "b1"
    // the request is DELETE /api/apps/blog/backups/b1.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/backups/{id}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Backup or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

Task<BackupJobsDto> BackupsOperations::Backups_GetBackupsAsync(std::optional<std::string> app,
                                                               std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/backups", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<BackupJobsDto>(op, Args().Path("app", app), cancellationToken);
}

Task<> BackupsOperations::Backups_PostBackupAsync(std::optional<std::string> app, std::stop_token cancellationToken) {
    // The 204 reply carries no id for the started backup; Backups_GetBackupsAsync is the call that
    // reads the list.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/backups", Api::NoContent(204),
                       Api::ErrorBody(400, "Backup contingent reached."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app), cancellationToken);
}

}  // namespace Zavuzod::Morlo
