/*
 * Edits the fields of a schema over HTTP: adding, ordering, updating and deleting them, and
 * switching their locked, hidden and disabled states. Each method names its route and declared
 * answers in a constexpr operation, fills in the values through Args, and returns the task from
 * the inherited Send. Every call yields a SchemaDto, so a caller gets schema data back even from a
 * delete. Most operations come in two forms, one for a field directly in the schema and one for a
 * nested field, whose route adds the parent's id. The answers that several routes share are
 * constants at the top.
 */
#include "cms/management/groups/SchemaFieldsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

namespace {

// Constexpr, like the constants after it, because the operations that use it are constexpr and
// need values known at compile time.
constexpr auto AcceptJson = Api::Accept("application/json");
// Used where fields are added and where the schema's own field lists are configured or ordered, so
// changing the text affects several routes.
constexpr auto RequestNotValid = Api::ErrorBody(400, "Schema request not valid.");
// Used for updating a top-level field and for ordering nested fields; its text does not mention
// locking.
constexpr auto FieldRequestNotValid = Api::ErrorBody(400, "Schema field request not valid.");
// For operations on an existing field whose 400 may also mean that the field is locked, so a
// caller cannot tell the two causes apart by the status alone.
constexpr auto NotValidOrLocked = Api::ErrorBody(400, "Schema field request not valid or field locked.");
// For routes that name no field: a 404 there leaves the app or the schema as the missing part.
constexpr auto SchemaMissing = Api::Plain(404, "Schema or app not found.");
// For routes that carry a field id or a parent id, so the field can be the missing part as well.
constexpr auto FieldMissing = Api::Plain(404, "Schema, field or app not found.");
// Locking and hiding word their 404 differently from the other operations on one field.
constexpr auto FieldMissingLocking = Api::Plain(404, "Field, schema, or app not found.");
// The one 409 in this group, declared by the two operations that add a field.
constexpr auto NameInUse = Api::ErrorBody(409, "Schema field name already in use.");
// Part of every operation below, so a new operation should list it too.
constexpr auto Failed = Api::ErrorBody(500, "Operation failed.");

}  // namespace

// Adds a field at the top level of the schema. For app "blog" and schema "posts" this is a POST to
// /api/apps/blog/schemas/posts/fields, with the request as its JSON body.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_PostFieldAsync(std::optional<std::string> app,
                                                                    std::optional<std::string> schema,
                                                                    std::optional<AddFieldDto> request,
                                                                    std::stop_token cancellationToken) {
    // Adding is declared to succeed with 201, while the updates and deletes below expect 200.
    static constexpr auto op = Api::Operation(Api::Method::Post, "/api/apps/{app}/schemas/{schema}/fields", AcceptJson,
                                              Api::Ok(201), RequestNotValid, SchemaMissing, NameInUse, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                           cancellationToken);
}

// The parent's id is a plain integer, so it always has a value, whereas app and schema are
// optional strings. The new field itself has no id here; only its parent is named.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_PostNestedFieldAsync(std::optional<std::string> app,
                                                                          std::optional<std::string> schema,
                                                                          std::int64_t parentId,
                                                                          std::optional<AddFieldDto> request,
                                                                          std::stop_token cancellationToken) {
    // Declares FieldMissing instead of the SchemaMissing used for a top-level field, because here
    // the parent field may be what is not found.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/schemas/{schema}/fields/{parentId}/nested", AcceptJson,
                       Api::Ok(201), RequestNotValid, FieldMissing, NameInUse, Failed);
    return Send<SchemaDto>(
        op, Args().Path("app", app).Path("schema", schema).Path("parentId", parentId).Json("request", request),
        cancellationToken);
}

// Applies to the schema as a whole, so the fixed segment ui stands where other routes have a field
// id, and the 404 is SchemaMissing.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_PutSchemaUIFieldsAsync(std::optional<std::string> app,
                                                                            std::optional<std::string> schema,
                                                                            std::optional<ConfigureUIFieldsDto> request,
                                                                            std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/ui",
                                              AcceptJson, Api::Ok(200), RequestNotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                           cancellationToken);
}

