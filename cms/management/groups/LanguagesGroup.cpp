/*
 * Fetches the list of languages with a GET that needs no path, query or body values, which is why
 * Send gets an empty Args.
 */
#include "cms/management/groups/LanguagesGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<std::vector<LanguageDto>> LanguagesOperations::Languages_GetLanguagesAsync(std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/languages", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<LanguageDto>>(op, Args(), cancellationToken);
}

}  // namespace Zavuzod::Morlo
