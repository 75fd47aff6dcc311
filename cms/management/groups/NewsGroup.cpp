/*
 * Fetches news about features with a GET whose one input, the optional version, travels in the
 * query and is passed on without a range check here.
 */
#include "cms/management/groups/NewsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<FeaturesDto> NewsOperations::News_GetNewsAsync(std::optional<int> version, std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/news/features", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<FeaturesDto>(op, Args().Query("version", version), cancellationToken);
}

}  // namespace Zavuzod::Morlo
