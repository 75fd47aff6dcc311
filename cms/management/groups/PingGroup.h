// The ping operation group: the service's information, and a ping of the service or of one app.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/ServiceInfoContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

// Virtual inheritance keeps one client core when this group is combined with others. The overloads
// without a stop token add an empty one and call the virtual overloads.
class PingOperations : public virtual ManagementClientCore {
public:
    Task<OrderedMap<std::string>> Ping_GetInfoAsync() { return Ping_GetInfoAsync(std::stop_token{}); }
    virtual Task<OrderedMap<std::string>> Ping_GetInfoAsync(std::stop_token cancellationToken);
    Task<> Ping_GetPingAsync() { return Ping_GetPingAsync(std::stop_token{}); }
    // A derived class that overrides this hides the short overload of the same name, so calling
    // that one on the derived type needs a using-declaration.
    virtual Task<> Ping_GetPingAsync(std::stop_token cancellationToken);
    Task<> Ping_GetAppPingAsync(std::optional<std::string> app) {
        return Ping_GetAppPingAsync(std::move(app), std::stop_token{});
    }
    virtual Task<> Ping_GetAppPingAsync(std::optional<std::string> app, std::stop_token cancellationToken);

protected:
    PingOperations() = default;
};

}  // namespace Zavuzod::Morlo
