/*
 * Sends the HTTP requests that list, create, rename, delete and move the asset folders of an app.
 * Each method pairs a compile-time description of one endpoint (verb, path template, expected
 * statuses) with the arguments of the call and hands both to Send, whose type argument names the
 * result. The methods are plain functions, not coroutines: they return the task that Send gives
 * them, so their by-value parameters are gone while that task may still be running. Nothing is
 * kept between calls except the constant descriptions.
 */
#include "cms/management/groups/AssetFoldersGroup.h"

#include "cms/management/contracts/ContractCodecs.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<AssetFoldersDto> AssetFoldersOperations::AssetFolders_GetAssetFoldersAsync(std::optional<std::string> app,
                                                                                std::optional<std::string> parentId,
                                                                                std::optional<AssetFolderScope> scope,
                                                                                std::stop_token cancellationToken) {
    // Static storage matters here as much as constexpr: the task can outlive this call, and a
    // description on the stack would be gone by then.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/assets/folders", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    // The key given to Path repeats the {app} placeholder, so the two spellings change together.
    // Empty optionals are not tested here; they go to Args as they are.
    return Send<AssetFoldersDto>(op, Args().Path("app", app).Query("parentId", parentId).Query("scope", scope),
                                 cancellationToken);
}

Task<AssetFolderDto> AssetFoldersOperations::AssetFolders_PostAssetFolderAsync(
    std::optional<std::string> app, std::optional<CreateAssetFolderDto> request, std::stop_token cancellationToken) {
    // Creating a folder expects 201, while rename and move expect 200.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/assets/folders", Api::Accept("application/json"),
                       Api::Ok(201), Api::ErrorBody(400, "Asset folder request not valid."),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<AssetFolderDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<AssetFolderDto> AssetFoldersOperations::AssetFolders_PutAssetFolderAsync(
    std::optional<std::string> app, std::optional<std::string> id, std::optional<RenameAssetFolderDto> request,
    std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/assets/folders/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Asset folder request not valid."),
                       Api::Plain(404, "Asset folder or app not found."), Api::ErrorBody(500, "Operation failed."));
    // With app "shop" and id "42" the template becomes /api/apps/shop/assets/folders/42.
    return Send<AssetFolderDto>(op, Args().Path("app", app).Path("id", id).Json("request", request), cancellationToken);
}

Task<> AssetFoldersOperations::AssetFolders_DeleteAssetFolderAsync(std::optional<std::string> app,
                                                                   std::optional<std::string> id,
                                                                   std::stop_token cancellationToken) {
    // Success is a 204 without a body, hence no Accept entry and Send<void> below.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/assets/folders/{id}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Asset folder or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

Task<AssetFolderDto> AssetFoldersOperations::AssetFolders_PutAssetFolderParentAsync(
    std::optional<std::string> app, std::optional<std::string> id, std::optional<MoveAssetFolderDto> request,
    std::stop_token cancellationToken) {
    // Rename is also a PUT that returns an AssetFolderDto; the /parent suffix and the body type
    // set this request apart.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/assets/folders/{id}/parent", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Asset folder request not valid."),
                       Api::Plain(404, "Asset folder or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<AssetFolderDto>(op, Args().Path("app", app).Path("id", id).Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
