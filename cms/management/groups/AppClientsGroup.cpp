/*
 * Maps the four operations on an app's API clients to HTTP calls. Each method pairs a compile-time
 * description of the call, with its verb, path template and expected responses, with the arguments
 * that fill it, and returns the Task that Send gives. The four results share the type ClientsDto,
 * so a change is answered with the same contract as a listing.
 */
#include "cms/management/groups/AppClientsGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<ClientsDto> AppClientsOperations::AppClients_GetClientsAsync(std::optional<std::string> app,
                                                                  std::stop_token cancellationToken) {
    // The description depends on no argument, so one constant serves every call. The variable
    // parts go into Args.
    static constexpr auto op =
        Api::Operation(Api::Method::Get, "/api/apps/{app}/clients", Api::Accept("application/json"), Api::Ok(200),
                       Api::Plain(404, "App not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<ClientsDto>(op, Args().Path("app", app), cancellationToken);
}

Task<ClientsDto> AppClientsOperations::AppClients_PostClientAsync(std::optional<std::string> app,
                                                                  std::optional<CreateClientDto> request,
                                                                  std::stop_token cancellationToken) {
    // Success is declared as 201 here, while the other three operations in this group declare 200.
    static constexpr auto op =
        Api::Operation(Api::Method::Post, "/api/apps/{app}/clients", Api::Accept("application/json"), Api::Ok(201),
                       Api::ErrorBody(400, "Client request not valid."), Api::Plain(404, "App not found."),
                       Api::ErrorBody(500, "Operation failed."));
    return Send<ClientsDto>(op, Args().Path("app", app).Json("request", request), cancellationToken);
}

Task<ClientsDto> AppClientsOperations::AppClients_PutClientAsync(std::optional<std::string> app,
                                                                 std::optional<std::string> id,
                                                                 std::optional<UpdateClientDto> request,
                                                                 std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/apps/{app}/clients/{id}", Api::Accept("application/json"), Api::Ok(200),
                       Api::ErrorBody(400, "Client request not valid."), Api::Plain(404, "Client or app not found."),
                       Api::ErrorBody(500, "Operation failed."));
    // Both placeholders of the template get a Path entry, and the body is added separately through
    // Json. Changing a placeholder's name in op means changing the matching key here.
    return Send<ClientsDto>(op, Args().Path("app", app).Path("id", id).Json("request", request), cancellationToken);
}

Task<ClientsDto> AppClientsOperations::AppClients_DeleteClientAsync(std::optional<std::string> app,
                                                                    std::optional<std::string> id,
                                                                    std::stop_token cancellationToken) {
    // The 404 entry covers a missing client as well as a missing app, so the status alone does not
    // tell the caller which of the two was absent.
    static constexpr auto op =
        Api::Operation(Api::Method::Delete, "/api/apps/{app}/clients/{id}", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Client or app not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<ClientsDto>(op, Args().Path("app", app).Path("id", id), cancellationToken);
}

}  // namespace Zavuzod::Morlo
