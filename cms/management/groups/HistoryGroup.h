// The history group: the history events of an app or a team, optionally of one channel.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/HistoryContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Inherits the client core virtually, so a class that combines several groups holds one shared
// core instead of one per group. Each request has two overloads: a short one, and a virtual one
// that takes a stop token and does the work.
class HistoryOperations : public virtual ManagementClientCore {
public:
    Task<std::vector<HistoryEventDto>> History_GetAppHistoryAsync(std::optional<std::string> app,
                                                                  std::optional<std::string> channel) {
        // A default-constructed stop token has no stop state, so a call made this way cannot be
        // cancelled through it.
        return History_GetAppHistoryAsync(std::move(app), std::move(channel), std::stop_token{});
    }
    // Overriding this overload changes both ways of calling, since the short one forwards here by
    // virtual dispatch.
    virtual Task<std::vector<HistoryEventDto>> History_GetAppHistoryAsync(std::optional<std::string> app,
                                                                          std::optional<std::string> channel,
                                                                          std::stop_token cancellationToken);
    Task<std::vector<HistoryEventDto>> History_GetTeamHistoryAsync(std::optional<std::string> team,
                                                                   std::optional<std::string> channel) {
        return History_GetTeamHistoryAsync(std::move(team), std::move(channel), std::stop_token{});
    }
    virtual Task<std::vector<HistoryEventDto>> History_GetTeamHistoryAsync(std::optional<std::string> team,
                                                                           std::optional<std::string> channel,
                                                                           std::stop_token cancellationToken);

protected:
    // Protected, so the group can be created just as a base of another class.
    HistoryOperations() = default;
};

}  // namespace Zavuzod::Morlo
