/*
 * Reads, queries, creates, changes and deletes the contents of a schema within an app, one HTTP
 * request per method. Each method describes verb, route and known statuses in a constant op,
 * gathers its arguments under their wire names, and returns the task from Send; no method calls
 * another or keeps state. Routes begin with app and schema, narrow to a content by id, and may end
 * in a part such as status or draft. Selection and write options mostly go into the query, output
 * options into X- headers, and larger input into a JSON body. Arguments are not validated here.
 */
#include "cms/management/groups/ContentsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

namespace {
// Shared by the operations whose 404 concerns the addressed content, from creation to the draft
// routes. These texts feed static constexpr operations, so they must remain constant expressions.
constexpr const char* ContentNotFound = "Content, schema or app not found.";
// Used where the 404 text also names references: upsert, put and import. The bulk operation has
// its own wording in the plural and does not follow a change made here.
constexpr const char* ReferencesNotFound = "Content references, schema or app not found.";
// The 400 text of the writes that take content data, of the import and of both status operations.
// Editing it changes the message of all of them at once.
constexpr const char* ContentRequestNotValid = "Content request not valid.";
}  // namespace

// Several neighbouring parameters share a type: ids, q and search, and later the three flags
// x_NoSlowTotal, x_NoTotal and x_Unpublished. A value in the wrong position compiles and is sent
// under another name.
Task<ContentsDto> ContentsOperations::Contents_GetContentsAsync(
    OptionalText app, OptionalText schema, OptionalText ids, OptionalText q, OptionalText search,
    std::optional<double> top, std::optional<double> skip, OptionalText orderby, OptionalText filter,
    OptionalText x_Fields, std::optional<bool> x_Flatten, OptionalText x_Languages, std::optional<bool> x_NoSlowTotal,
    std::optional<bool> x_NoTotal, std::optional<bool> x_Unpublished, std::stop_token cancellationToken) {
    // The 404 text names only schema and app, because this route addresses no single content.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/content/{app}/{schema}", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "Schema or app not found."), Api::ErrorBody(500, "Operation failed."));
    // The OData options need their dollar sign on the wire, which the parameter names lack, so
    // each is mapped by hand; ids and q go out without it. In OData terms, top 20 with skip 40
    // asks for entries 41 to 60, the third page of 20.
    return Send<ContentsDto>(op,
                             Args()
                                 .Path("app", app)
                                 .Path("schema", schema)
                                 .Query("ids", ids)
                                 .Query("q", q)
                                 .Query("$search", search)
                                 .Query("$top", top)
                                 .Query("$skip", skip)
                                 .Query("$orderby", orderby)
                                 .Query("$filter", filter)
                                 .Header("X-Fields", x_Fields)
                                 .Header("X-Flatten", x_Flatten)
                                 .Header("X-Languages", x_Languages)
                                 .Header("X-NoSlowTotal", x_NoSlowTotal)
                                 .Header("X-NoTotal", x_NoTotal)
                                 .Header("X-Unpublished", x_Unpublished),
                             cancellationToken);
}

// Creates a content below the schema route, so id is an optional query value and not a path
// segment. Status comes before id here, whereas Contents_PostUpsertContentAsync takes id before
// status; both have the same type, so copied argument lists need care.
Task<ContentDto> ContentsOperations::Contents_PostContentAsync(
    OptionalText app, OptionalText schema, OptionalText status, OptionalText id, std::optional<bool> publish,
    std::optional<bool> x_Unpublished, OptionalText x_Languages, std::optional<ContentData> data,
    std::stop_token cancellationToken) {
    // This is the one operation in the group declared to succeed with 201; the upsert declares
    // 200.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/content/{app}/{schema}", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, ContentRequestNotValid), Api::Plain(404, ContentNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    // Status, id and publish go into the query, which leaves the JSON body to the content data
    // alone.
    return Send<ContentDto>(op,
                            Args()
                                .Path("app", app)
                                .Path("schema", schema)
                                .Query("status", status)
                                .Query("id", id)
                                .Query("publish", publish)
                                .Header("X-Unpublished", x_Unpublished)
                                .Header("X-Languages", x_Languages)
                                .Json("data", data),
                            cancellationToken);
}

