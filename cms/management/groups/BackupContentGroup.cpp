/*
 * Downloads one backup's content as a FileResponse through either of two GET routes. Each method
 * pairs a constant description of the route and its known statuses with arguments collected by
 * name, then returns the task from Send unchanged. Nothing is kept between calls, and empty
 * optionals are passed on without a check.
 */
#include "cms/management/groups/BackupContentGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<FileResponse> BackupContentOperations::BackupContent_GetBackupContentAsync(std::optional<std::string> app,
                                                                                std::optional<std::string> id,
                                                                                std::stop_token cancellationToken) {
    // HTTP answers a range request with 206, so both 200 and 206 are declared as file results.
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/apps/{app}/backups/{id}", Api::Accept("application/octet-stream"), Api::File(200),
        Api::File(206), Api::Plain(404, "Backup or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<FileResponse>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

// The app is no path segment here: id alone fills the route, while appId and app travel as query
// values.
Task<FileResponse> BackupContentOperations::BackupContent_GetBackupContentV2Async(std::optional<std::string> id,
                                                                                  std::optional<std::string> appId,
                                                                                  std::optional<std::string> app,
                                                                                  std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/apps/backups/{id}", Api::Accept("application/octet-stream"), Api::File(200),
        Api::File(206), Api::Plain(404, "Backup or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<FileResponse>(op, Args().Path("id", id).Query("appId", appId).Query("app", app), cancellationToken);
}

}  // namespace Zavuzod::Morlo
