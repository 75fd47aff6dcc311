/*
 * Implements the search call as a constant description of the HTTP operation, which is handed to
 * Send with the call's arguments.
 */
#include "cms/management/groups/SearchGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<std::vector<SearchResultDto>> SearchOperations::Search_GetSearchResultsAsync(std::optional<std::string> app,
                                                                                  std::optional<std::string> query,
                                                                                  std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/search", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    // The app fills the path placeholder and the text goes in the query string: "blog" and "news"
    // give /api/apps/blog/search?query=news.
    return Send<std::vector<SearchResultDto>>(op, Args().Path("app", app).Query("query", query), cancellationToken);
}

}  // namespace Zavuzod::Morlo