// Returns the same type as Contents_GetContentsAsync, but takes the conditions as one QueryDto in
// the body in place of separate query values. HTTP gives a body on GET no defined meaning, so this
// form needs POST although it reads.
Task<ContentsDto> ContentsOperations::Contents_GetContentsPostAsync(
    OptionalText app, OptionalText schema, OptionalText x_Fields, std::optional<bool> x_Flatten,
    OptionalText x_Languages, std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal,
    std::optional<bool> x_Unpublished, std::optional<QueryDto> query, std::stop_token cancellationToken) {
    // Success is 200 because nothing is created. A 400 is declared here and not for the GET form,
    // as this request has a body that can fail validation.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/content/{app}/{schema}/query", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Schema or app not found."), Api::ErrorBody(500, "Operation failed."));
    // The six headers are the same as in Contents_GetContentsAsync; keep the two lists in step, or
    // the same option will work in one form and not in the other.
    return Send<ContentsDto>(op,
                             Args()
                                 .Path("app", app)
                                 .Path("schema", schema)
                                 .Header("X-Fields", x_Fields)
                                 .Header("X-Flatten", x_Flatten)
                                 .Header("X-Languages", x_Languages)
                                 .Header("X-NoSlowTotal", x_NoSlowTotal)
                                 .Header("X-NoTotal", x_NoTotal)
                                 .Header("X-Unpublished", x_Unpublished)
                                 .Json("query", query),
                             cancellationToken);
}

// The version is an optional query value and the answer is a ContentDto.
// Contents_GetContentVersionAsync differs on both points: it needs a version in the path and
// returns a file.
Task<ContentDto> ContentsOperations::Contents_GetContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                              std::optional<std::int64_t> version,
                                                              OptionalText x_Fields, std::optional<bool> x_Flatten,
                                                              OptionalText x_Languages,
                                                              std::optional<bool> x_Unpublished,
                                                              std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/content/{app}/{schema}/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, ContentNotFound), Api::ErrorBody(500, "Operation failed."));
    // X-NoTotal and X-NoSlowTotal are absent, since in this group they accompany only the methods
    // that return a ContentsDto.
    return Send<ContentDto>(op,
                            Args()
                                .Path("app", app)
                                .Path("schema", schema)
                                .Path("id", id)
                                .Query("version", version)
                                .Header("X-Fields", x_Fields)
                                .Header("X-Flatten", x_Flatten)
                                .Header("X-Languages", x_Languages)
                                .Header("X-Unpublished", x_Unpublished),
                            cancellationToken);
}

// The caller chooses the id, which is part of the path. Patch, publish and x_Unpublished are three
// optional flags in a row, the first two sent as query values and the third as a header. Passing
// true, nullopt, nullopt therefore sets patch and leaves the other two empty.
Task<ContentDto> ContentsOperations::Contents_PostUpsertContentAsync(
    OptionalText app, OptionalText schema, OptionalText id, OptionalText status, std::optional<bool> patch,
    std::optional<bool> publish, std::optional<bool> x_Unpublished, OptionalText x_Languages,
    std::optional<ContentData> data, std::stop_token cancellationToken) {
    // Only 200 is declared as success, so the status does not tell a created content from an
    // updated one. With an id of "query", "import" or "bulk" the verb and path would equal those
    // of another operation in this group.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/content/{app}/{schema}/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, ContentRequestNotValid), Api::Plain(404, ReferencesNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<ContentDto>(op,
                            Args()
                                .Path("app", app)
                                .Path("schema", schema)
                                .Path("id", id)
                                .Query("status", status)
                                .Query("patch", patch)
                                .Query("publish", publish)
                                .Header("X-Unpublished", x_Unpublished)
                                .Header("X-Languages", x_Languages)
                                .Json("data", data),
                            cancellationToken);
}

