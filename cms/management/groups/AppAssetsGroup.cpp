/*
 * Describes the read and the replacement of an app's asset scripts as HTTP operations and hands
 * both to Send. They share one path and one result type, but the PUT also carries a JSON request
 * and declares a 400 response.
 */
#include "cms/management/groups/AppAssetsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<AssetScriptsDto> AppAssetsOperations::AppAssets_GetAssetScriptsAsync(std::optional<std::string> app,
                                                                          std::stop_token cancellationToken) {
    // Static storage lets op outlive this call, which returns the Task from Send without awaiting
    // it.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/assets/scripts", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<AssetScriptsDto>(op, Args().Path("app", app), cancellationToken);
}

Task<AssetScriptsDto> AppAssetsOperations::AppAssets_PutAssetScriptsAsync(std::optional<std::string> app,
                                                                          std::optional<UpdateAssetScriptsDto> request,
                                                                          std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/assets/scripts", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Asset request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    // The key "app" has to match the {app} placeholder in the path of op.
    return Send<AssetScriptsDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
