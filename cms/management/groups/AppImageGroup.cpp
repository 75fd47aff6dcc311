/*
 * Requests an app's image as an octet stream and returns it as a FileResponse through Send.
 */
#include "cms/management/groups/AppImageGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<FileResponse> AppImageOperations::AppImage_GetImageAsync(std::optional<std::string> app,
                                                              std::stop_token cancellationToken) {
    // Both 200 and 206 are declared as file results, so a partial content response counts as a
    // success too.
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/apps/{app}/image", Api::Accept("application/octet-stream"), Api::File(200),
        Api::File(206), Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<FileResponse>(op, Args().Path("app", app), cancellationToken);
}

}  // namespace Zavuzod::Morlo