// In HTTP terms PUT sends the complete new state, so a field left out of the request is not the
// same as a field left unchanged. Contents_PatchContentAsync is the call for a partial change.
Task<ContentDto> ContentsOperations::Contents_PutContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                              std::optional<bool> x_Unpublished,
                                                              OptionalText x_Languages,
                                                              std::optional<ContentData> request,
                                                              std::stop_token cancellationToken) {
    // The 404 text includes references, as in the upsert, while the patch operation uses the
    // shorter one.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/content/{app}/{schema}/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, ContentRequestNotValid), Api::Plain(404, ReferencesNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    // The body is registered as "request", matching the parameter, where creation and upsert
    // register theirs as "data".
    return Send<ContentDto>(op,
                            Args()
                                .Path("app", app)
                                .Path("schema", schema)
                                .Path("id", id)
                                .Header("X-Unpublished", x_Unpublished)
                                .Header("X-Languages", x_Languages)
                                .Json("request", request),
                            cancellationToken);
}

// Has the same parameter list and route as Contents_PutContentAsync, so calling one in place of
// the other compiles. The verb is what makes the body a partial change instead of a full state.
Task<ContentDto> ContentsOperations::Contents_PatchContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                                std::optional<bool> x_Unpublished,
                                                                OptionalText x_Languages,
                                                                std::optional<ContentData> request,
                                                                std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Patch, "/api/content/{app}/{schema}/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, ContentRequestNotValid), Api::Plain(404, ContentNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    // No query value is added: patch and publish flags exist only on the upsert route, and here
    // the verb already says that the change is partial.
    return Send<ContentDto>(op,
                            Args()
                                .Path("app", app)
                                .Path("schema", schema)
                                .Path("id", id)
                                .Header("X-Unpublished", x_Unpublished)
                                .Header("X-Languages", x_Languages)
                                .Json("request", request),
                            cancellationToken);
}

// Both flags are optional booleans side by side: checkReferrers first, permanent second. Passing
// nullopt, true sets permanent alone, and true, nullopt sets checkReferrers alone.
Task<> ContentsOperations::Contents_DeleteContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                       std::optional<bool> checkReferrers,
                                                       std::optional<bool> permanent,
                                                       std::stop_token cancellationToken) {
    // The 400 here is a refusal to delete and not a malformed request, so callers should expect it
    // for well-formed input. Success is an empty 204, hence no Accept type.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/content/{app}/{schema}/{id}", Api::NoContent(204),
                       Api::ErrorBody(400, "Content cannot be deleted."), Api::Plain(404, ContentNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op,
                      Args()
                          .Path("app", app)
                          .Path("schema", schema)
                          .Path("id", id)
                          .Query("checkReferrers", checkReferrers)
                          .Query("permanent", permanent),
                      cancellationToken);
}

// The answer lies wholly in the status, since the task carries no value. A caller learns that the
// content is valid from normal completion.
Task<> ContentsOperations::Contents_GetContentValidityAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                            std::stop_token cancellationToken) {
    // A 204 means valid, and the 400 is the answer for invalid content, so that status is an
    // expected outcome of the check.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/content/{app}/{schema}/{id}/validity", Api::NoContent(204),
                       Api::ErrorBody(400, "Content not valid."), Api::Plain(404, ContentNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("schema", schema).Path("id", id), cancellationToken);
}

// Lists contents tied to the given one, with the same output headers as the schema queries. Note
// the order of the flags: x_Unpublished precedes x_NoSlowTotal and x_NoTotal here, but follows
// them in Contents_GetContentsAsync and Contents_GetContentsPostAsync.
Task<ContentsDto> ContentsOperations::Contents_GetReferencesAsync(
    OptionalText app, OptionalText schema, OptionalText id, OptionalText q, OptionalText x_Fields,
    std::optional<bool> x_Flatten, OptionalText x_Languages, std::optional<bool> x_Unpublished,
    std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/content/{app}/{schema}/{id}/references", Api::Accept("application/json"),
                       Api::Ok(200), Api::Plain(404, ContentNotFound), Api::ErrorBody(500, "Operation failed."));
    // Only q narrows the result; the OData options of the schema query have no counterpart here,
    // so paging with top and skip cannot be passed as separate arguments.
    return Send<ContentsDto>(op,
                             Args()
                                 .Path("app", app)
                                 .Path("schema", schema)
                                 .Path("id", id)
                                 .Query("q", q)
                                 .Header("X-Fields", x_Fields)
                                 .Header("X-Flatten", x_Flatten)
                                 .Header("X-Languages", x_Languages)
                                 .Header("X-Unpublished", x_Unpublished)
                                 .Header("X-NoSlowTotal", x_NoSlowTotal)
                                 .Header("X-NoTotal", x_NoTotal),
                             cancellationToken);
}

