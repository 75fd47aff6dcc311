// The diagnostics operation group: the service's two diagnostic dumps.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/ServiceInfoContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

class DiagnosticsOperations : public virtual ManagementClientCore {
public:
    virtual Task<> Diagnostics_GetDumpAsync(std::stop_token cancellationToken = {});
    virtual Task<> Diagnostics_GetGCDumpAsync(std::stop_token cancellationToken = {});

protected:
    DiagnosticsOperations() = default;
};

}  // namespace Zavuzod::Morlo
