// The assets operation group: list, query, read, annotate, move and delete the assets of an app, run bulk jobs
// over them, list and rename their tags, and upload their files as multipart bodies.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/AssetContracts.h"
#include "cms/management/contracts/ContentContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

class AssetsOperations : public virtual ManagementClientCore {
public:
    virtual Task<OrderedMap<int>> Assets_GetTagsAsync(std::optional<std::string> app,
                                                      std::stop_token cancellationToken = {});
    virtual Task<OrderedMap<int>> Assets_PutTagAsync(std::optional<std::string> app, std::optional<std::string> name,
                                                     std::optional<RenameTagDto> request,
                                                     std::stop_token cancellationToken = {});
    virtual Task<AssetsDto> Assets_GetAssetsAsync(std::optional<std::string> app, std::optional<std::string> parentId,
                                                  std::optional<std::string> ids, std::optional<std::string> q,
                                                  std::optional<double> top, std::optional<double> skip,
                                                  std::optional<std::string> orderby, std::optional<std::string> filter,
                                                  std::optional<bool> x_NoTotal, std::optional<bool> x_NoSlowTotal,
                                                  std::stop_token cancellationToken = {});
    // The file's stream belongs to the operation from the call on and is closed whatever the outcome.
    virtual Task<AssetDto> Assets_PostAssetAsync(std::optional<std::string> app, std::optional<std::string> parentId,
                                                 std::optional<std::string> id, std::optional<bool> duplicate,
                                                 std::optional<FileParameter> file,
                                                 std::stop_token cancellationToken = {});
    virtual Task<AssetsDto> Assets_GetAssetsPostAsync(std::optional<std::string> app, std::optional<bool> x_NoTotal,
                                                      std::optional<bool> x_NoSlowTotal, std::optional<QueryDto> query,
                                                      std::stop_token cancellationToken = {});
    virtual Task<AssetDto> Assets_GetAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                std::stop_token cancellationToken = {});
    virtual Task<AssetDto> Assets_PostUpsertAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                       std::optional<std::string> parentId,
                                                       std::optional<bool> duplicate, std::optional<FileParameter> file,
                                                       std::stop_token cancellationToken = {});
    virtual Task<AssetDto> Assets_PutAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                std::optional<AnnotateAssetDto> request,
                                                std::stop_token cancellationToken = {});
    virtual Task<> Assets_DeleteAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                           std::optional<bool> checkReferrers, std::optional<bool> permanent,
                                           std::stop_token cancellationToken = {});
    virtual Task<std::vector<BulkResultDto>> Assets_BulkUpdateAssetsAsync(std::optional<std::string> app,
                                                                          std::optional<BulkUpdateAssetsDto> request,
                                                                          std::stop_token cancellationToken = {});
    virtual Task<AssetDto> Assets_PutAssetContentAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                       std::optional<FileParameter> file,
                                                       std::stop_token cancellationToken = {});
    virtual Task<AssetDto> Assets_PutAssetParentAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                      std::optional<MoveAssetDto> request,
                                                      std::stop_token cancellationToken = {});

protected:
    AssetsOperations() = default;
};

}  // namespace Zavuzod::Morlo
