// The templates operation group: the service's templates, and one template's details by its name.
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

// Offers the template reads, each with a short overload that forwards to a virtual overload with a
// stop token. The list and the single read return different types, TemplatesDto and
// TemplateDetailsDto.
class TemplatesOperations : public virtual ManagementClientCore {
public:
    Task<TemplatesDto> Templates_GetTemplatesAsync() { return Templates_GetTemplatesAsync(std::stop_token{}); }
    virtual Task<TemplatesDto> Templates_GetTemplatesAsync(std::stop_token cancellationToken);
    Task<TemplateDetailsDto> Templates_GetTemplateAsync(std::optional<std::string> name) {
        // The name is moved straight into the virtual overload without a check for an empty
        // optional, so an override has to expect one.
        return Templates_GetTemplateAsync(std::move(name), std::stop_token{});
    }
    virtual Task<TemplateDetailsDto> Templates_GetTemplateAsync(std::optional<std::string> name,
                                                                std::stop_token cancellationToken);

protected:
    TemplatesOperations() = default;
};

}  // namespace Zavuzod::Morlo
