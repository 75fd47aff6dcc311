// The app languages operation group: list, add, change and remove the languages of an app.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/LanguageContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Inherits the core virtually, so that a client built from several groups has one core and not a
// copy per group. The overloads without a stop token forward to the virtual ones, which do the
// sending.
class AppLanguagesOperations : public virtual ManagementClientCore {
public:
    // The std::stop_token{} passed here is tied to no stop source, so it can never signal a stop.
    Task<AppLanguagesDto> AppLanguages_GetLanguagesAsync(std::optional<std::string> app) {
        return AppLanguages_GetLanguagesAsync(std::move(app), std::stop_token{});
    }
    virtual Task<AppLanguagesDto> AppLanguages_GetLanguagesAsync(std::optional<std::string> app,
                                                                 std::stop_token cancellationToken);
    Task<AppLanguagesDto> AppLanguages_PostLanguageAsync(std::optional<std::string> app,
                                                         std::optional<AddLanguageDto> request) {
        // Both arguments are this function's own copies, so moving them leaves the caller's
        // objects untouched.
        return AppLanguages_PostLanguageAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<AppLanguagesDto> AppLanguages_PostLanguageAsync(std::optional<std::string> app,
                                                                 std::optional<AddLanguageDto> request,
                                                                 std::stop_token cancellationToken);
    // The app comes before the language, and both are optional strings, so the compiler cannot
    // catch a swapped pair.
    Task<AppLanguagesDto> AppLanguages_PutLanguageAsync(std::optional<std::string> app,
                                                        std::optional<std::string> language,
                                                        std::optional<UpdateLanguageDto> request) {
        return AppLanguages_PutLanguageAsync(std::move(app), std::move(language), std::move(request),
                                             std::stop_token{});
    }
    // Overriding this overload changes the short form as well, because that one calls it through
    // virtual dispatch.
    virtual Task<AppLanguagesDto> AppLanguages_PutLanguageAsync(std::optional<std::string> app,
                                                                std::optional<std::string> language,
                                                                std::optional<UpdateLanguageDto> request,
                                                                std::stop_token cancellationToken);
    Task<AppLanguagesDto> AppLanguages_DeleteLanguageAsync(std::optional<std::string> app,
                                                           std::optional<std::string> language) {
        // The explicit third argument selects the virtual overload; without it, the call would
        // resolve to this same function and recurse.
        return AppLanguages_DeleteLanguageAsync(std::move(app), std::move(language), std::stop_token{});
    }
    virtual Task<AppLanguagesDto> AppLanguages_DeleteLanguageAsync(std::optional<std::string> app,
                                                                   std::optional<std::string> language,
                                                                   std::stop_token cancellationToken);

protected:
    // Code outside the hierarchy cannot create the group on its own; a derived client supplies the
    // shared core.
    AppLanguagesOperations() = default;
};

}  // namespace Zavuzod::Morlo
