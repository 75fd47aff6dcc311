// The app clients operation group: list, create, change and delete an app's API clients.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "cms/management/contracts/ClientContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// The groups share one ManagementClientCore through virtual inheritance, and the most derived
// class is the one that initialises it. Each operation comes as a short overload and a virtual one
// that takes a stop token.
class AppClientsOperations : public virtual ManagementClientCore {
public:
    // The short form hands over an empty stop token, so a call made this way cannot be cancelled
    // through it.
    Task<ClientsDto> AppClients_GetClientsAsync(std::optional<std::string> app) {
        return AppClients_GetClientsAsync(std::move(app), std::stop_token{});
    }
    virtual Task<ClientsDto> AppClients_GetClientsAsync(std::optional<std::string> app,
                                                        std::stop_token cancellationToken);
    Task<ClientsDto> AppClients_PostClientAsync(std::optional<std::string> app,
                                                std::optional<CreateClientDto> request) {
        // The parameters are taken by value and moved on, which spares a second copy of the
        // request.
        return AppClients_PostClientAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<ClientsDto> AppClients_PostClientAsync(std::optional<std::string> app,
                                                        std::optional<CreateClientDto> request,
                                                        std::stop_token cancellationToken);
    Task<ClientsDto> AppClients_PutClientAsync(std::optional<std::string> app, std::optional<std::string> id,
                                               std::optional<UpdateClientDto> request) {
        return AppClients_PutClientAsync(std::move(app), std::move(id), std::move(request), std::stop_token{});
    }
    // A derived class that overrides this overload hides the three-argument form by name lookup,
    // unless it brings it back with a using declaration.
    virtual Task<ClientsDto> AppClients_PutClientAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                       std::optional<UpdateClientDto> request,
                                                       std::stop_token cancellationToken);
    Task<ClientsDto> AppClients_DeleteClientAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return AppClients_DeleteClientAsync(std::move(app), std::move(id), std::stop_token{});
    }
    // The id selects the client inside the given app, so both values are needed to form the path.
    virtual Task<ClientsDto> AppClients_DeleteClientAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                          std::stop_token cancellationToken);

protected:
    AppClientsOperations() = default;
};

}  // namespace Zavuzod::Morlo
