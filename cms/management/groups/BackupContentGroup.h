// The backup content operation group: one backup's content as a file, by app and id or by id alone.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/BackupContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

// Virtual inheritance lets a client combine several operation groups over one shared
// ManagementClientCore subobject; with plain inheritance each group would bring its own.
class BackupContentOperations : public virtual ManagementClientCore {
public:
    // A default stop_token has no stop state, so a call made through this form cannot be cancelled
    // by token.
    Task<FileResponse> BackupContent_GetBackupContentAsync(std::optional<std::string> app,
                                                           std::optional<std::string> id) {
        return BackupContent_GetBackupContentAsync(std::move(app), std::move(id), std::stop_token{});
    }
    // The shorter overload ends here, so an override changes both forms. An override also hides
    // the shorter form in the derived class unless a using declaration brings it back.
    virtual Task<FileResponse> BackupContent_GetBackupContentAsync(std::optional<std::string> app,
                                                                   std::optional<std::string> id,
                                                                   std::stop_token cancellationToken);
    // Here id comes first and app last, the reverse of the other route; the optional strings are
    // interchangeable to the compiler, so a swap goes unnoticed.
    Task<FileResponse> BackupContent_GetBackupContentV2Async(std::optional<std::string> id,
                                                             std::optional<std::string> appId,
                                                             std::optional<std::string> app) {
        return BackupContent_GetBackupContentV2Async(std::move(id), std::move(appId), std::move(app),
                                                     std::stop_token{});
    }
    virtual Task<FileResponse> BackupContent_GetBackupContentV2Async(std::optional<std::string> id,
                                                                     std::optional<std::string> appId,
                                                                     std::optional<std::string> app,
                                                                     std::stop_token cancellationToken);

protected:
    BackupContentOperations() = default;
};

}  // namespace Zavuzod::Morlo
