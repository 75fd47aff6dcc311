// The app settings operation group: read and replace the app's settings (patterns, editors, two flags).
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/AppSettingsContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Adds no data members to the client object; what the calls share lives in the virtually inherited
// core.
class AppSettingsOperations : public virtual ManagementClientCore {
public:
    // For callers that never cancel: a default-constructed stop_token never reports a stop
    // request.
    Task<AppSettingsDto> AppSettings_GetSettingsAsync(std::optional<std::string> app) {
        return AppSettings_GetSettingsAsync(std::move(app), std::stop_token{});
    }
    virtual Task<AppSettingsDto> AppSettings_GetSettingsAsync(std::optional<std::string> app,
                                                              std::stop_token cancellationToken);
    // Both arguments are taken by value and moved on, so a caller that moves its request in causes
    // no copy at this step.
    Task<AppSettingsDto> AppSettings_PutSettingsAsync(std::optional<std::string> app,
                                                      std::optional<UpdateAppSettingsDto> request) {
        return AppSettings_PutSettingsAsync(std::move(app), std::move(request), std::stop_token{});
    }
    // Called virtually by the short overload, so overriding it changes both forms.
    virtual Task<AppSettingsDto> AppSettings_PutSettingsAsync(std::optional<std::string> app,
                                                              std::optional<UpdateAppSettingsDto> request,
                                                              std::stop_token cancellationToken);

protected:
    // Protected, so the group can serve only as a base class and not as an object by itself.
    AppSettingsOperations() = default;
};

}  // namespace Zavuzod::Morlo
