/*
 * Implements two read-only HTTP calls, one for the list of templates and one for a single
 * template. Neither path contains an app or a team, so the calls are not tied to one.
 */
#include "cms/management/groups/TemplatesGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<TemplatesDto> TemplatesOperations::Templates_GetTemplatesAsync(std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/templates", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<TemplatesDto>(op, Args(), cancellationToken);
}

Task<TemplateDetailsDto> TemplatesOperations::Templates_GetTemplateAsync(std::optional<std::string> name,
                                                                         std::stop_token cancellationToken) {
    // Only this operation declares a 404, since the list names no template that could be absent.
    // The name "blog" gives /api/templates/blog.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/templates/{name}", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "Template not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<TemplateDetailsDto>(op, Args().Path("name", name), cancellationToken);
}

}  // namespace Zavuzod::Morlo