// Matches Contents_GetReferencesAsync in parameters, headers and result type. The last route
// segment alone sets them apart, so a mix-up compiles and yields a list of the same shape.
Task<ContentsDto> ContentsOperations::Contents_GetReferencingAsync(
    OptionalText app, OptionalText schema, OptionalText id, OptionalText q, OptionalText x_Fields,
    std::optional<bool> x_Flatten, OptionalText x_Languages, std::optional<bool> x_Unpublished,
    std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal, std::stop_token cancellationToken) {
    // With app "blog", schema "posts" and id "7" the path is
    // /api/content/blog/posts/7/referencing, against /api/content/blog/posts/7/references for the
    // sibling.
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/content/{app}/{schema}/{id}/referencing", Api::Accept("application/json"), Api::Ok(200),
        Api::Plain(404, ContentNotFound), Api::ErrorBody(500, "Operation failed."));
    return Send<ContentsDto>(op,
                             Args()
                                 .Path("app", app)
                                 .Path("schema", schema)
                                 .Path("id", id)
                                 .Query("q", q)
                                 .Header("X-Fields", x_Fields)
                                 .Header("X-Flatten", x_Flatten)
                                 .Header("X-Languages", x_Languages)
                                 .Header("X-Unpublished", x_Unpublished)
                                 .Header("X-NoSlowTotal", x_NoSlowTotal)
                                 .Header("X-NoTotal", x_NoTotal),
                             cancellationToken);
}

// The version is a plain int and not an optional, because the route cannot be completed without
// it. The result is a file response, so the caller reads content from it instead of receiving a
// decoded ContentDto.
Task<FileResponse> ContentsOperations::Contents_GetContentVersionAsync(OptionalText app, OptionalText schema,
                                                                       OptionalText id, int version,
                                                                       std::optional<bool> x_Unpublished,
                                                                       OptionalText x_Languages,
                                                                       std::stop_token cancellationToken) {
    // The version fills the segment where sibling GET routes have validity, references or
    // referencing. As an integer it cannot spell one of those words, so the routes stay distinct.
    // Both 200 and 206 are declared as files, covering full and partial replies.
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/content/{app}/{schema}/{id}/{version}", Api::Accept("application/octet-stream"),
        Api::File(200), Api::File(206), Api::Plain(404, ContentNotFound), Api::ErrorBody(500, "Operation failed."));
    return Send<FileResponse>(op,
                              Args()
                                  .Path("app", app)
                                  .Path("schema", schema)
                                  .Path("id", id)
                                  .Path("version", version)
                                  .Header("X-Unpublished", x_Unpublished)
                                  .Header("X-Languages", x_Languages),
                              cancellationToken);
}

// Sends many contents in one request and returns a list of results. Success of the call is
// therefore not yet success of each entry: the returned BulkResultDto items have to be looked at.
Task<std::vector<BulkResultDto>> ContentsOperations::Contents_PostContentsAsync(
    OptionalText app, OptionalText schema, std::optional<ImportContentsDto> request,
    std::stop_token cancellationToken) {
    // The 400 and 404 texts are those of the single writes, so the message alone does not show
    // that an import was the source.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/content/{app}/{schema}/import", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, ContentRequestNotValid), Api::Plain(404, ReferencesNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<BulkResultDto>>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                                            cancellationToken);
}

// Shares its result type with Contents_PostContentsAsync but takes a BulkUpdateContentsDto and
// posts to bulk. The distinct request types keep the two from being confused at compile time.
Task<std::vector<BulkResultDto>> ContentsOperations::Contents_BulkUpdateContentsAsync(
    OptionalText app, OptionalText schema, std::optional<BulkUpdateContentsDto> request,
    std::stop_token cancellationToken) {
    // These texts speak of contents in the plural and are written out here, apart from the shared
    // constants.
    static constexpr auto op = Api::Operation(
        Api::Method::Post, "/api/content/{app}/{schema}/bulk", Api::Accept("application/json"), Api::Ok(200),
        Api::ErrorBody(400, "Contents request not valid."),
        Api::Plain(404, "Contents references, schema or app not found."), Api::ErrorBody(500, "Operation failed."));
    // App and schema are the only path values; no content id is passed separately, so whatever
    // identifies the entries has to be inside the request.
    return Send<std::vector<BulkResultDto>>(op, Args().Path("app", app).Path("schema", schema).Json("request", request),
                                            cancellationToken);
}

