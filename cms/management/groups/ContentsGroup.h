// The contents operation group: the content items of one schema of one app, read, queried, written, imported,
// run in bulk, and their status, drafts and stored versions.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/ContentContracts.h"
#include "cms/management/contracts/ContractCodecs.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

class ContentsOperations : public virtual ManagementClientCore {
public:
    using OptionalText = std::optional<std::string>;

    virtual Task<ContentsDto> Contents_GetContentsAsync(
        OptionalText app, OptionalText schema, OptionalText ids, OptionalText q, OptionalText search,
        std::optional<double> top, std::optional<double> skip, OptionalText orderby, OptionalText filter,
        OptionalText x_Fields, std::optional<bool> x_Flatten, OptionalText x_Languages,
        std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal, std::optional<bool> x_Unpublished,
        std::stop_token cancellationToken = {});
    virtual Task<ContentDto> Contents_PostContentAsync(OptionalText app, OptionalText schema, OptionalText status,
                                                       OptionalText id, std::optional<bool> publish,
                                                       std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                       std::optional<ContentData> data,
                                                       std::stop_token cancellationToken = {});
    virtual Task<ContentsDto> Contents_GetContentsPostAsync(
        OptionalText app, OptionalText schema, OptionalText x_Fields, std::optional<bool> x_Flatten,
        OptionalText x_Languages, std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal,
        std::optional<bool> x_Unpublished, std::optional<QueryDto> query, std::stop_token cancellationToken = {});
    virtual Task<ContentDto> Contents_GetContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                      std::optional<std::int64_t> version, OptionalText x_Fields,
                                                      std::optional<bool> x_Flatten, OptionalText x_Languages,
                                                      std::optional<bool> x_Unpublished,
                                                      std::stop_token cancellationToken = {});
    virtual Task<ContentDto> Contents_PostUpsertContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                             OptionalText status, std::optional<bool> patch,
                                                             std::optional<bool> publish,
                                                             std::optional<bool> x_Unpublished,
                                                             OptionalText x_Languages, std::optional<ContentData> data,
                                                             std::stop_token cancellationToken = {});
    virtual Task<ContentDto> Contents_PutContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                      std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                      std::optional<ContentData> request,
                                                      std::stop_token cancellationToken = {});
    virtual Task<ContentDto> Contents_PatchContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                        std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                        std::optional<ContentData> request,
                                                        std::stop_token cancellationToken = {});
    virtual Task<> Contents_DeleteContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                               std::optional<bool> checkReferrers, std::optional<bool> permanent,
                                               std::stop_token cancellationToken = {});
    virtual Task<> Contents_GetContentValidityAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                    std::stop_token cancellationToken = {});
    virtual Task<ContentsDto> Contents_GetReferencesAsync(
        OptionalText app, OptionalText schema, OptionalText id, OptionalText q, OptionalText x_Fields,
        std::optional<bool> x_Flatten, OptionalText x_Languages, std::optional<bool> x_Unpublished,
        std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal, std::stop_token cancellationToken = {});
    virtual Task<ContentsDto> Contents_GetReferencingAsync(
        OptionalText app, OptionalText schema, OptionalText id, OptionalText q, OptionalText x_Fields,
        std::optional<bool> x_Flatten, OptionalText x_Languages, std::optional<bool> x_Unpublished,
        std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal, std::stop_token cancellationToken = {});
    [[deprecated]] virtual Task<FileResponse> Contents_GetContentVersionAsync(OptionalText app, OptionalText schema,
                                                                              OptionalText id, int version,
                                                                              std::optional<bool> x_Unpublished,
                                                                              OptionalText x_Languages,
                                                                              std::stop_token cancellationToken = {});
    [[deprecated]] virtual Task<std::vector<BulkResultDto>> Contents_PostContentsAsync(
        OptionalText app, OptionalText schema, std::optional<ImportContentsDto> request,
        std::stop_token cancellationToken = {});
    virtual Task<std::vector<BulkResultDto>> Contents_BulkUpdateContentsAsync(
        OptionalText app, OptionalText schema, std::optional<BulkUpdateContentsDto> request,
        std::stop_token cancellationToken = {});
    virtual Task<ContentDto> Contents_PutContentStatusAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                            std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                            std::optional<ChangeStatusDto> request,
                                                            std::stop_token cancellationToken = {});
    virtual Task<ContentDto> Contents_DeleteContentStatusAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                               std::optional<bool> x_Unpublished,
                                                               OptionalText x_Languages,
                                                               std::stop_token cancellationToken = {});
    virtual Task<ContentDto> Contents_CreateDraftAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                       std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                       std::stop_token cancellationToken = {});
    virtual Task<ContentDto> Contents_DeleteVersionAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                         std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                         std::stop_token cancellationToken = {});

protected:
    ContentsOperations() = default;
};

}  // namespace Zavuzod::Morlo
