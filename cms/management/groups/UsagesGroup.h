// The usages group: the usage figures the CMS keeps for an app or a team (API calls and storage over a date
// range, storage today) and the address of an app's usage log. Dates travel as their own calendar date.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/UsageContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Pairs each usage query as two overloads: a short one that adds an empty stop token, and a
// virtual one that takes the caller's token and is the single point to override. Arguments arrive
// by value and are moved on, so the short form adds no string copy of its own. An override in a
// derived class hides the short overload of the same name there unless a using-declaration brings
// it back. Virtual inheritance lets a client built from several groups share one
// ManagementClientCore among them.
class UsagesOperations : public virtual ManagementClientCore {
public:
    // The download address may be signed: the caller decides where it goes.
    Task<LogDownloadDto> Usages_GetLogAsync(std::optional<std::string> app) {
        // A default-constructed stop_token has no stop state, so a call started this way cannot be
        // cancelled through its token.
        return Usages_GetLogAsync(std::move(app), std::stop_token{});
    }
    // Overriding this overload also changes what the short form does, because the short form
    // reaches it by virtual dispatch.
    virtual Task<LogDownloadDto> Usages_GetLogAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    Task<CallsUsageDtoDto> Usages_GetUsagesAsync(std::optional<std::string> app, DateTimeOffset fromDate,
                                                 DateTimeOffset toDate) {
        // The fourth argument is what selects the virtual overload; with three arguments this
        // function would call itself without end.
        return Usages_GetUsagesAsync(std::move(app), std::move(fromDate), std::move(toDate), std::stop_token{});
    }
    virtual Task<CallsUsageDtoDto> Usages_GetUsagesAsync(std::optional<std::string> app, DateTimeOffset fromDate,
                                                         DateTimeOffset toDate, std::stop_token cancellationToken);
    Task<CallsUsageDtoDto> Usages_GetUsagesForTeamAsync(std::optional<std::string> team, DateTimeOffset fromDate,
                                                        DateTimeOffset toDate) {
        return Usages_GetUsagesForTeamAsync(std::move(team), std::move(fromDate), std::move(toDate), std::stop_token{});
    }
    // The parameter types match those of the app query exactly, so a team passed to the app method
    // still compiles. Only the method name tells the two apart.
    virtual Task<CallsUsageDtoDto> Usages_GetUsagesForTeamAsync(std::optional<std::string> team,
                                                                DateTimeOffset fromDate, DateTimeOffset toDate,
                                                                std::stop_token cancellationToken);
    Task<CurrentStorageDto> Usages_GetCurrentStorageSizeAsync(std::optional<std::string> app) {
        return Usages_GetCurrentStorageSizeAsync(std::move(app), std::stop_token{});
    }
    // Takes no dates, unlike the storage query further down, which needs a range and yields a
    // vector instead of a single value.
    virtual Task<CurrentStorageDto> Usages_GetCurrentStorageSizeAsync(std::optional<std::string> app,
                                                                      std::stop_token cancellationToken);
    Task<CurrentStorageDto> Usages_GetTeamCurrentStorageSizeForTeamAsync(std::optional<std::string> team) {
        return Usages_GetTeamCurrentStorageSizeForTeamAsync(std::move(team), std::stop_token{});
    }
    virtual Task<CurrentStorageDto> Usages_GetTeamCurrentStorageSizeForTeamAsync(std::optional<std::string> team,
                                                                                 std::stop_token cancellationToken);
    Task<std::vector<StorageUsagePerDateDto>> Usages_GetStorageSizesAsync(std::optional<std::string> app,
                                                                          DateTimeOffset fromDate,
                                                                          DateTimeOffset toDate) {
        return Usages_GetStorageSizesAsync(std::move(app), std::move(fromDate), std::move(toDate), std::stop_token{});
    }
    // The two dates share one type and sit side by side, so the compiler cannot notice a swap: the
    // start comes first and the end second.
    virtual Task<std::vector<StorageUsagePerDateDto>> Usages_GetStorageSizesAsync(std::optional<std::string> app,
                                                                                  DateTimeOffset fromDate,
                                                                                  DateTimeOffset toDate,
                                                                                  std::stop_token cancellationToken);
    Task<std::vector<StorageUsagePerDateDto>> Usages_GetStorageSizesForTeamAsync(std::optional<std::string> team,
                                                                                 DateTimeOffset fromDate,
                                                                                 DateTimeOffset toDate) {
        return Usages_GetStorageSizesForTeamAsync(std::move(team), std::move(fromDate), std::move(toDate),
                                                  std::stop_token{});
    }
    // Same result type as the app form, so code that handles the per-date entries can serve both.
    virtual Task<std::vector<StorageUsagePerDateDto>> Usages_GetStorageSizesForTeamAsync(
        std::optional<std::string> team, DateTimeOffset fromDate, DateTimeOffset toDate,
        std::stop_token cancellationToken);

protected:
    // Protected, so the group can be created only as a base of another class. That most derived
    // class also constructs the virtual ManagementClientCore base, whatever initializer a group
    // might name for it.
    UsagesOperations() = default;
};

}  // namespace Zavuzod::Morlo
