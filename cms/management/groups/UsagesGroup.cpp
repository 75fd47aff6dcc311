/*
 * Implements the usage reports over HTTP: the log download, API calls, current storage and storage
 * per date. Apart from the log, each report exists once for an app and once for a team, as
 * separate methods with separate paths but the same result type. Every method binds its arguments
 * by name to a constant description and returns the task from Send, so a change to one report
 * usually has to be made in both of its variants.
 */
#include "cms/management/groups/UsagesGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<LogDownloadDto> UsagesOperations::Usages_GetLogAsync(std::optional<std::string> app,
                                                          std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/usages/log", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    // The accepted type is JSON and the reply is read as a LogDownloadDto, so the caller receives
    // that object and not the log content as raw bytes.
    return Send<LogDownloadDto>(op, Args().Path("app", app), cancellationToken);
}

Task<CallsUsageDtoDto> UsagesOperations::Usages_GetUsagesAsync(std::optional<std::string> app, DateTimeOffset fromDate,
                                                               DateTimeOffset toDate,
                                                               std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/apps/{app}/usages/calls/{fromDate}/{toDate}", Api::Accept("application/json"),
        Api::Ok(200), Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    // Both dates are path segments, not query parameters, so the address always needs the two of
    // them, and they are not optional in the signature. They share one type, so swapped arguments
    // would compile; the range is passed on as given, without comparing the two ends.
    return Send<CallsUsageDtoDto>(op, Args().Path("app", app).Path("fromDate", fromDate).Path("toDate", toDate),
                                  cancellationToken);
}

Task<CallsUsageDtoDto> UsagesOperations::Usages_GetUsagesForTeamAsync(std::optional<std::string> team,
                                                                      DateTimeOffset fromDate, DateTimeOffset toDate,
                                                                      std::stop_token cancellationToken) {
    // Mirrors the app variant with the team in the path, and the 404 text names the team
    // accordingly.
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/teams/{team}/usages/calls/{fromDate}/{toDate}", Api::Accept("application/json"),
        Api::Ok(200), Api::Plain(404, "Team not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<CallsUsageDtoDto>(op, Args().Path("team", team).Path("fromDate", fromDate).Path("toDate", toDate),
                                  cancellationToken);
}

Task<CurrentStorageDto> UsagesOperations::Usages_GetCurrentStorageSizeAsync(std::optional<std::string> app,
                                                                            std::stop_token cancellationToken) {
    // The fixed segment "today" takes the place of a date range, so no dates are bound. It cannot
    // be confused with the ranged path, which has two segments after "storage".
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/usages/storage/today", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<CurrentStorageDto>(op, Args().Path("app", app), cancellationToken);
}

Task<CurrentStorageDto> UsagesOperations::Usages_GetTeamCurrentStorageSizeForTeamAsync(
    std::optional<std::string> team, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/teams/{team}/usages/storage/today", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, "Team not found."), Api::ErrorBody(500, "Operation failed."));
    // Binds "team" because the template above uses {team}; the app variant binds "app" for the
    // same reason.
    return Send<CurrentStorageDto>(op, Args().Path("team", team), cancellationToken);
}

Task<std::vector<StorageUsagePerDateDto>> UsagesOperations::Usages_GetStorageSizesAsync(
    std::optional<std::string> app, DateTimeOffset fromDate, DateTimeOffset toDate, std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/apps/{app}/usages/storage/{fromDate}/{toDate}", Api::Accept("application/json"),
        Api::Ok(200), Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    // The reply is a plain list of StorageUsagePerDateDto, whereas the calls report for the same
    // kind of range is a single CallsUsageDtoDto.
    return Send<std::vector<StorageUsagePerDateDto>>(
        op, Args().Path("app", app).Path("fromDate", fromDate).Path("toDate", toDate), cancellationToken);
}

Task<std::vector<StorageUsagePerDateDto>> UsagesOperations::Usages_GetStorageSizesForTeamAsync(
    std::optional<std::string> team, DateTimeOffset fromDate, DateTimeOffset toDate,
    std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/teams/{team}/usages/storage/{fromDate}/{toDate}", Api::Accept("application/json"),
        Api::Ok(200), Api::Plain(404, "Team not found."), Api::ErrorBody(500, "Operation failed."));
    // For a team "acme" the path starts with /api/teams/acme/usages/storage/ and continues with
    // the start and then the end of the range, in the order of the placeholders.
    return Send<std::vector<StorageUsagePerDateDto>>(
        op, Args().Path("team", team).Path("fromDate", fromDate).Path("toDate", toDate), cancellationToken);
}

}  // namespace Zavuzod::Morlo
