// The schemas operation group: an app's schemas as a whole, their properties, scripts, preview URLs, field rules,
// category and publication.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/SchemaContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Declares the schema calls of a management client as pairs. Each operation has a short
// non-virtual overload for callers and a virtual overload that also takes a stop token. The short
// one only forwards, so replacing the virtual one changes both entry points. An override in a
// derived class hides the short overload of the same name there, unless a using-declaration brings
// it back. The core is a virtual base, so a client that combines several groups holds one
// ManagementClientCore, not one per group.
class SchemasOperations : public virtual ManagementClientCore {
public:
    Task<SchemasDto> Schemas_GetSchemasAsync(std::optional<std::string> app) {
        // A default-constructed stop_token has no stop state, so stop_possible() is false and a
        // call made this way cannot be cancelled through the token. Callers that need cancellation
        // use the overload below.
        return Schemas_GetSchemasAsync(std::move(app), std::stop_token{});
    }
    virtual Task<SchemasDto> Schemas_GetSchemasAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    Task<SchemaDto> Schemas_PostSchemaAsync(std::optional<std::string> app, std::optional<CreateSchemaDto> request) {
        // Both arguments were taken by value and are moved on, so the strings and the DTO are not
        // copied a second time. An empty optional stays empty when moved and is still distinct
        // from one that holds an empty string or a default DTO.
        return Schemas_PostSchemaAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_PostSchemaAsync(std::optional<std::string> app,
                                                    std::optional<CreateSchemaDto> request,
                                                    std::stop_token cancellationToken);
    Task<SchemaDto> Schemas_GetSchemaAsync(std::optional<std::string> app, std::optional<std::string> schema) {
        // A call with "blog" and "posts" reaches the three-argument virtual overload with app
        // "blog", schema "posts" and an empty token. Both names have the same type, so the
        // compiler will not notice if they are swapped.
        return Schemas_GetSchemaAsync(std::move(app), std::move(schema), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_GetSchemaAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                   std::stop_token cancellationToken);
    Task<SchemaDto> Schemas_PutSchemaAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                           std::optional<UpdateSchemaDto> request) {
        return Schemas_PutSchemaAsync(std::move(app), std::move(schema), std::move(request), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_PutSchemaAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                   std::optional<UpdateSchemaDto> request,
                                                   std::stop_token cancellationToken);
    // The task carries no value, unlike the other operations that act on one schema, which give
    // back a SchemaDto. A caller that keeps a local copy has to drop it itself once the task
    // completes.
    Task<> Schemas_DeleteSchemaAsync(std::optional<std::string> app, std::optional<std::string> schema) {
        return Schemas_DeleteSchemaAsync(std::move(app), std::move(schema), std::stop_token{});
    }
    virtual Task<> Schemas_DeleteSchemaAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                             std::stop_token cancellationToken);
    // Sync stands for synchronizing here, as the SynchronizeSchemaDto parameter shows, and not for
    // a blocking call. It returns a task like its neighbours, and is a separate operation from the
    // plain update, which takes an UpdateSchemaDto.
    Task<SchemaDto> Schemas_PutSchemaSyncAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                               std::optional<SynchronizeSchemaDto> request) {
        return Schemas_PutSchemaSyncAsync(std::move(app), std::move(schema), std::move(request), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_PutSchemaSyncAsync(std::optional<std::string> app,
                                                       std::optional<std::string> schema,
                                                       std::optional<SynchronizeSchemaDto> request,
                                                       std::stop_token cancellationToken);
    Task<SchemaDto> Schemas_PutCategoryAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                             std::optional<ChangeCategoryDto> request) {
        return Schemas_PutCategoryAsync(std::move(app), std::move(schema), std::move(request), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_PutCategoryAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                     std::optional<ChangeCategoryDto> request,
                                                     std::stop_token cancellationToken);
    // The request is a bare OrderedMap of strings, where the other updates in this class take a
    // DTO of their own.
    Task<SchemaDto> Schemas_PutPreviewUrlsAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                std::optional<OrderedMap<std::string>> request) {
        return Schemas_PutPreviewUrlsAsync(std::move(app), std::move(schema), std::move(request), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_PutPreviewUrlsAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema,
                                                        std::optional<OrderedMap<std::string>> request,
                                                        std::stop_token cancellationToken);
    Task<SchemaDto> Schemas_PutScriptsAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                            std::optional<SchemaScriptsDto> request) {
        return Schemas_PutScriptsAsync(std::move(app), std::move(schema), std::move(request), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_PutScriptsAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                    std::optional<SchemaScriptsDto> request,
                                                    std::stop_token cancellationToken);
    Task<SchemaDto> Schemas_PutRulesAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                          std::optional<ConfigureFieldRulesDto> request) {
        return Schemas_PutRulesAsync(std::move(app), std::move(schema), std::move(request), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_PutRulesAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                  std::optional<ConfigureFieldRulesDto> request,
                                                  std::stop_token cancellationToken);
    // Publishing and unpublishing are two operations without a request argument, not one operation
    // with a flag, so the choice of method alone carries the wanted state.
    Task<SchemaDto> Schemas_PublishSchemaAsync(std::optional<std::string> app, std::optional<std::string> schema) {
        return Schemas_PublishSchemaAsync(std::move(app), std::move(schema), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_PublishSchemaAsync(std::optional<std::string> app,
                                                       std::optional<std::string> schema,
                                                       std::stop_token cancellationToken);
    Task<SchemaDto> Schemas_UnpublishSchemaAsync(std::optional<std::string> app, std::optional<std::string> schema) {
        return Schemas_UnpublishSchemaAsync(std::move(app), std::move(schema), std::stop_token{});
    }
    virtual Task<SchemaDto> Schemas_UnpublishSchemaAsync(std::optional<std::string> app,
                                                         std::optional<std::string> schema,
                                                         std::stop_token cancellationToken);

protected:
    // The protected constructor keeps the group from being created on its own; it serves only as a
    // base. Because the core is a virtual base, the most derived class decides which
    // ManagementClientCore constructor runs, not this one.
    SchemasOperations() = default;
};

}  // namespace Zavuzod::Morlo
