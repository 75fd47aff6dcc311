// The usages group: the usage figures the CMS keeps for an app or a team (API calls and storage over a date
// range, storage today) and the address of an app's usage log. Dates travel as their own calendar date.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/UsageContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class UsagesOperations : public virtual ManagementClientCore {
public:
    // The download address may be signed: the caller decides where it goes.
    virtual Task<LogDownloadDto> Usages_GetLogAsync(std::optional<std::string> app,
                                                    std::stop_token cancellationToken = {});
    virtual Task<CallsUsageDtoDto> Usages_GetUsagesAsync(std::optional<std::string> app, DateTimeOffset fromDate,
                                                         DateTimeOffset toDate, std::stop_token cancellationToken = {});
    virtual Task<CallsUsageDtoDto> Usages_GetUsagesForTeamAsync(std::optional<std::string> team,
                                                                DateTimeOffset fromDate, DateTimeOffset toDate,
                                                                std::stop_token cancellationToken = {});
    virtual Task<CurrentStorageDto> Usages_GetCurrentStorageSizeAsync(std::optional<std::string> app,
                                                                      std::stop_token cancellationToken = {});
    virtual Task<CurrentStorageDto> Usages_GetTeamCurrentStorageSizeForTeamAsync(
        std::optional<std::string> team, std::stop_token cancellationToken = {});
    virtual Task<std::vector<StorageUsagePerDateDto>> Usages_GetStorageSizesAsync(
        std::optional<std::string> app, DateTimeOffset fromDate, DateTimeOffset toDate,
        std::stop_token cancellationToken = {});
    virtual Task<std::vector<StorageUsagePerDateDto>> Usages_GetStorageSizesForTeamAsync(
        std::optional<std::string> team, DateTimeOffset fromDate, DateTimeOffset toDate,
        std::stop_token cancellationToken = {});

protected:
    UsagesOperations() = default;
};

}  // namespace Zavuzod::Morlo
