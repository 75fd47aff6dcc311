// The backups operation group: an app's backups with their progress, starting one and deleting one.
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

// Adds no data members to the virtual base, so joining this group to a client brings operations
// but no further state.
class BackupsOperations : public virtual ManagementClientCore {
public:
    // Both arguments are taken by value and moved on, which spares a second string copy.
    Task<> Backups_DeleteBackupAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Backups_DeleteBackupAsync(std::move(app), std::move(id), std::stop_token{});
    }
    virtual Task<> Backups_DeleteBackupAsync(std::optional<std::string> app, std::optional<std::string> id,
                                             std::stop_token cancellationToken);
    // With a single argument this form is chosen; passing a stop_token as well selects the virtual
    // one.
    Task<BackupJobsDto> Backups_GetBackupsAsync(std::optional<std::string> app) {
        return Backups_GetBackupsAsync(std::move(app), std::stop_token{});
    }
    virtual Task<BackupJobsDto> Backups_GetBackupsAsync(std::optional<std::string> app,
                                                        std::stop_token cancellationToken);
    Task<> Backups_PostBackupAsync(std::optional<std::string> app) {
        return Backups_PostBackupAsync(std::move(app), std::stop_token{});
    }
    // This is the override point for starting a backup, reached from the short form too.
    virtual Task<> Backups_PostBackupAsync(std::optional<std::string> app, std::stop_token cancellationToken);

protected:
    // Being protected, it restricts the group to use as a base class.
    BackupsOperations() = default;
};

}  // namespace Zavuzod::Morlo
