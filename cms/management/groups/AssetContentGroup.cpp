/*
 * Fetches an asset's file, either by app and id or slug, or by id alone, with the same set of
 * query options for versioning and image conversion. The descriptors ask for
 * application/octet-stream and declare file answers in place of JSON, and Send returns a
 * FileResponse. Path values and query values are collected in one Args chain under their wire
 * names, so both methods have to keep those names in step with the route and with each other.
 */
#include "cms/management/groups/AssetContentGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

// Identifies the asset by two path values, app and idOrSlug, where the other overload set needs a
// single id. For app "blog", idOrSlug "logo" and more "small" the path is
// /api/assets/blog/logo/small.
Task<FileResponse> AssetContentOperations::AssetContent_GetAssetContentBySlugAsync(
    std::optional<std::string> app, std::optional<std::string> idOrSlug, std::optional<std::int64_t> version,
    std::optional<std::int64_t> cache, std::optional<int> download, std::optional<int> width, std::optional<int> height,
    std::optional<int> quality, std::optional<ResizeMode> mode, std::optional<std::string> bg,
    std::optional<float> focusX, std::optional<float> focusY, std::optional<bool> nofocus, std::optional<bool> auto_,
    std::optional<bool> force, std::optional<bool> deleted, std::optional<ImageFormat> format,
    std::optional<std::string> more, std::stop_token cancellationToken) {
    // Both 200 and 206 are declared as file results. 206 is the HTTP status for partial content,
    // so a part of the file counts as success as well.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/assets/{app}/{idOrSlug}/{more}", Api::Accept("application/octet-stream"),
                       Api::File(200), Api::File(206), Api::Plain(404, "Asset or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    // The strings are the names sent in the request, the arguments the C++ values. They differ for
    // auto_, which needs the underscore because auto is a keyword, yet is sent as auto. A width of
    // 200 travels as the query value width, not as part of the path.
    return Send<FileResponse>(op,
                              Args()
                                  .Path("app", app)
                                  .Path("idOrSlug", idOrSlug)
                                  .Query("version", version)
                                  .Query("cache", cache)
                                  .Query("download", download)
                                  .Query("width", width)
                                  .Query("height", height)
                                  .Query("quality", quality)
                                  .Query("mode", mode)
                                  .Query("bg", bg)
                                  .Query("focusX", focusX)
                                  .Query("focusY", focusY)
                                  .Query("nofocus", nofocus)
                                  .Query("auto", auto_)
                                  .Query("force", force)
                                  .Query("deleted", deleted)
                                  .Query("format", format)
                                  .Path("more", more),
                              cancellationToken);
}

Task<FileResponse> AssetContentOperations::AssetContent_GetAssetContentAsync(
    std::optional<std::string> id, std::optional<std::int64_t> version, std::optional<std::int64_t> cache,
    std::optional<int> download, std::optional<int> width, std::optional<int> height, std::optional<int> quality,
    std::optional<ResizeMode> mode, std::optional<std::string> bg, std::optional<float> focusX,
    std::optional<float> focusY, std::optional<bool> nofocus, std::optional<bool> auto_, std::optional<bool> force,
    std::optional<bool> deleted, std::optional<ImageFormat> format, std::stop_token cancellationToken) {
    // The route has one segment after /api/assets, the id, so neither an app nor a trailing
    // segment can be given. The declared statuses match those of the lookup by slug.
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/assets/{id}", Api::Accept("application/octet-stream"), Api::File(200), Api::File(206),
        Api::Plain(404, "Asset or app not found."), Api::ErrorBody(500, "Operation failed."));
    // The query names, from version to format, repeat those of the lookup by slug. An option added
    // to one chain has to be added to the other if both calls are to support it.
    return Send<FileResponse>(op,
                              Args()
                                  .Path("id", id)
                                  .Query("version", version)
                                  .Query("cache", cache)
                                  .Query("download", download)
                                  .Query("width", width)
                                  .Query("height", height)
                                  .Query("quality", quality)
                                  .Query("mode", mode)
                                  .Query("bg", bg)
                                  .Query("focusX", focusX)
                                  .Query("focusY", focusY)
                                  .Query("nofocus", nofocus)
                                  .Query("auto", auto_)
                                  .Query("force", force)
                                  .Query("deleted", deleted)
                                  .Query("format", format),
                              cancellationToken);
}

}  // namespace Zavuzod::Morlo