// Orders the top-level fields and takes no parent id. SchemaFields_PutNestedFieldOrderingAsync
// takes the same ReorderFieldsDto for the fields inside one parent.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_PutSchemaFieldOrderingAsync(
    std::optional<std::string> app, std::optional<std::string> schema, std::optional<ReorderFieldsDto> request,
    std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/ordering",
                                              AcceptJson, Api::Ok(200), RequestNotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                           cancellationToken);
}

Task<SchemaDto> SchemaFieldsOperations::SchemaFields_PutNestedFieldOrderingAsync(
    std::optional<std::string> app, std::optional<std::string> schema, std::int64_t parentId,
    std::optional<ReorderFieldsDto> request, std::stop_token cancellationToken) {
    // The parent's id is in the path, not in the body. With parentId 7 the route ends in
    // fields/7/nested/ordering.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{parentId}/nested/ordering",
                       AcceptJson, Api::Ok(200), FieldRequestNotValid, FieldMissing, Failed);
    return Send<SchemaDto>(
        op, Args().Path("app", app).Path("schema", schema).Path("parentId", parentId).Json("request", request),
        cancellationToken);
}

// The id is a required integer and goes into the path, so the field to change is chosen by the
// route and not by the request body.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_PutFieldAsync(std::optional<std::string> app,
                                                                   std::optional<std::string> schema, std::int64_t id,
                                                                   std::optional<UpdateFieldDto> request,
                                                                   std::stop_token cancellationToken) {
    // Declares FieldRequestNotValid, although the nested update below declares NotValidOrLocked;
    // the two lists of answers differ in that one entry.
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{id}",
                                              AcceptJson, Api::Ok(200), FieldRequestNotValid, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("id", id).Json("request", request),
                           cancellationToken);
}

// Deleting sends no body and, unlike the rule deletes in this client, expects 200 with a schema in
// the answer instead of 204.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_DeleteFieldAsync(std::optional<std::string> app,
                                                                      std::optional<std::string> schema,
                                                                      std::int64_t id,
                                                                      std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Delete, "/api/apps/{app}/schemas/{schema}/fields/{id}",
                                              AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("id", id), cancellationToken);
}

// Both ids are std::int64_t, so the compiler accepts them in the wrong order; the parent comes
// first. For parentId 7 and id 3 the route ends in fields/7/nested/3, while swapped values would
// address field 7 inside parent 3.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_PutNestedFieldAsync(std::optional<std::string> app,
                                                                         std::optional<std::string> schema,
                                                                         std::int64_t parentId, std::int64_t id,
                                                                         std::optional<UpdateFieldDto> request,
                                                                         std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{parentId}/nested/{id}", AcceptJson,
                       Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    // Each placeholder in the route needs one Path call with the same name; the order of the calls
    // follows the route so that a missing one is easy to spot.
    return Send<SchemaDto>(op,
                           Args()
                               .Path("app", app)
                               .Path("schema", schema)
                               .Path("parentId", parentId)
                               .Path("id", id)
                               .Json("request", request),
                           cancellationToken);
}

// Uses the same route and the same two ids as the nested update, with the DELETE method and no
// request body.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_DeleteNestedFieldAsync(std::optional<std::string> app,
                                                                            std::optional<std::string> schema,
                                                                            std::int64_t parentId, std::int64_t id,
                                                                            std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/schemas/{schema}/fields/{parentId}/nested/{id}",
                       AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("parentId", parentId).Path("id", id),
                           cancellationToken);
}

// A state change by PUT without a body, since the last route segment says what to do. This group
// has no matching unlock operation, so locking cannot be undone through it.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_LockFieldAsync(std::optional<std::string> app,
                                                                    std::optional<std::string> schema, std::int64_t id,
                                                                    std::stop_token cancellationToken) {
    // Its 400 also covers a locked field, the state this very request sets.
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{id}/lock",
                                              AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("id", id), cancellationToken);
}

