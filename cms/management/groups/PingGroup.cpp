/*
 * Reads the service's information and sends pings. The information call asks for JSON and yields
 * an ordered map of strings, while both pings expect 204 and yield a task without a value.
 */
#include "cms/management/groups/PingGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<OrderedMap<std::string>> PingOperations::Ping_GetInfoAsync(std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/info", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<OrderedMap<std::string>>(op, Args(), cancellationToken);
}

Task<> PingOperations::Ping_GetPingAsync(std::stop_token cancellationToken) {
    // No Accept is declared, because a 204 answer has no body.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/ping", Api::NoContent(204), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args(), cancellationToken);
}

Task<> PingOperations::Ping_GetAppPingAsync(std::optional<std::string> app, std::stop_token cancellationToken) {
    // Extends the plain ping route by the app: for app "blog" the path is /api/ping/blog.
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/ping/{app}", Api::NoContent(204),
                                              Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app), cancellationToken);
}

}  // namespace Zavuzod::Morlo
