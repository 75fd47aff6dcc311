// The restore operation group: the service's one restore job, read and started from a backup's address.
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

// Shares the virtually inherited core with sibling groups and adds no fields, so nothing about a
// job is remembered between the two requests.
class RestoreOperations : public virtual ManagementClientCore {
public:
    Task<RestoreJobDto> Restore_GetRestoreJobAsync() { return Restore_GetRestoreJobAsync(std::stop_token{}); }
    virtual Task<RestoreJobDto> Restore_GetRestoreJobAsync(std::stop_token cancellationToken);
    Task<> Restore_PostRestoreJobAsync(std::optional<RestoreRequestDto> request) {
        // The by-value parameter is not used again here, so moving it avoids a second copy of its
        // contents.
        return Restore_PostRestoreJobAsync(std::move(request), std::stop_token{});
    }
    // The task has no value; it does not hand back the job that was started.
    virtual Task<> Restore_PostRestoreJobAsync(std::optional<RestoreRequestDto> request,
                                               std::stop_token cancellationToken);

protected:
    RestoreOperations() = default;
};

}  // namespace Zavuzod::Morlo
