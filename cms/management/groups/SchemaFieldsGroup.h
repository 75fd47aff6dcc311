// The schema fields operation group: a schema's fields and the fields nested under an array field, added,
// updated, reordered, deleted, and locked, hidden, shown, enabled or disabled.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "cms/management/contracts/SchemaContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class SchemaFieldsOperations : public virtual ManagementClientCore {
public:
    virtual Task<SchemaDto> SchemaFields_PostFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema,
                                                        std::optional<AddFieldDto> request,
                                                        std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_PostNestedFieldAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema, std::int64_t parentId,
                                                              std::optional<AddFieldDto> request,
                                                              std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_PutSchemaUIFieldsAsync(std::optional<std::string> app,
                                                                std::optional<std::string> schema,
                                                                std::optional<ConfigureUIFieldsDto> request,
                                                                std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_PutSchemaFieldOrderingAsync(std::optional<std::string> app,
                                                                     std::optional<std::string> schema,
                                                                     std::optional<ReorderFieldsDto> request,
                                                                     std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_PutNestedFieldOrderingAsync(std::optional<std::string> app,
                                                                     std::optional<std::string> schema,
                                                                     std::int64_t parentId,
                                                                     std::optional<ReorderFieldsDto> request,
                                                                     std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_PutFieldAsync(std::optional<std::string> app,
                                                       std::optional<std::string> schema, std::int64_t id,
                                                       std::optional<UpdateFieldDto> request,
                                                       std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_DeleteFieldAsync(std::optional<std::string> app,
                                                          std::optional<std::string> schema, std::int64_t id,
                                                          std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_PutNestedFieldAsync(std::optional<std::string> app,
                                                             std::optional<std::string> schema, std::int64_t parentId,
                                                             std::int64_t id, std::optional<UpdateFieldDto> request,
                                                             std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_DeleteNestedFieldAsync(std::optional<std::string> app,
                                                                std::optional<std::string> schema,
                                                                std::int64_t parentId, std::int64_t id,
                                                                std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_LockFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema, std::int64_t id,
                                                        std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_LockNestedFieldAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema, std::int64_t parentId,
                                                              std::int64_t id, std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_HideFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema, std::int64_t id,
                                                        std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_HideNestedFieldAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema, std::int64_t parentId,
                                                              std::int64_t id, std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_ShowFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema, std::int64_t id,
                                                        std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_ShowNestedFieldAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema, std::int64_t parentId,
                                                              std::int64_t id, std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_EnableFieldAsync(std::optional<std::string> app,
                                                          std::optional<std::string> schema, std::int64_t id,
                                                          std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_EnableNestedFieldAsync(std::optional<std::string> app,
                                                                std::optional<std::string> schema,
                                                                std::int64_t parentId, std::int64_t id,
                                                                std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_DisableFieldAsync(std::optional<std::string> app,
                                                           std::optional<std::string> schema, std::int64_t id,
                                                           std::stop_token cancellationToken = {});
    virtual Task<SchemaDto> SchemaFields_DisableNestedFieldAsync(std::optional<std::string> app,
                                                                 std::optional<std::string> schema,
                                                                 std::int64_t parentId, std::int64_t id,
                                                                 std::stop_token cancellationToken = {});

protected:
    SchemaFieldsOperations() = default;
};

}  // namespace Zavuzod::Morlo
