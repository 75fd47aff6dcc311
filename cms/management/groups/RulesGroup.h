// The rules operation group: rules, their runs and simulations, rule events and event types.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/contracts/RuleContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

class RulesOperations : public virtual ManagementClientCore {
public:
    virtual Task<OrderedMap<RuleElementDto>> Rules_GetActionsAsync(std::stop_token cancellationToken = {});
    virtual Task<RulesDto> Rules_GetRulesAsync(std::optional<std::string> app, std::stop_token cancellationToken = {});
    virtual Task<RuleDto> Rules_PostRuleAsync(std::optional<std::string> app, std::optional<CreateRuleDto> request,
                                              std::stop_token cancellationToken = {});
    virtual Task<> Rules_DeleteRuleRunAsync(std::optional<std::string> app, std::stop_token cancellationToken = {});
    virtual Task<RuleDto> Rules_PutRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                             std::optional<UpdateRuleDto> request,
                                             std::stop_token cancellationToken = {});
    virtual Task<> Rules_DeleteRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                         std::stop_token cancellationToken = {});
    virtual Task<RuleDto> Rules_EnableRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                std::stop_token cancellationToken = {});
    virtual Task<RuleDto> Rules_DisableRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                 std::stop_token cancellationToken = {});
    virtual Task<> Rules_TriggerRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                          std::stop_token cancellationToken = {});
    virtual Task<> Rules_PutRuleRunAsync(std::optional<std::string> app, std::optional<std::string> id,
                                         std::optional<bool> fromSnapshots, std::stop_token cancellationToken = {});
    virtual Task<> Rules_DeleteRuleEventsAsync(std::optional<std::string> app, std::optional<std::string> id,
                                               std::stop_token cancellationToken = {});
    virtual Task<SimulatedRuleEventsDto> Rules_SimulatePOSTAsync(std::optional<std::string> app,
                                                                 std::optional<CreateRuleDto> request,
                                                                 std::stop_token cancellationToken = {});
    virtual Task<SimulatedRuleEventsDto> Rules_SimulateGETAsync(std::optional<std::string> app,
                                                                std::optional<std::string> id,
                                                                std::stop_token cancellationToken = {});
    virtual Task<RuleEventsDto> Rules_GetEventsAsync(std::optional<std::string> app, std::optional<std::string> ruleId,
                                                     std::optional<int> skip, std::optional<int> take,
                                                     std::stop_token cancellationToken = {});
    virtual Task<> Rules_DeleteEventsAsync(std::optional<std::string> app, std::stop_token cancellationToken = {});
    virtual Task<> Rules_PutEventAsync(std::optional<std::string> app, std::optional<std::string> id,
                                       std::stop_token cancellationToken = {});
    virtual Task<> Rules_DeleteEventAsync(std::optional<std::string> app, std::optional<std::string> id,
                                          std::stop_token cancellationToken = {});
    virtual Task<std::vector<std::string>> Rules_GetEventTypesAsync(std::stop_token cancellationToken = {});
    virtual Task<Json> Rules_GetEventSchemaAsync(std::optional<std::string> type,
                                                 std::stop_token cancellationToken = {});

protected:
    RulesOperations() = default;
};

}  // namespace Zavuzod::Morlo
