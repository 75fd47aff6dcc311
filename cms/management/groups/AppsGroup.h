// The apps operation group: list, create, read, change and delete apps, list a team's apps, move an app into a
// team, and upload or remove the app's image.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/AppContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

// Has no data members, and its virtual base keeps the core single when a client class also derives
// from other groups.
class AppsOperations : public virtual ManagementClientCore {
public:
    // The file is moved through this wrapper to the virtual overload, so a caller that moves its
    // FileParameter in has given it up.
    Task<AppDto> Apps_UploadImageAsync(std::optional<std::string> app, std::optional<FileParameter> file) {
        return Apps_UploadImageAsync(std::move(app), std::move(file), std::stop_token{});
    }
    virtual Task<AppDto> Apps_UploadImageAsync(std::optional<std::string> app, std::optional<FileParameter> file,
                                               std::stop_token cancellationToken);
    // Differs from the app deletion below only in name and result type, as both take just the app;
    // the image call yields an AppDto.
    Task<AppDto> Apps_DeleteImageAsync(std::optional<std::string> app) {
        return Apps_DeleteImageAsync(std::move(app), std::stop_token{});
    }
    virtual Task<AppDto> Apps_DeleteImageAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    // Without the stop_token argument this would call itself, as it is the overload that takes no
    // arguments.
    Task<std::vector<AppDto>> Apps_GetAppsAsync() { return Apps_GetAppsAsync(std::stop_token{}); }
    virtual Task<std::vector<AppDto>> Apps_GetAppsAsync(std::stop_token cancellationToken);
    Task<AppDto> Apps_PostAppAsync(std::optional<CreateAppDto> request) {
        return Apps_PostAppAsync(std::move(request), std::stop_token{});
    }
    virtual Task<AppDto> Apps_PostAppAsync(std::optional<CreateAppDto> request, std::stop_token cancellationToken);
    // Takes a team where the neighbouring calls take an app. Both are optional strings, so passing
    // the wrong one compiles.
    Task<std::vector<AppDto>> Apps_GetTeamAppsAsync(std::optional<std::string> team) {
        return Apps_GetTeamAppsAsync(std::move(team), std::stop_token{});
    }
    // Serves both call forms, so an override here also reaches callers of the form without a
    // token.
    virtual Task<std::vector<AppDto>> Apps_GetTeamAppsAsync(std::optional<std::string> team,
                                                            std::stop_token cancellationToken);
    Task<AppDto> Apps_GetAppAsync(std::optional<std::string> app) {
        return Apps_GetAppAsync(std::move(app), std::stop_token{});
    }
    virtual Task<AppDto> Apps_GetAppAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    Task<AppDto> Apps_PutAppAsync(std::optional<std::string> app, std::optional<UpdateAppDto> request) {
        return Apps_PutAppAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<AppDto> Apps_PutAppAsync(std::optional<std::string> app, std::optional<UpdateAppDto> request,
                                          std::stop_token cancellationToken);
    // Task<> carries no value: awaiting it tells the caller only that the deletion has finished or
    // failed.
    Task<> Apps_DeleteAppAsync(std::optional<std::string> app) {
        return Apps_DeleteAppAsync(std::move(app), std::stop_token{});
    }
    // The result type has to stay Task<> in an override too, because C++ allows a different return
    // type only for covariant pointers and references.
    virtual Task<> Apps_DeleteAppAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    Task<AppDto> Apps_PutAppTeamAsync(std::optional<std::string> app, std::optional<TransferToTeamDto> request) {
        return Apps_PutAppTeamAsync(std::move(app), std::move(request), std::stop_token{});
    }
    // TransferToTeamDto keeps this call apart from the general app change, which has the same
    // parameter order but takes an UpdateAppDto.
    virtual Task<AppDto> Apps_PutAppTeamAsync(std::optional<std::string> app, std::optional<TransferToTeamDto> request,
                                              std::stop_token cancellationToken);

protected:
    // Keeps the group from being created alone; a client class derives from it and supplies the
    // core.
    AppsOperations() = default;
};

}  // namespace Zavuzod::Morlo
