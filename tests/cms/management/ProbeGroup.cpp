/*
 * Defines the probe's operations, each as a constant description of one endpoint and one call to
 * Send. The description holds the HTTP method, the path template, the accepted type and the
 * declared statuses; Args binds the call's values to path, query, headers or body. Send takes both
 * with the stop token and returns the task, and its type argument is the result, void where
 * success is 204. A path value finds its place by the name in the template's braces, so the two
 * spellings must stay the same.
 */
#include "tests/cms/management/ProbeGroup.h"

#include "platform/json/FastRead.h"  // the readers of the probe's own contracts

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

// One operation with three kinds of binding: three path values, a query value and four optional
// headers. With app "a", schema "s" and id "i" the path is /api/content/a/s/i. The strings in
// Header are the names on the wire, not the parameter names.
Task<ProbeResultDto> ProbeOperations::Probe_GetItemAsync(
    std::optional<std::string> app, std::optional<std::string> schema, std::optional<std::string> id,
    std::optional<std::int64_t> version, std::optional<std::string> x_Fields, std::optional<bool> x_Flatten,
    std::optional<std::string> x_Languages, std::optional<bool> x_Unpublished, std::stop_token cancellationToken) {
    // Static storage keeps the description alive after this function has returned, while the task
    // may still be running.
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/content/{app}/{schema}/{id}", Api::Accept("application/json"), Api::Ok(200),
        Api::Plain(404, "Content, schema or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<ProbeResultDto>(op,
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

// The strings given to Query are the wire names, so three carry a "$" that the parameters lack.
// The calls stand in the order the header promises for the query; moving one breaks that promise.
// The values run through text, double, bool, int, float and an enum, and this is the one probe
// that declares 403.
Task<std::vector<ProbeResultDto>> ProbeOperations::Probe_QueryAsync(
    std::optional<std::string> app, std::optional<std::string> search, std::optional<double> top,
    std::optional<double> skip, std::optional<std::string> q, std::optional<bool> archived, std::optional<int> count,
    std::optional<float> ratio, std::optional<ProbeMode> mode, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/probes", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Query not valid."), Api::ErrorBody(403, "Not allowed."),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<ProbeResultDto>>(op,
                                             Args()
                                                 .Path("app", app)
                                                 .Query("$search", search)
                                                 .Query("$top", top)
                                                 .Query("$skip", skip)
                                                 .Query("q", q)
                                                 .Query("archived", archived)
                                                 .Query("count", count)
                                                 .Query("ratio", ratio)
                                                 .Query("mode", mode),
                                             cancellationToken);
}

// Success is 201 alone, so a reply of 200 is an undeclared status here. The 404 between the
// error-body statuses is declared Plain, which lets one operation show both kinds of error.
Task<ProbeResultDto> ProbeOperations::Probe_PostItemAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                          std::optional<ProbeDto> request,
                                                          std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/probes/{id}", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, "Probe not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(409, "Probe already exists."), Api::ErrorBody(500, "Operation failed."));
    return Send<ProbeResultDto>(op, Args().Path("app", app).Path("id", id).Json("request", request), cancellationToken);
}

// No body is bound in Args: the empty JSON body follows from the POST having no body argument.
// Binding one here would take away that case.
Task<ProbeResultDto> ProbeOperations::Probe_PostActionAsync(std::optional<std::string> app,
                                                            std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/action", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Validation error."), Api::ErrorBody(500, "Operation failed."));
    return Send<ProbeResultDto>(op, Args().Path("app", app), cancellationToken);
}

// The parameter is fieldId but the template says {id}, and the template's name is the one to bind.
// It is a plain 64-bit integer, so unlike app it cannot be missing. No Accept is declared, as a
// 204 has no content to accept.
Task<> ProbeOperations::Probe_PutMarkAsync(std::optional<std::string> app, std::int64_t fieldId,
                                           std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/fields/{id}/mark", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Field not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", fieldId), cancellationToken);
}

// Mixes path values with an optional query flag on a call that returns nothing; like the other 204
// operations it declares no Accept.
Task<> ProbeOperations::Probe_DeleteItemAsync(std::optional<std::string> app, std::optional<std::string> id,
                                              std::optional<bool> permanent, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/probes/{id}", Api::NoContent(204),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "Probe not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app).Path("id", id).Query("permanent", permanent), cancellationToken);
}

// Both 200 and 206 (partial content) are declared as file successes, so either ends in a
// FileResponse. The version is a 32-bit path value: app "a", id "f" and version 3 give
// /api/apps/a/files/f/3.
Task<FileResponse> ProbeOperations::Probe_GetFileAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                       int version, std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Get, "/api/apps/{app}/files/{id}/{version}", Api::Accept("application/octet-stream"),
        Api::File(200), Api::File(206), Api::Plain(404, "File not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<FileResponse>(op, Args().Path("app", app).Path("id", id).Path("version", version), cancellationToken);
}

// The parent id travels in the query and only the file in the body. The file is moved into the
// arguments, so `file` must not be read after that. Its 413 is declared as an error-body status
// like 400 and 500.
Task<ProbeResultDto> ProbeOperations::Probe_UploadAsync(std::optional<std::string> app,
                                                        std::optional<std::string> parentId,
                                                        std::optional<FileParameter> file,
                                                        std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(
        Api::Method::Post, "/api/apps/{app}/uploads", Api::Accept("application/json"), Api::Ok(201),
        Api::ErrorBody(400, "Upload not valid."), Api::Plain(404, "App not found."),
        Api::ErrorBody(413, "Upload exceeds the maximum upload size."), Api::ErrorBody(500, "Operation failed."));
    return Send<ProbeResultDto>(op, Args().Path("app", app).Query("parentId", parentId).File("file", std::move(file)),
                                cancellationToken);
}

// Puts two dates into the path, one segment each, and reads a map with 64-bit values. Both dates
// are required by their type; only team can be missing.
Task<OrderedMap<std::int64_t>> ProbeOperations::Probe_GetUsageAsync(std::optional<std::string> team,
                                                                    DateTimeOffset fromDate, DateTimeOffset toDate,
                                                                    std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/teams/{team}/usages/{fromDate}/{toDate}",
                       Api::Accept("application/json"), Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<OrderedMap<std::int64_t>>(
        op, Args().Path("team", team).Path("fromDate", fromDate).Path("toDate", toDate), cancellationToken);
}

// The template has no placeholders, so the arguments stay empty. The result is Json itself and not
// a contract, which leaves the shape of the reply open. It declares two server errors, 501 and
// 500, each with its own message.
Task<Json> ProbeOperations::Probe_GetSchemaAsync(std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/probes/schema", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(501, "Not configured."), Api::ErrorBody(500, "Operation failed."));
    return Send<Json>(op, Args(), cancellationToken);
}

// Same method and template as Probe_DeleteItemAsync, but only app is bound. Binding "id" as well
// would turn this into an ordinary delete and lose the case it stands for.
Task<> ProbeOperations::Probe_MisboundAsync(std::optional<std::string> app, std::stop_token cancellationToken) {
    static constexpr auto op = Api::Operation(Api::Method::Delete, "/api/apps/{app}/probes/{id}", Api::NoContent(204));
    return Send<void>(op, Args().Path("app", app), cancellationToken);
}

}  // namespace Zavuzod::Morlo
