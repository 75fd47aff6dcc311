/*
 * Sends the HTTP requests for the assets of an app and for their tags. A call flows one way: the
 * method names its endpoint in a static constant, places every argument in the path, query,
 * headers or body through Args, and returns the task from Send, typed by the expected result.
 * Uploads differ from the rest in that they move their file into the arguments and also declare
 * status 413. No method depends on an earlier call to another, and none checks its optionals
 * before passing them on.
 */
#include "cms/management/groups/AssetsGroup.h"

#include "cms/management/contracts/ContractCodecs.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

// The result is a map with int values, the same type that Assets_PutTagAsync returns, so callers
// can handle both results with the same code.
Task<OrderedMap<int>> AssetsOperations::Assets_GetTagsAsync(std::optional<std::string> app,
                                                            std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/assets/tags", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<OrderedMap<int>>(op, Args().Path("app", app), cancellationToken);
}

Task<OrderedMap<int>> AssetsOperations::Assets_PutTagAsync(std::optional<std::string> app,
                                                           std::optional<std::string> name,
                                                           std::optional<RenameTagDto> request,
                                                           std::stop_token cancellationToken) {
    // The 404 text names the app alone; a tag that does not exist has no message of its own in
    // this description.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/assets/tags/{name}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    // The path names the tag to act on and the RenameTagDto travels as the JSON body. With app
    // "shop" and name "red" the request goes to /api/apps/shop/assets/tags/red.
    return Send<OrderedMap<int>>(op, Args().Path("app", app).Path("name", name).Json("request", request),
                                 cancellationToken);
}

Task<AssetsDto> AssetsOperations::Assets_GetAssetsAsync(
    std::optional<std::string> app, std::optional<std::string> parentId, std::optional<std::string> ids,
    std::optional<std::string> q, std::optional<double> top, std::optional<double> skip,
    std::optional<std::string> orderby, std::optional<std::string> filter, std::optional<bool> x_NoTotal,
    std::optional<bool> x_NoSlowTotal, std::stop_token cancellationToken) {
    // This list shares its path with the upload in Assets_PostAssetAsync; the verb alone tells
    // them apart. Only 404 and 500 are declared as failures, whereas the POST form of the query
    // also declares 400.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/assets", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    // Four keys carry the $ prefix of OData query options, which the C++ parameter names leave
    // out, so the strings here are what counts on the wire. By the usual OData meaning, top 20
    // with skip 40 asks for items 41 to 60. The ids argument is one string: several ids have to be
    // joined by the caller. The two X- switches are headers, not query parameters, and their
    // hyphens are the reason for the underscore in x_NoTotal and x_NoSlowTotal.
    return Send<AssetsDto>(op,
                           Args()
                               .Path("app", app)
                               .Query("parentId", parentId)
                               .Query("ids", ids)
                               .Query("q", q)
                               .Query("$top", top)
                               .Query("$skip", skip)
                               .Query("$orderby", orderby)
                               .Query("$filter", filter)
                               .Header("X-NoTotal", x_NoTotal)
                               .Header("X-NoSlowTotal", x_NoSlowTotal),
                           cancellationToken);
}

Task<AssetDto> AssetsOperations::Assets_PostAssetAsync(std::optional<std::string> app,
                                                       std::optional<std::string> parentId,
                                                       std::optional<std::string> id, std::optional<bool> duplicate,
                                                       std::optional<FileParameter> file,
                                                       std::stop_token cancellationToken) {
    // A new asset is reported with 201. Status 413 gets its own entry because a request with a
    // file can be refused for its size; the three uploading methods declare it and the others do
    // not.
    static constexpr auto op = Api::Operation(
        Api::Method::Post, "/api/apps/{app}/assets", Api::Accept("application/json"), Api::Ok(201),
        Api::ErrorBody(400, "Asset request not valid."), Api::Plain(404, "App not found."),
        Api::ErrorBody(413, "Asset exceeds the maximum upload size."), Api::ErrorBody(500, "Operation failed."));
    // The id is a query parameter here, since the path addresses the collection and not one asset.
    // The file is moved because its stream passes to the operation, so the parameter must not be
    // used after this statement.
    return Send<AssetDto>(op,
                          Args()
                              .Path("app", app)
                              .Query("parentId", parentId)
                              .Query("id", id)
                              .Query("duplicate", duplicate)
                              .File("file", std::move(file)),
                          cancellationToken);
}

// Does the same job as Assets_GetAssetsAsync and returns the same AssetsDto, but takes the
// criteria as a QueryDto in the body, which keeps them out of the URL.
Task<AssetsDto> AssetsOperations::Assets_GetAssetsPostAsync(std::optional<std::string> app,
                                                            std::optional<bool> x_NoTotal,
                                                            std::optional<bool> x_NoSlowTotal,
                                                            std::optional<QueryDto> query,
                                                            std::stop_token cancellationToken) {
    // Although the verb is POST, success is 200 and not 201, because the request reads assets and
    // creates none.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/assets/query", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    // The two total switches stay headers, as in the GET form, so they are set beside the QueryDto
    // and not through it.
    return Send<AssetsDto>(op,
                           Args()
                               .Path("app", app)
                               .Header("X-NoTotal", x_NoTotal)
                               .Header("X-NoSlowTotal", x_NoSlowTotal)
                               .Json("query", query),
                           cancellationToken);
}

