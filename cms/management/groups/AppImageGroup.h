// The app image operation group: the download of an app's image as a streamed file result.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

class AppImageOperations : public virtual ManagementClientCore {
public:
    Task<FileResponse> AppImage_GetImageAsync(std::optional<std::string> app) {
        return AppImage_GetImageAsync(std::move(app), std::stop_token{});
    }
    virtual Task<FileResponse> AppImage_GetImageAsync(std::optional<std::string> app,
                                                      std::stop_token cancellationToken);

protected:
    AppImageOperations() = default;
};

}  // namespace Zavuzod::Morlo
