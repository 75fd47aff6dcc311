/*
 * Describes each schema operation as a compile-time constant and hands it to Send, which returns
 * the Task for the call. An operation holds the HTTP method, the path template, the success status
 * and the error statuses with their texts. Args supplies the values for the path placeholders and,
 * where there is one, the JSON body; the stop token is passed along beside them. The methods keep
 * no state of their own, so a change to an endpoint is mostly a change to its constant. Error
 * texts used by several operations are shared at the top.
 */
#include "cms/management/groups/SchemasGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

namespace {

// The texts of the operations on one existing schema.
constexpr auto SchemaMissing = Api::Plain(404, "Schema or app not found.");
// Used by the operations that send a request body. A change to this text shows up in creating,
// updating, synchronizing and the category, preview, script and rule calls alike.
constexpr auto RequestNotValid = Api::ErrorBody(400, "Schema request not valid.");
// The 400 text for calls without a body: deleting, publishing and unpublishing. There is no
// request to blame, so the wording differs from RequestNotValid.
constexpr auto NotValid = Api::ErrorBody(400, "Validation error.");
// Every operation in this file lists this 500 entry last, after its more specific errors.
constexpr auto Failed = Api::ErrorBody(500, "Operation failed.");
// Passed by the operations that read a result back. Deleting leaves it out because it expects no
// content.
constexpr auto AcceptJson = Api::Accept("application/json");

}  // namespace

// No schema is named in this path, so the 404 has its own text that mentions only the app, and
// SchemaMissing is not used.
Task<SchemasDto> SchemasOperations::Schemas_GetSchemasAsync(std::optional<std::string> app,
                                                            std::stop_token cancellationToken) {
    // Static storage keeps the constant alive after the function returns, so a reference to it
    // stays valid while the returned Task is still running. A plain local would be gone by then.
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/apps/{app}/schemas", AcceptJson, Api::Ok(200),
                                              Api::Plain(404, "App not found."), Failed);
    return Send<SchemasDto>(op, Args().Path("app", app), cancellationToken);
}

// Creation posts to the collection path, so the new schema's name travels in the request and not
// in the URL.
Task<SchemaDto> SchemasOperations::Schemas_PostSchemaAsync(std::optional<std::string> app,
                                                           std::optional<CreateSchemaDto> request,
                                                           std::stop_token cancellationToken) {
    // Success is 201 here, unlike the 200 of the other calls that return a schema. The 409 entry
    // is written inline because no other operation in this file has a name conflict to report.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/schemas", AcceptJson, Api::Ok(201), RequestNotValid,
                       Api::ErrorBody(409, "Schema name already in use."), Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<SchemaDto> SchemasOperations::Schemas_GetSchemaAsync(std::optional<std::string> app,
                                                          std::optional<std::string> schema,
                                                          std::stop_token cancellationToken) {
    // A read sends nothing to validate, so no 400 entry is listed.
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/apps/{app}/schemas/{schema}", AcceptJson,
                                              Api::Ok(200), SchemaMissing, Failed);
    // The names given to Path match the placeholders in the template. With app "blog" and schema
    // "posts" the path becomes /api/apps/blog/schemas/posts.
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema), cancellationToken);
}

Task<SchemaDto> SchemasOperations::Schemas_PutSchemaAsync(std::optional<std::string> app,
                                                          std::optional<std::string> schema,
                                                          std::optional<UpdateSchemaDto> request,
                                                          std::stop_token cancellationToken) {
    // The path is shared with reading and deleting a schema; only the HTTP method tells the three
    // apart.
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}", AcceptJson,
                                              Api::Ok(200), RequestNotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                           cancellationToken);
}

Task<> SchemasOperations::Schemas_DeleteSchemaAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                    std::stop_token cancellationToken) {
    // Success is 204, a status without a body. This goes together with the missing Accept entry
    // and with Send<void> below, so the three have to change together.
    static constexpr auto op = Api::Operation(Api::Method::Delete, "/api/apps/{app}/schemas/{schema}",
                                              Api::NoContent(204), NotValid, SchemaMissing, Failed);
    return Send<void>(op, Args().Path("app", app).Path("schema", schema), cancellationToken);
}

Task<SchemaDto> SchemasOperations::Schemas_PutSchemaSyncAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema,
                                                              std::optional<SynchronizeSchemaDto> request,
                                                              std::stop_token cancellationToken) {
    // The /sync suffix separates this from the plain update, which uses the same method and the
    // same path up to that point.
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/sync", AcceptJson,
                                              Api::Ok(200), RequestNotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                           cancellationToken);
}

Task<SchemaDto> SchemasOperations::Schemas_PutCategoryAsync(std::optional<std::string> app,
                                                            std::optional<std::string> schema,
                                                            std::optional<ChangeCategoryDto> request,
                                                            std::stop_token cancellationToken) {
    // The category has its own sub-path and request type, so it can be changed without sending the
    // rest of the schema.
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/category", AcceptJson,
                                              Api::Ok(200), RequestNotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                           cancellationToken);
}

// The body is the ordered map itself, with string values, and not a DTO that wraps it.
Task<SchemaDto> SchemasOperations::Schemas_PutPreviewUrlsAsync(std::optional<std::string> app,
                                                               std::optional<std::string> schema,
                                                               std::optional<OrderedMap<std::string>> request,
                                                               std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/preview-urls",
                                              AcceptJson, Api::Ok(200), RequestNotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                           cancellationToken);
}

Task<SchemaDto> SchemasOperations::Schemas_PutScriptsAsync(std::optional<std::string> app,
                                                           std::optional<std::string> schema,
                                                           std::optional<SchemaScriptsDto> request,
                                                           std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/scripts", AcceptJson,
                                              Api::Ok(200), RequestNotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                           cancellationToken);
}

// The field rules are set for the schema as a whole through this one request, so the path carries
// no field id.
Task<SchemaDto> SchemasOperations::Schemas_PutRulesAsync(std::optional<std::string> app,
                                                         std::optional<std::string> schema,
                                                         std::optional<ConfigureFieldRulesDto> request,
                                                         std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/rules", AcceptJson,
                                              Api::Ok(200), RequestNotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                           cancellationToken);
}

Task<SchemaDto> SchemasOperations::Schemas_PublishSchemaAsync(std::optional<std::string> app,
                                                              std::optional<std::string> schema,
                                                              std::stop_token cancellationToken) {
    // Publishing is a PUT without a body: the last path segment says what to do, and Args holds
    // only the two path values.
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/publish", AcceptJson,
                                              Api::Ok(200), NotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema), cancellationToken);
}

Task<SchemaDto> SchemasOperations::Schemas_UnpublishSchemaAsync(std::optional<std::string> app,
                                                                std::optional<std::string> schema,
                                                                std::stop_token cancellationToken) {
    // This mirrors publishing, with the same statuses and texts; only the last path segment
    // differs.
    static constexpr auto op = Api::Operation(Api::Method::Put, "/api/apps/{app}/schemas/{schema}/unpublish",
                                              AcceptJson, Api::Ok(200), NotValid, SchemaMissing, Failed);
    return Send<SchemaDto>(op, Args().Path("app", app).Path("schema", schema), cancellationToken);
}

}  // namespace Zavuzod::Morlo
