// The app assets operation group: read and replace the app's asset scripts.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/AppSettingsContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// The virtual base lets a client class inherit several operation groups and still hold a single
// ManagementClientCore.
class AppAssetsOperations : public virtual ManagementClientCore {
public:
    // Forwards with a default std::stop_token, which has no stop state and so can never request
    // cancellation. The overload it calls is virtual, so an override also takes effect for callers
    // of this one.
    Task<AssetScriptsDto> AppAssets_GetAssetScriptsAsync(std::optional<std::string> app) {
        return AppAssets_GetAssetScriptsAsync(std::move(app), std::stop_token{});
    }
    virtual Task<AssetScriptsDto> AppAssets_GetAssetScriptsAsync(std::optional<std::string> app,
                                                                 std::stop_token cancellationToken);
    Task<AssetScriptsDto> AppAssets_PutAssetScriptsAsync(std::optional<std::string> app,
                                                         std::optional<UpdateAssetScriptsDto> request) {
        return AppAssets_PutAssetScriptsAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<AssetScriptsDto> AppAssets_PutAssetScriptsAsync(std::optional<std::string> app,
                                                                 std::optional<UpdateAssetScriptsDto> request,
                                                                 std::stop_token cancellationToken);

protected:
    // Protected, so the group can be constructed only as a base of another class.
    AppAssetsOperations() = default;
};

}  // namespace Zavuzod::Morlo
