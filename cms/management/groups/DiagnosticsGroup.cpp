/*
 * Sends the two dump requests, each from a compile-time description of its route and expected
 * statuses. Success is 204 without a body, hence Send<void>.
 */
#include "cms/management/groups/DiagnosticsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<> DiagnosticsOperations::Diagnostics_GetDumpAsync(std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/diagnostics/dump", Api::NoContent(204),
                       Api::ErrorBody(501, "Not configured."), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args(), cancellationToken);
}

Task<> DiagnosticsOperations::Diagnostics_GetGCDumpAsync(std::stop_token cancellationToken) {
    // Differs from the dump above only in its route; 501 stays separate from 500 so that an
    // unconfigured service has its own message.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/diagnostics/gcdump", Api::NoContent(204),
                       Api::ErrorBody(501, "Not configured."), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args(), cancellationToken);
}

}  // namespace Zavuzod::Morlo
