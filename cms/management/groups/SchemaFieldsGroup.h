// The schema fields operation group: a schema's fields and the fields nested under an array field, added,
// updated, reordered, deleted, and locked, hidden, shown, enabled or disabled.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/SchemaContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Each operation is a pair of overloads: a non-virtual one without a stop token, which forwards
// its arguments plus an empty token, and a virtual one that takes the token. Overriding the
// virtual one therefore changes both ways of calling. The override also hides the shorter overload
// of the same name, so calls through the derived type need a using declaration to reach it. The
// base is virtual so that a client joining several groups that derive the same way holds one
// ManagementClientCore between them.
class SchemaFieldsOperations : public virtual ManagementClientCore {
public:
    // The argument count picks the overload: three arguments land here, four go straight to the
    // virtual method. The body is no coroutine and hands back the Task it receives, so this layer
    // adds no suspension point of its own.
    Task<SchemaDto> SchemaFields_PostFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                std::optional<AddFieldDto> request) {
        // A default-constructed std::stop_token has no stop state, so its stop_requested() stays
        // false and a call made this way cannot be cancelled through it. The parameters are not
        // read again after this line, which is why they can be moved instead of copying the
        // strings and the request.
        return SchemaFields_PostFieldAsync(std::move(app), std::move(schema), std::move(request), std::stop_token{});
    }
    // Parameters are taken by value, so an override written as a coroutine owns them in its frame.
    // With references, the caller's strings could be destroyed before the Task finishes.
    virtual Task<SchemaDto> SchemaFields_PostFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema,
                                                        std::optional<AddFieldDto> request,
                                                        std::stop_token cancellationToken);
    // The body type is the same AddFieldDto as for a top-level field, so only the choice of method
    // and parentId say where the new field goes.
    Task<SchemaDto> SchemaFields_PostNestedFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                      std::int64_t parentId, std::optional<AddFieldDto> request) {
        // Moving parentId merely copies the integer; the moves matter for the optionals, which may
        // hold long text or a large request.
        return SchemaFields_PostNestedFieldAsync(std::move(app), std::move(schema), std::move(parentId),
                                                 std::move(request), std::stop_token{});
    }
    // parentId is a plain integer among optional parameters, so a caller cannot leave it out. A
    // field without a parent goes through SchemaFields_PostFieldAsync instead.
    virtual Task<SchemaDto> SchemaFields_PostNestedFieldAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema, std::int64_t parentId,
                                                              std::optional<AddFieldDto> request,
                                                              std::stop_token cancellationToken);
    // There is no field id and no parentId here: the request is addressed to the schema as a
    // whole, and this class has no nested counterpart for it.
    Task<SchemaDto> SchemaFields_PutSchemaUIFieldsAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema,
                                                        std::optional<ConfigureUIFieldsDto> request) {
        return SchemaFields_PutSchemaUIFieldsAsync(std::move(app), std::move(schema), std::move(request),
                                                   std::stop_token{});
    }
    // The last parameter has no default value. Giving it one would make a three-argument call
    // ambiguous with the overload above.
    virtual Task<SchemaDto> SchemaFields_PutSchemaUIFieldsAsync(std::optional<std::string> app,
                                                                std::optional<std::string> schema,
                                                                std::optional<ConfigureUIFieldsDto> request,
                                                                std::stop_token cancellationToken);
    // This takes the same ReorderFieldsDto as the nested ordering call, so the compiler cannot
    // tell a list of top-level fields from a list of nested ones. The caller has to pick the
    // method that fits the ids in the request.
    Task<SchemaDto> SchemaFields_PutSchemaFieldOrderingAsync(std::optional<std::string> app,
                                                             std::optional<std::string> schema,
                                                             std::optional<ReorderFieldsDto> request) {
        return SchemaFields_PutSchemaFieldOrderingAsync(std::move(app), std::move(schema), std::move(request),
                                                        std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_PutSchemaFieldOrderingAsync(std::optional<std::string> app,
                                                                     std::optional<std::string> schema,
                                                                     std::optional<ReorderFieldsDto> request,
                                                                     std::stop_token cancellationToken);
    // parentId selects the array field whose children are reordered. No child id is passed beside
    // it, because one request covers the order of the children together.
    Task<SchemaDto> SchemaFields_PutNestedFieldOrderingAsync(std::optional<std::string> app,
                                                             std::optional<std::string> schema, std::int64_t parentId,
                                                             std::optional<ReorderFieldsDto> request) {
        // For example, a call with parentId 12 and a request becomes a five-argument call with 12
        // in the same place and an empty token at the end.
        return SchemaFields_PutNestedFieldOrderingAsync(std::move(app), std::move(schema), std::move(parentId),
                                                        std::move(request), std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_PutNestedFieldOrderingAsync(std::optional<std::string> app,
                                                                     std::optional<std::string> schema,
                                                                     std::int64_t parentId,
                                                                     std::optional<ReorderFieldsDto> request,
                                                                     std::stop_token cancellationToken);
    // id names the existing field and the request carries its new settings. UpdateFieldDto is a
    // different type from the AddFieldDto used for adding, so passing the wrong one does not
    // compile.
    Task<SchemaDto> SchemaFields_PutFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                               std::int64_t id, std::optional<UpdateFieldDto> request) {
        return SchemaFields_PutFieldAsync(std::move(app), std::move(schema), std::move(id), std::move(request),
                                          std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_PutFieldAsync(std::optional<std::string> app,
                                                       std::optional<std::string> schema, std::int64_t id,
                                                       std::optional<UpdateFieldDto> request,
                                                       std::stop_token cancellationToken);
    // The Task yields a SchemaDto even for a deletion, so the caller gets a schema back to work
    // with. Deleting a whole schema, by contrast, yields no value.
    Task<SchemaDto> SchemaFields_DeleteFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                  std::int64_t id) {
        return SchemaFields_DeleteFieldAsync(std::move(app), std::move(schema), std::move(id), std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_DeleteFieldAsync(std::optional<std::string> app,
                                                          std::optional<std::string> schema, std::int64_t id,
                                                          std::stop_token cancellationToken);
    // parentId and id are both std::int64_t and stand next to each other, so swapping them
    // compiles without an error. With parentId 3 and id 7, the target is field 7 nested under
    // array field 3.
    Task<SchemaDto> SchemaFields_PutNestedFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                     std::int64_t parentId, std::int64_t id,
                                                     std::optional<UpdateFieldDto> request) {
        return SchemaFields_PutNestedFieldAsync(std::move(app), std::move(schema), std::move(parentId), std::move(id),
                                                std::move(request), std::stop_token{});
    }
    // An override must keep parentId before id. Since both have the same type, a definition with
    // the names exchanged would still override this method and would silently read them the wrong
    // way round.
    virtual Task<SchemaDto> SchemaFields_PutNestedFieldAsync(std::optional<std::string> app,
                                                             std::optional<std::string> schema, std::int64_t parentId,
                                                             std::int64_t id, std::optional<UpdateFieldDto> request,
                                                             std::stop_token cancellationToken);
    // The last id is the field to remove and parentId only locates it. Deleting the array field
    // itself takes SchemaFields_DeleteFieldAsync with that field's own id.
    Task<SchemaDto> SchemaFields_DeleteNestedFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema, std::int64_t parentId,
                                                        std::int64_t id) {
        return SchemaFields_DeleteNestedFieldAsync(std::move(app), std::move(schema), std::move(parentId),
                                                   std::move(id), std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_DeleteNestedFieldAsync(std::optional<std::string> app,
                                                                std::optional<std::string> schema,
                                                                std::int64_t parentId, std::int64_t id,
                                                                std::stop_token cancellationToken);
    // Locking has no opposite in this class, unlike hiding and disabling, so a caller cannot undo
    // it through these operations.
    Task<SchemaDto> SchemaFields_LockFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                std::int64_t id) {
        return SchemaFields_LockFieldAsync(std::move(app), std::move(schema), std::move(id), std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_LockFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema, std::int64_t id,
                                                        std::stop_token cancellationToken);
    // Four arguments are the short form here, while four arguments to SchemaFields_LockFieldAsync
    // include the stop token. The two have different names, so the counts do not clash.
    Task<SchemaDto> SchemaFields_LockNestedFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                      std::int64_t parentId, std::int64_t id) {
        return SchemaFields_LockNestedFieldAsync(std::move(app), std::move(schema), std::move(parentId), std::move(id),
                                                 std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_LockNestedFieldAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema, std::int64_t parentId,
                                                              std::int64_t id, std::stop_token cancellationToken);
    // The state to set is expressed by the method name and not by a flag or body;
    // SchemaFields_ShowFieldAsync is the matching call in the other direction.
    Task<SchemaDto> SchemaFields_HideFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                std::int64_t id) {
        return SchemaFields_HideFieldAsync(std::move(app), std::move(schema), std::move(id), std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_HideFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema, std::int64_t id,
                                                        std::stop_token cancellationToken);
    // This is undone with SchemaFields_ShowNestedFieldAsync, using the same parentId and id pair.
    Task<SchemaDto> SchemaFields_HideNestedFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                      std::int64_t parentId, std::int64_t id) {
        return SchemaFields_HideNestedFieldAsync(std::move(app), std::move(schema), std::move(parentId), std::move(id),
                                                 std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_HideNestedFieldAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema, std::int64_t parentId,
                                                              std::int64_t id, std::stop_token cancellationToken);
    // Hiding and showing take identical parameters, so code that toggles a field can choose
    // between the two methods and keep its argument list.
    Task<SchemaDto> SchemaFields_ShowFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                std::int64_t id) {
        return SchemaFields_ShowFieldAsync(std::move(app), std::move(schema), std::move(id), std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_ShowFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema, std::int64_t id,
                                                        std::stop_token cancellationToken);
    Task<SchemaDto> SchemaFields_ShowNestedFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                      std::int64_t parentId, std::int64_t id) {
        return SchemaFields_ShowNestedFieldAsync(std::move(app), std::move(schema), std::move(parentId), std::move(id),
                                                 std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_ShowNestedFieldAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema, std::int64_t parentId,
                                                              std::int64_t id, std::stop_token cancellationToken);
    // Enabling is a separate call from showing. A caller that wants both makes two calls and gets
    // a SchemaDto from each.
    Task<SchemaDto> SchemaFields_EnableFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                  std::int64_t id) {
        return SchemaFields_EnableFieldAsync(std::move(app), std::move(schema), std::move(id), std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_EnableFieldAsync(std::optional<std::string> app,
                                                          std::optional<std::string> schema, std::int64_t id,
                                                          std::stop_token cancellationToken);
    Task<SchemaDto> SchemaFields_EnableNestedFieldAsync(std::optional<std::string> app,
                                                        std::optional<std::string> schema, std::int64_t parentId,
                                                        std::int64_t id) {
        // The arguments keep their order, with parentId ahead of id. The compiler would not notice
        // an exchange here, and the call would then address a different field.
        return SchemaFields_EnableNestedFieldAsync(std::move(app), std::move(schema), std::move(parentId),
                                                   std::move(id), std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_EnableNestedFieldAsync(std::optional<std::string> app,
                                                                std::optional<std::string> schema,
                                                                std::int64_t parentId, std::int64_t id,
                                                                std::stop_token cancellationToken);
    // This is the counterpart of SchemaFields_EnableFieldAsync. It needs only the field's id,
    // since the field is kept and no settings are sent.
    Task<SchemaDto> SchemaFields_DisableFieldAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                   std::int64_t id) {
        return SchemaFields_DisableFieldAsync(std::move(app), std::move(schema), std::move(id), std::stop_token{});
    }
    virtual Task<SchemaDto> SchemaFields_DisableFieldAsync(std::optional<std::string> app,
                                                           std::optional<std::string> schema, std::int64_t id,
                                                           std::stop_token cancellationToken);
    Task<SchemaDto> SchemaFields_DisableNestedFieldAsync(std::optional<std::string> app,
                                                         std::optional<std::string> schema, std::int64_t parentId,
                                                         std::int64_t id) {
        return SchemaFields_DisableNestedFieldAsync(std::move(app), std::move(schema), std::move(parentId),
                                                    std::move(id), std::stop_token{});
    }
    // A caller that needs to stop a running call uses this form and keeps the std::stop_source;
    // the token passed by value shares its stop state, so a later request is still seen.
    virtual Task<SchemaDto> SchemaFields_DisableNestedFieldAsync(std::optional<std::string> app,
                                                                 std::optional<std::string> schema,
                                                                 std::int64_t parentId, std::int64_t id,
                                                                 std::stop_token cancellationToken);

protected:
    // Being protected, this constructor lets the group serve only as a base and not be created by
    // itself. The most derived class constructs the virtual ManagementClientCore, so any
    // constructor arguments for it must be given there and not here.
    SchemaFieldsOperations() = default;
};

}  // namespace Zavuzod::Morlo
