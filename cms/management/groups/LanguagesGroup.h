// The languages operation group: the languages the service knows.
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

// The virtual base lets one client derive from this group and its siblings and still hold a single
// core.
class LanguagesOperations : public virtual ManagementClientCore {
public:
    // Not virtual itself: it forwards to the overload below, so an override there also serves
    // calls without a token.
    Task<std::vector<LanguageDto>> Languages_GetLanguagesAsync() {
        return Languages_GetLanguagesAsync(std::stop_token{});
    }
    virtual Task<std::vector<LanguageDto>> Languages_GetLanguagesAsync(std::stop_token cancellationToken);

protected:
    LanguagesOperations() = default;
};

}  // namespace Zavuzod::Morlo
