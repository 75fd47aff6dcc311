// The rules operation group: rules, their runs and simulations, rule events and event types.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/RuleContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// Groups the rule requests on a virtually inherited core, so a client built from several groups
// still has one core. The requests come in pairs: a short overload without a stop token, and a
// virtual one that takes the token last and sends the request. A derived class should override the
// virtual one; doing so hides the short overload on the derived type unless a using-declaration
// brings it back.
class RulesOperations : public virtual ManagementClientCore {
public:
    // The empty token has no stop state, so whoever needs to cancel a request has to call the
    // overload below with a token from a std::stop_source.
    Task<OrderedMap<RuleElementDto>> Rules_GetActionsAsync() { return Rules_GetActionsAsync(std::stop_token{}); }
    virtual Task<OrderedMap<RuleElementDto>> Rules_GetActionsAsync(std::stop_token cancellationToken);
    // The argument count picks the overload: with the app alone this one is chosen, and adding a
    // stop token selects the virtual one.
    Task<RulesDto> Rules_GetRulesAsync(std::optional<std::string> app) {
        return Rules_GetRulesAsync(std::move(app), std::stop_token{});
    }
    virtual Task<RulesDto> Rules_GetRulesAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    Task<RuleDto> Rules_PostRuleAsync(std::optional<std::string> app, std::optional<CreateRuleDto> request) {
        // Each parameter is a by-value copy owned by this call and used once, so it can be moved
        // on. The caller's own objects stay as they were unless the caller moved them in.
        return Rules_PostRuleAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<RuleDto> Rules_PostRuleAsync(std::optional<std::string> app, std::optional<CreateRuleDto> request,
                                              std::stop_token cancellationToken);
    // Works on the app's run and therefore has no rule id, unlike the similarly named
    // Rules_DeleteRuleAsync, which deletes a rule.
    Task<> Rules_DeleteRuleRunAsync(std::optional<std::string> app) {
        return Rules_DeleteRuleRunAsync(std::move(app), std::stop_token{});
    }
    virtual Task<> Rules_DeleteRuleRunAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    // Takes an UpdateRuleDto, whereas creating and simulating take a CreateRuleDto, so the two
    // request types cannot be swapped by accident.
    Task<RuleDto> Rules_PutRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                     std::optional<UpdateRuleDto> request) {
        return Rules_PutRuleAsync(std::move(app), std::move(id), std::move(request), std::stop_token{});
    }
    virtual Task<RuleDto> Rules_PutRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                             std::optional<UpdateRuleDto> request, std::stop_token cancellationToken);
    Task<> Rules_DeleteRuleAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Rules_DeleteRuleAsync(std::move(app), std::move(id), std::stop_token{});
    }
    // Yields no value, so a caller that still needs the rule's data has to read it before
    // deleting.
    virtual Task<> Rules_DeleteRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                         std::stop_token cancellationToken);
    Task<RuleDto> Rules_EnableRuleAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Rules_EnableRuleAsync(std::move(app), std::move(id), std::stop_token{});
    }
    // Yields the rule, as Rules_DisableRuleAsync does, so a caller can refresh its copy from the
    // result.
    virtual Task<RuleDto> Rules_EnableRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                std::stop_token cancellationToken);
    Task<RuleDto> Rules_DisableRuleAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Rules_DisableRuleAsync(std::move(app), std::move(id), std::stop_token{});
    }
    virtual Task<RuleDto> Rules_DisableRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                 std::stop_token cancellationToken);
    // Differs from Rules_PutRuleRunAsync in its route and in having no snapshot option.
    Task<> Rules_TriggerRuleAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Rules_TriggerRuleAsync(std::move(app), std::move(id), std::stop_token{});
    }
    virtual Task<> Rules_TriggerRuleAsync(std::optional<std::string> app, std::optional<std::string> id,
                                          std::stop_token cancellationToken);
    Task<> Rules_PutRuleRunAsync(std::optional<std::string> app, std::optional<std::string> id,
                                 std::optional<bool> fromSnapshots) {
        // Moving an optional bool is just a copy; it is written this way to match the other
        // arguments.
        return Rules_PutRuleRunAsync(std::move(app), std::move(id), std::move(fromSnapshots), std::stop_token{});
    }
    // The token must stay the last parameter, after the optional flag, for the short overload's
    // forwarding call to match.
    virtual Task<> Rules_PutRuleRunAsync(std::optional<std::string> app, std::optional<std::string> id,
                                         std::optional<bool> fromSnapshots, std::stop_token cancellationToken);
    // Plural events of one rule: id is the rule's. The singular Rules_DeleteEventAsync takes an
    // event's id instead.
    Task<> Rules_DeleteRuleEventsAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Rules_DeleteRuleEventsAsync(std::move(app), std::move(id), std::stop_token{});
    }
    virtual Task<> Rules_DeleteRuleEventsAsync(std::optional<std::string> app, std::optional<std::string> id,
                                               std::stop_token cancellationToken);
    // The POST and GET simulations carry different names because they take different inputs: a
    // rule description here, and the id of a rule in Rules_SimulateGETAsync.
    Task<SimulatedRuleEventsDto> Rules_SimulatePOSTAsync(std::optional<std::string> app,
                                                         std::optional<CreateRuleDto> request) {
        return Rules_SimulatePOSTAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<SimulatedRuleEventsDto> Rules_SimulatePOSTAsync(std::optional<std::string> app,
                                                                 std::optional<CreateRuleDto> request,
                                                                 std::stop_token cancellationToken);
    Task<SimulatedRuleEventsDto> Rules_SimulateGETAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Rules_SimulateGETAsync(std::move(app), std::move(id), std::stop_token{});
    }
    virtual Task<SimulatedRuleEventsDto> Rules_SimulateGETAsync(std::optional<std::string> app,
                                                                std::optional<std::string> id,
                                                                std::stop_token cancellationToken);
    // All four values must be written out, since no parameter has a default; pass std::nullopt for
    // those that are not wanted.
    Task<RuleEventsDto> Rules_GetEventsAsync(std::optional<std::string> app, std::optional<std::string> ruleId,
                                             std::optional<int> skip, std::optional<int> take) {
        return Rules_GetEventsAsync(std::move(app), std::move(ruleId), std::move(skip), std::move(take),
                                    std::stop_token{});
    }
    // skip and take are both optional ints side by side, so the compiler accepts them in the wrong
    // order; skip comes first.
    virtual Task<RuleEventsDto> Rules_GetEventsAsync(std::optional<std::string> app, std::optional<std::string> ruleId,
                                                     std::optional<int> skip, std::optional<int> take,
                                                     std::stop_token cancellationToken);
    Task<> Rules_DeleteEventsAsync(std::optional<std::string> app) {
        return Rules_DeleteEventsAsync(std::move(app), std::stop_token{});
    }
    virtual Task<> Rules_DeleteEventsAsync(std::optional<std::string> app, std::stop_token cancellationToken);
    Task<> Rules_PutEventAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Rules_PutEventAsync(std::move(app), std::move(id), std::stop_token{});
    }
    // The id belongs to a rule event, as it does for Rules_DeleteEventAsync.
    virtual Task<> Rules_PutEventAsync(std::optional<std::string> app, std::optional<std::string> id,
                                       std::stop_token cancellationToken);
    Task<> Rules_DeleteEventAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Rules_DeleteEventAsync(std::move(app), std::move(id), std::stop_token{});
    }
    virtual Task<> Rules_DeleteEventAsync(std::optional<std::string> app, std::optional<std::string> id,
                                          std::stop_token cancellationToken);
    // Has no app parameter, because the event types are read from a route outside the apps.
    Task<std::vector<std::string>> Rules_GetEventTypesAsync() { return Rules_GetEventTypesAsync(std::stop_token{}); }
    virtual Task<std::vector<std::string>> Rules_GetEventTypesAsync(std::stop_token cancellationToken);
    Task<Json> Rules_GetEventSchemaAsync(std::optional<std::string> type) {
        return Rules_GetEventSchemaAsync(std::move(type), std::stop_token{});
    }
    virtual Task<Json> Rules_GetEventSchemaAsync(std::optional<std::string> type, std::stop_token cancellationToken);

protected:
    // Protected, so code outside cannot create the group on its own. When a client derives from
    // it, the most derived class constructs the shared virtual core.
    RulesOperations() = default;
};

}  // namespace Zavuzod::Morlo
