/*
 * Implements two HTTP calls within an app: translating a text and asking a question. Both post a
 * JSON body and use the app only to fill the path, and both hand a constant description to Send.
 */
#include "cms/management/groups/TranslationsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<TranslationDto> TranslationsOperations::Translations_PostTranslationAsync(std::optional<std::string> app,
                                                                               std::optional<TranslateDto> request,
                                                                               std::stop_token cancellationToken) {
    // Although this is a POST, the expected status is 200, since the reply carries a result and
    // not a newly created resource. The declared failures are 400 and 500.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/translations", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Validation error."), Api::ErrorBody(500, "Operation failed."));
    return Send<TranslationDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<std::vector<std::string>> TranslationsOperations::Translations_PostQuestionAsync(
    std::optional<std::string> app, std::optional<AskDto> request, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/ask", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Validation error."), Api::ErrorBody(500, "Operation failed."));
    // The answer is read as a plain list of strings, so there can be several or none. There is no
    // DTO around them, unlike the translation above.
    return Send<std::vector<std::string>>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
