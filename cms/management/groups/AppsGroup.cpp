/*
 * Covers the life of an app over HTTP: creation and listing on /api/apps, reading, changing and
 * deleting on /api/apps/{app}, and its image and team on sub-routes below that. A team's apps are
 * listed from a route under /api/teams. Each method pairs a constant descriptor with the arguments
 * for its placeholders and body, and Send gives the task that is returned. Most results are an
 * AppDto or a vector of them; deletion of the app yields no value.
 */
#include "cms/management/groups/AppsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<AppDto> AppsOperations::Apps_UploadImageAsync(std::optional<std::string> app, std::optional<FileParameter> file,
                                                   std::stop_token cancellationToken) {
    // Upload and removal of the image share this route; POST sets the image and DELETE removes it.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/image", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "App request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    // The file is handed over with std::move, while app is passed as it stands. Code added after
    // this call must not read file again.
    return Send<AppDto>(op, Args().Path("app", app).File("file", std::move(file)), cancellationToken);
}

Task<AppDto> AppsOperations::Apps_DeleteImageAsync(std::optional<std::string> app, std::stop_token cancellationToken) {
    // This removes the image and not the app: the success answer is a 200 with AppDto, where
    // deleting the app itself gives a 204.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/image", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Validation error."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<AppDto>(op, Args().Path("app", app), cancellationToken);
}

Task<std::vector<AppDto>> AppsOperations::Apps_GetAppsAsync(std::stop_token cancellationToken) {
    // The route has no placeholder, so Args stays empty below and no 404 is declared.
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/apps", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<AppDto>>(op, Args(), cancellationToken);
}

Task<AppDto> AppsOperations::Apps_PostAppAsync(std::optional<CreateAppDto> request, std::stop_token cancellationToken) {
    // A name already in use has its own status, 409, apart from the 400 for an invalid request, so
    // the two cases can be told apart by status. Success is a 201.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, "App request not valid."),
                       Api::ErrorBody(409, "App name is already in use."), Api::ErrorBody(500, "Operation failed."));
    return Send<AppDto>(op, Args().Json("request", request), cancellationToken);
}

Task<std::vector<AppDto>> AppsOperations::Apps_GetTeamAppsAsync(std::optional<std::string> team,
                                                                std::stop_token cancellationToken) {
    // The team and not an app fills this route, and no 404 is declared, unlike in the operations
    // that name an app.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/teams/{team}/apps", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<std::vector<AppDto>>(op, Args().Path("team", team), cancellationToken);
}

Task<AppDto> AppsOperations::Apps_GetAppAsync(std::optional<std::string> app, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<AppDto>(op, Args().Path("app", app), cancellationToken);
}

Task<AppDto> AppsOperations::Apps_PutAppAsync(std::optional<std::string> app, std::optional<UpdateAppDto> request,
                                              std::stop_token cancellationToken) {
    // The app to change is chosen by the path, and the body carries only the UpdateAppDto. This
    // route also serves the read and the deletion, so the verb decides what happens.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "App request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<AppDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<> AppsOperations::Apps_DeleteAppAsync(std::optional<std::string> app, std::stop_token cancellationToken) {
    // NoContent(204) and the absence of an Accept entry belong together with Send<void> below:
    // success has no body to parse. Giving this method a result type would mean changing all
    // three.
    static constexpr auto op = Api::Operation(
        Api::Method::Delete, "/api/apps/{app}", Api::NoContent(204), Api::ErrorBody(400, "Validation error."),
        Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<void>(op, Args().Path("app", app), cancellationToken);
}

Task<AppDto> AppsOperations::Apps_PutAppTeamAsync(std::optional<std::string> app,
                                                  std::optional<TransferToTeamDto> request,
                                                  std::stop_token cancellationToken) {
    // The team is changed through its own sub-route and its own body type, so a general app update
    // and a transfer stay separate requests. With app "blog" the route is /api/apps/blog/team.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/team", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "App request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<AppDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

}  // namespace Zavuzod::Morlo
