// The event consumers operation group: the service's event consumers, listed, started, stopped and reset.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/EventConsumerContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

class EventConsumersOperations : public virtual ManagementClientCore {
public:
    virtual Task<EventConsumersDto> EventConsumers_GetEventConsumersAsync(std::stop_token cancellationToken = {});
    virtual Task<EventConsumerDto> EventConsumers_StartEventConsumerAsync(std::optional<std::string> consumerName,
                                                                          std::stop_token cancellationToken = {});
    virtual Task<EventConsumerDto> EventConsumers_StopEventConsumerAsync(std::optional<std::string> consumerName,
                                                                         std::stop_token cancellationToken = {});
    virtual Task<EventConsumerDto> EventConsumers_ResetEventConsumerAsync(std::optional<std::string> consumerName,
                                                                          std::stop_token cancellationToken = {});

protected:
    EventConsumersOperations() = default;
};

}  // namespace Zavuzod::Morlo
