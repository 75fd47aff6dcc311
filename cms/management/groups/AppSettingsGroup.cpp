/*
 * Reads and writes an app's settings through one route, /api/apps/{app}/settings, where the verb
 * alone separates the two operations. Each method hands a constant descriptor and the collected
 * arguments to Send and returns its task unawaited.
 */
#include "cms/management/groups/AppSettingsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<AppSettingsDto> AppSettingsOperations::AppSettings_GetSettingsAsync(std::optional<std::string> app,
                                                                         std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/settings", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<AppSettingsDto>(op, Args().Path("app", app), cancellationToken);
}

Task<AppSettingsDto> AppSettingsOperations::AppSettings_PutSettingsAsync(std::optional<std::string> app,
                                                                         std::optional<UpdateAppSettingsDto> request,
                                                                         std::stop_token cancellationToken) {
    // The 400 entry exists only for the PUT, the one call here that carries a body. Its result
    // type is that of the read, so code that handles fetched settings can take this answer too.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/settings", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "App request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<AppSettingsDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