// Locks one field inside a parent and needs both ids, as the other nested operations do.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_LockNestedFieldAsync(std::optional<std::string> app,
                                                                          std::optional<std::string> schema,
                                                                          std::int64_t parentId, std::int64_t id,
                                                                          std::stop_token cancellationToken) {
    // Uses FieldMissingLocking for the 404, as SchemaFields_HideNestedFieldAsync does. The
    // top-level lock and hide operations use FieldMissing, so the texts must be kept apart when
    // copying between the two forms.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{parentId}/nested/{id}/lock",
                       AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissingLocking, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("parentId", parentId).Path("id", id),
                           cancellationToken);
}

// Reversed by SchemaFields_ShowFieldAsync, which takes the same arguments and differs in the last
// route segment. The result is the schema, not the single field.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_HideFieldAsync(std::optional<std::string> app,
                                                                    std::optional<std::string> schema, std::int64_t id,
                                                                    std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{id}/hide",
                                              AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("id", id), cancellationToken);
}

// Hides a field inside a parent; SchemaFields_ShowNestedFieldAsync undoes it with the same pair of
// ids.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_HideNestedFieldAsync(std::optional<std::string> app,
                                                                          std::optional<std::string> schema,
                                                                          std::int64_t parentId, std::int64_t id,
                                                                          std::stop_token cancellationToken) {
    // The 404 text differs from the one in the matching show operation, so code that compares
    // texts rather than statuses would see two cases.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{parentId}/nested/{id}/hide",
                       AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissingLocking, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("parentId", parentId).Path("id", id),
                           cancellationToken);
}

// Undoes hiding. Showing and hiding are two routes rather than one with a flag, so the wanted
// state is fixed by the method that is called.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_ShowFieldAsync(std::optional<std::string> app,
                                                                    std::optional<std::string> schema, std::int64_t id,
                                                                    std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{id}/show",
                                              AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("id", id), cancellationToken);
}

Task<SchemaDto> SchemaFieldsOperations::SchemaFields_ShowNestedFieldAsync(std::optional<std::string> app,
                                                                          std::optional<std::string> schema,
                                                                          std::int64_t parentId, std::int64_t id,
                                                                          std::stop_token cancellationToken) {
    // Declares FieldMissing, not the locking variant that the nested hide uses.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{parentId}/nested/{id}/show",
                       AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("parentId", parentId).Path("id", id),
                           cancellationToken);
}

// Undoes SchemaFields_DisableFieldAsync. Enabling is separate from showing: each pair has its own
// routes, so a caller that wants both changes sends two requests.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_EnableFieldAsync(std::optional<std::string> app,
                                                                      std::optional<std::string> schema,
                                                                      std::int64_t id,
                                                                      std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{id}/enable",
                                              AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("id", id), cancellationToken);
}

// The nested form of enabling: for parentId 7 and id 3 the route ends in fields/7/nested/3/enable.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_EnableNestedFieldAsync(std::optional<std::string> app,
                                                                            std::optional<std::string> schema,
                                                                            std::int64_t parentId, std::int64_t id,
                                                                            std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{parentId}/nested/{id}/enable",
                       AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("parentId", parentId).Path("id", id),
                           cancellationToken);
}

// Takes the same arguments as SchemaFields_EnableFieldAsync and sends no body. The field is not
// deleted by this; that needs SchemaFields_DeleteFieldAsync.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_DisableFieldAsync(std::optional<std::string> app,
                                                                       std::optional<std::string> schema,
                                                                       std::int64_t id,
                                                                       std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{id}/disable",
                                              AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("id", id), cancellationToken);
}

// Disables one field inside a parent by naming both ids, and leaves the parent to
// SchemaFields_DisableFieldAsync, which would be called with the parent's id as id.
Task<SchemaDto> SchemaFieldsOperations::SchemaFields_DisableNestedFieldAsync(std::optional<std::string> app,
                                                                             std::optional<std::string> schema,
                                                                             std::int64_t parentId, std::int64_t id,
                                                                             std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/fields/{parentId}/nested/{id}/disable",
                       AcceptJson, Api::Ok(200), NotValidOrLocked, FieldMissing, Failed);
    // Passing the caller's token on is what connects this request to its cancellation, as in the
    // other methods here.
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Path("parentId", parentId).Path("id", id),
                           cancellationToken);
}

}  // namespace Zavuzod::Morlo
