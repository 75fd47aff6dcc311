/*
 * Reads the restore job and starts a new one through the same route, told apart by the HTTP
 * method. Neither call takes an app name or a job id. The GET yields the job, while the POST sends
 * the request as JSON and expects 204.
 */
#include "cms/management/groups/RestoreGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<RestoreJobDto> RestoreOperations::Restore_GetRestoreJobAsync(std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/apps/restore", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<RestoreJobDto>(op, Args(), cancellationToken);
}

Task<> RestoreOperations::Restore_PostRestoreJobAsync(std::optional<RestoreRequestDto> request,
                                                      std::stop_token cancellationToken) {
    // A 204 carries no job data, so progress has to be read with Restore_GetRestoreJobAsync.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/restore", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
