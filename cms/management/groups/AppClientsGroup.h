// The app clients operation group: list, create, change and delete an app's API clients.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "cms/management/contracts/ClientContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class AppClientsOperations : public virtual ManagementClientCore {
public:
    virtual Task<ClientsDto> AppClients_GetClientsAsync(std::optional<std::string> app,
                                                        std::stop_token cancellationToken = {});
    virtual Task<ClientsDto> AppClients_PostClientAsync(std::optional<std::string> app,
                                                        std::optional<CreateClientDto> request,
                                                        std::stop_token cancellationToken = {});
    virtual Task<ClientsDto> AppClients_PutClientAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                       std::optional<UpdateClientDto> request,
                                                       std::stop_token cancellationToken = {});
    virtual Task<ClientsDto> AppClients_DeleteClientAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                          std::stop_token cancellationToken = {});

protected:
    AppClientsOperations() = default;
};

}  // namespace Zavuzod::Morlo
