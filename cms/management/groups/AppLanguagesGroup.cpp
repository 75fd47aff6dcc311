/*
 * Turns the language operations of an app into HTTP calls, from listing and adding to changing and
 * removing. Listing and adding use the collection path, whereas changing and removing append the
 * language itself as a path segment. Each method binds its arguments to a constant description and
 * returns the Task from Send, with AppLanguagesDto as the result in all four cases.
 */
#include "cms/management/groups/AppLanguagesGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<AppLanguagesDto> AppLanguagesOperations::AppLanguages_GetLanguagesAsync(std::optional<std::string> app,
                                                                             std::stop_token cancellationToken) {
    // The error entries differ in form: 404 is declared as Plain with a fixed text, 500 as
    // ErrorBody.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/languages", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<AppLanguagesDto>(op, Args().Path("app", app), cancellationToken);
}

Task<AppLanguagesDto> AppLanguagesOperations::AppLanguages_PostLanguageAsync(std::optional<std::string> app,
                                                                             std::optional<AddLanguageDto> request,
                                                                             std::stop_token cancellationToken) {
    // The new language travels in the request, so the path needs only the app, and success is
    // declared as 201 instead of 200.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/languages", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, "Language request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<AppLanguagesDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<AppLanguagesDto> AppLanguagesOperations::AppLanguages_PutLanguageAsync(std::optional<std::string> app,
                                                                            std::optional<std::string> language,
                                                                            std::optional<UpdateLanguageDto> request,
                                                                            std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/languages/{language}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Language request not valid."),
                       Api::Plain(404, "Language or app not found."), Api::ErrorBody(500, "Operation failed."));
    // The language in the path selects the entry and the request holds its new settings. With app
    // "blog" and language "de", the template gives /api/apps/blog/languages/de.
    return Send<AppLanguagesDto>(op, Args().Path("app", app).Path("language", language).Json("request", request),
                                 cancellationToken);
}

Task<AppLanguagesDto> AppLanguagesOperations::AppLanguages_DeleteLanguageAsync(std::optional<std::string> app,
                                                                               std::optional<std::string> language,
                                                                               std::stop_token cancellationToken) {
    // The 400 entry is specific to this operation: its text says that the language is the app's
    // master language, so a caller should expect that removal to be refused.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/languages/{language}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Language is master language."),
                       Api::Plain(404, "Language or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<AppLanguagesDto>(op, Args().Path("app", app).Path("language", language), cancellationToken);
}

}  // namespace Zavuzod::Morlo
