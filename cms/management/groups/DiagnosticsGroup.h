// The diagnostics operation group: the service's two diagnostic dumps.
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

// Offers two dump calls, each as a short overload that passes an empty stop token to a virtual
// one. Neither task yields a value, so the dump itself isn't returned to the caller.
class DiagnosticsOperations : public virtual ManagementClientCore {
public:
    Task<> Diagnostics_GetDumpAsync() { return Diagnostics_GetDumpAsync(std::stop_token{}); }
    virtual Task<> Diagnostics_GetDumpAsync(std::stop_token cancellationToken);
    Task<> Diagnostics_GetGCDumpAsync() { return Diagnostics_GetGCDumpAsync(std::stop_token{}); }
    virtual Task<> Diagnostics_GetGCDumpAsync(std::stop_token cancellationToken);

protected:
    // Only derived classes can construct this group; the most derived one initialises the shared
    // virtual core.
    DiagnosticsOperations() = default;
};

}  // namespace Zavuzod::Morlo