Task<AssetDto> AssetsOperations::Assets_GetAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                      std::stop_token cancellationToken) {
    // GET, PUT, DELETE and the upsert POST use this same path template. A change to the route
    // therefore has to be made in four descriptions.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/assets/{id}", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "Asset or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<AssetDto>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

Task<AssetDto> AssetsOperations::Assets_PostUpsertAssetAsync(
    std::optional<std::string> app, std::optional<std::string> id, std::optional<std::string> parentId,
    std::optional<bool> duplicate, std::optional<FileParameter> file, std::stop_token cancellationToken) {
    // The 404 text mentions only the app: for an upsert an unknown asset id is a reason to create
    // the asset, not a failure. Success is 200 whether or not the asset existed, so the status
    // does not tell the two cases apart.
    static constexpr auto op = Api::Operation(
        Api::Method::Post, "/api/apps/{app}/assets/{id}", Api::Accept("application/json"), Api::Ok(200),
        Api::ErrorBody(400, "Asset request not valid."), Api::Plain(404, "App not found."),
        Api::ErrorBody(413, "Asset exceeds the maximum upload size."), Api::ErrorBody(500, "Operation failed."));
    // Here the id belongs to the path, unlike in Assets_PostAssetAsync, where it is a query
    // parameter. Moving it to Query would leave the {id} placeholder without a value.
    return Send<AssetDto>(op,
                          Args()
                              .Path("app", app)
                              .Path("id", id)
                              .Query("parentId", parentId)
                              .Query("duplicate", duplicate)
                              .File("file", std::move(file)),
                          cancellationToken);
}

Task<AssetDto> AssetsOperations::Assets_PutAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                      std::optional<AnnotateAssetDto> request,
                                                      std::stop_token cancellationToken) {
    // This PUT carries an AnnotateAssetDto as JSON. Replacing the file itself goes through the
    // /content route of Assets_PutAssetContentAsync.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/assets/{id}", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Asset request not valid."), Api::Plain(404, "Asset or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<AssetDto>(op, Args().Path("app", app).Path("id", id).Json("request", request), cancellationToken);
}

Task<> AssetsOperations::Assets_DeleteAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                 std::optional<bool> checkReferrers, std::optional<bool> permanent,
                                                 std::stop_token cancellationToken) {
    // As no result is read, only 204 is declared as success; Send<void> matches the Task<> return
    // type.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/assets/{id}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Asset or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    // Both flags are optional query parameters, so an unset flag is a different input from false,
    // and no default is chosen here.
    return Send<void>(
        op,
        Args().Path("app", app).Path("id", id).Query("checkReferrers", checkReferrers).Query("permanent", permanent),
        cancellationToken);
}

Task<std::vector<BulkResultDto>> AssetsOperations::Assets_BulkUpdateAssetsAsync(
    std::optional<std::string> app, std::optional<BulkUpdateAssetsDto> request, std::stop_token cancellationToken) {
    // The /bulk route takes a whole job in one POST and answers with 200. The 400 text speaks of
    // the assets request as a whole, not of a single asset.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/assets/bulk", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Assets request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    // Success yields a vector of BulkResultDto in place of an AssetDto, so the outcome has to be
    // read from its entries.
    return Send<std::vector<BulkResultDto>>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<AssetDto> AssetsOperations::Assets_PutAssetContentAsync(std::optional<std::string> app,
                                                             std::optional<std::string> id,
                                                             std::optional<FileParameter> file,
                                                             std::stop_token cancellationToken) {
    // The upload statuses match those of the POST methods, but 404 covers a missing asset too,
    // because this call needs one that already exists.
    static constexpr auto op = Api::Operation(
        Api::Method::Put, "/api/apps/{app}/assets/{id}/content", Api::Accept("application/json"), Api::Ok(200),
        Api::ErrorBody(400, "Asset request not valid."), Api::Plain(404, "Asset or app not found."),
        Api::ErrorBody(413, "Asset exceeds the maximum upload size."), Api::ErrorBody(500, "Operation failed."));
    // Only the file is moved; app and id are passed by name. For id "42" the file goes to
    // .../assets/42/content.
    return Send<AssetDto>(op, Args().Path("app", app).Path("id", id).File("file", std::move(file)), cancellationToken);
}

Task<AssetDto> AssetsOperations::Assets_PutAssetParentAsync(std::optional<std::string> app,
                                                            std::optional<std::string> id,
                                                            std::optional<MoveAssetDto> request,
                                                            std::stop_token cancellationToken) {
    // The move has a route of its own, so the parent is changed through MoveAssetDto and not
    // through the annotate request.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/assets/{id}/parent", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Asset request not valid."),
                       Api::Plain(404, "Asset or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<AssetDto>(op, Args().Path("app", app).Path("id", id).Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
