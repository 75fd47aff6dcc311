// The search group: an app's search results for an optional query text, each typed by what it names.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/HistoryContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class SearchOperations : public virtual ManagementClientCore {
public:
    Task<std::vector<SearchResultDto>> Search_GetSearchResultsAsync(std::optional<std::string> app,
                                                                    std::optional<std::string> query) {
        return Search_GetSearchResultsAsync(std::move(app), std::move(query), std::stop_token{});
    }
    virtual Task<std::vector<SearchResultDto>> Search_GetSearchResultsAsync(std::optional<std::string> app,
                                                                            std::optional<std::string> query,
                                                                            std::stop_token cancellationToken);

protected:
    SearchOperations() = default;
};

}  // namespace Zavuzod::Morlo
