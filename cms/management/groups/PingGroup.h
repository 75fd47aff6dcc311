// The ping operation group: the service's information, and a ping of the service or of one app.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/ServiceInfoContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

class PingOperations : public virtual ManagementClientCore {
public:
    virtual Task<OrderedMap<std::string>> Ping_GetInfoAsync(std::stop_token cancellationToken = {});
    virtual Task<> Ping_GetPingAsync(std::stop_token cancellationToken = {});
    virtual Task<> Ping_GetAppPingAsync(std::optional<std::string> app, std::stop_token cancellationToken = {});

protected:
    PingOperations() = default;
};

}  // namespace Zavuzod::Morlo
