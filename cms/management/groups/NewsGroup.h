// The news operation group: the news about features, from a version on.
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

class NewsOperations : public virtual ManagementClientCore {
public:
    Task<FeaturesDto> News_GetNewsAsync(std::optional<int> version) {
        return News_GetNewsAsync(std::move(version), std::stop_token{});
    }
    virtual Task<FeaturesDto> News_GetNewsAsync(std::optional<int> version, std::stop_token cancellationToken);

protected:
    NewsOperations() = default;
};

}  // namespace Zavuzod::Morlo
