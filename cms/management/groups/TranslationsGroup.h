// The translations operation group: a text translated, and a prompt asked as a question, within an app.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/TranslationContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

class TranslationsOperations : public virtual ManagementClientCore {
public:
    virtual Task<TranslationDto> Translations_PostTranslationAsync(std::optional<std::string> app,
                                                                   std::optional<TranslateDto> request,
                                                                   std::stop_token cancellationToken = {});
    virtual Task<std::vector<std::string>> Translations_PostQuestionAsync(std::optional<std::string> app,
                                                                          std::optional<AskDto> request,
                                                                          std::stop_token cancellationToken = {});

protected:
    TranslationsOperations() = default;
};

}  // namespace Zavuzod::Morlo