// Changes the status through its own sub-route, with a ChangeStatusDto as the body, and returns
// the resulting content. Creation and upsert instead accept a status as a query value along with
// the data.
Task<ContentDto> ContentsOperations::Contents_PutContentStatusAsync(OptionalText app, OptionalText schema,
                                                                    OptionalText id, std::optional<bool> x_Unpublished,
                                                                    OptionalText x_Languages,
                                                                    std::optional<ChangeStatusDto> request,
                                                                    std::stop_token cancellationToken) {
    // A status change that is answered with 404 concerns content, schema or app; references are
    // not part of this text.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/content/{app}/{schema}/{id}/status", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, ContentRequestNotValid), Api::Plain(404, ContentNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<ContentDto>(op,
                            Args()
                                .Path("app", app)
                                .Path("schema", schema)
                                .Path("id", id)
                                .Header("X-Unpublished", x_Unpublished)
                                .Header("X-Languages", x_Languages)
                                .Json("request", request),
                            cancellationToken);
}

// Uses the status route of Contents_PutContentStatusAsync with DELETE and no body. It removes
// neither the content nor its id from the route's point of view: the content comes back as the
// result.
Task<ContentDto> ContentsOperations::Contents_DeleteContentStatusAsync(OptionalText app, OptionalText schema,
                                                                       OptionalText id,
                                                                       std::optional<bool> x_Unpublished,
                                                                       OptionalText x_Languages,
                                                                       std::stop_token cancellationToken) {
    // Unlike Contents_DeleteContentAsync, this deletion is declared with 200 and a JSON reply, so
    // Accept is needed.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/content/{app}/{schema}/{id}/status", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, ContentRequestNotValid), Api::Plain(404, ContentNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<ContentDto>(op,
                            Args()
                                .Path("app", app)
                                .Path("schema", schema)
                                .Path("id", id)
                                .Header("X-Unpublished", x_Unpublished)
                                .Header("X-Languages", x_Languages),
                            cancellationToken);
}

// Starts a draft for an existing content by posting to its draft route. No data is sent along; the
// returned ContentDto is what the caller continues with.
Task<ContentDto> ContentsOperations::Contents_CreateDraftAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                               std::optional<bool> x_Unpublished,
                                                               OptionalText x_Languages,
                                                               std::stop_token cancellationToken) {
    // The draft belongs to a content that already exists, so success is declared as 200 and not as
    // the 201 of Contents_PostContentAsync.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/content/{app}/{schema}/{id}/draft", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."), Api::Plain(404, ContentNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<ContentDto>(op,
                            Args()
                                .Path("app", app)
                                .Path("schema", schema)
                                .Path("id", id)
                                .Header("X-Unpublished", x_Unpublished)
                                .Header("X-Languages", x_Languages),
                            cancellationToken);
}

// Takes no version number despite its name: it sends DELETE to the draft route that
// Contents_CreateDraftAsync posts to, so it is the counterpart of that call. The parameter lists
// are identical.
Task<ContentDto> ContentsOperations::Contents_DeleteVersionAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                                 std::optional<bool> x_Unpublished,
                                                                 OptionalText x_Languages,
                                                                 std::stop_token cancellationToken) {
    // The reply is the content in JSON with 200, so a caller can go on with the returned state
    // without reading it again.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/content/{app}/{schema}/{id}/draft", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."), Api::Plain(404, ContentNotFound),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<ContentDto>(op,
                            Args()
                                .Path("app", app)
                                .Path("schema", schema)
                                .Path("id", id)
                                .Header("X-Unpublished", x_Unpublished)
                                .Header("X-Languages", x_Languages),
                            cancellationToken);
}

}  // namespace Zavuzod::Morlo
