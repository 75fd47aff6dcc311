// The translations operation group: a text translated, and a prompt asked as a question, within an app.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/TranslationContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

// Offers translation and question calls for an app, each as a short overload that forwards to a
// virtual one. The request types differ, TranslateDto for a text and AskDto for a question, so one
// cannot be passed for the other.
class TranslationsOperations : public virtual ManagementClientCore {
public:
    Task<TranslationDto> Translations_PostTranslationAsync(std::optional<std::string> app,
                                                           std::optional<TranslateDto> request) {
        // Uses an empty stop token, so a translation started here runs without a way to cancel it
        // through the token. The overload below is the one for callers that may want to give up
        // waiting.
        return Translations_PostTranslationAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<TranslationDto> Translations_PostTranslationAsync(std::optional<std::string> app,
                                                                   std::optional<TranslateDto> request,
                                                                   std::stop_token cancellationToken);
    Task<std::vector<std::string>> Translations_PostQuestionAsync(std::optional<std::string> app,
                                                                  std::optional<AskDto> request) {
        // Returns the task of the virtual overload as it is, without awaiting it here, so this
        // layer adds no coroutine of its own.
        return Translations_PostQuestionAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<std::vector<std::string>> Translations_PostQuestionAsync(std::optional<std::string> app,
                                                                          std::optional<AskDto> request,
                                                                          std::stop_token cancellationToken);

protected:
    TranslationsOperations() = default;
};

}  // namespace Zavuzod::Morlo
