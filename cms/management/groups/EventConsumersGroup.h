// The event consumers operation group: the service's event consumers, listed, started, stopped and reset.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/EventConsumerContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

// Lists the event consumers and starts, stops or resets one of them by name. Each operation has a
// short overload that adds an empty stop token and forwards to the virtual overload, so an
// override of the latter serves both. The class keeps no state of its own and relies on the core
// it inherits virtually.
class EventConsumersOperations : public virtual ManagementClientCore {
public:
    Task<EventConsumersDto> EventConsumers_GetEventConsumersAsync() {
        return EventConsumers_GetEventConsumersAsync(std::stop_token{});
    }
    virtual Task<EventConsumersDto> EventConsumers_GetEventConsumersAsync(std::stop_token cancellationToken);
    // Start, stop and reset have identical signatures, so calling the wrong one compiles. The name
    // is optional by type, and the compiler accepts std::nullopt.
    Task<EventConsumerDto> EventConsumers_StartEventConsumerAsync(std::optional<std::string> consumerName) {
        return EventConsumers_StartEventConsumerAsync(std::move(consumerName), std::stop_token{});
    }
    virtual Task<EventConsumerDto> EventConsumers_StartEventConsumerAsync(std::optional<std::string> consumerName,
                                                                          std::stop_token cancellationToken);
    Task<EventConsumerDto> EventConsumers_StopEventConsumerAsync(std::optional<std::string> consumerName) {
        return EventConsumers_StopEventConsumerAsync(std::move(consumerName), std::stop_token{});
    }
    virtual Task<EventConsumerDto> EventConsumers_StopEventConsumerAsync(std::optional<std::string> consumerName,
                                                                         std::stop_token cancellationToken);
    Task<EventConsumerDto> EventConsumers_ResetEventConsumerAsync(std::optional<std::string> consumerName) {
        return EventConsumers_ResetEventConsumerAsync(std::move(consumerName), std::stop_token{});
    }
    // Overriding this hides the one-argument form in the derived class unless a using-declaration
    // brings it back.
    virtual Task<EventConsumerDto> EventConsumers_ResetEventConsumerAsync(std::optional<std::string> consumerName,
                                                                          std::stop_token cancellationToken);

protected:
    // Protected, so the group serves only as a base class.
    EventConsumersOperations() = default;
};

}  // namespace Zavuzod::Morlo
