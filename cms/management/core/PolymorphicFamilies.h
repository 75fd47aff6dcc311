// The polymorphic contract families of the management client and their registries: each base names its
// discriminator and its subtypes by key, in the declared order. The members of the bases and subtypes belong to
// the contract groups that use them; each adds its rows to the Fields() tables here. The field-properties family
// is declared, registry and all, with the field-definition contracts that give it its members.
#pragma once

#include <string_view>
#include <tuple>

#include "cms/management/contracts/FieldContracts.h"
#include "cms/management/core/JsonConversion.h"

namespace Zavuzod::Morlo {

struct RuleTriggerDto {
    virtual ~RuleTriggerDto() = default;
    static constexpr auto Fields() { return std::tuple{}; }
};
struct AssetChangedRuleTriggerDto : RuleTriggerDto {
    static constexpr auto Fields() { return RuleTriggerDto::Fields(); }
};
struct CommentRuleTriggerDto : RuleTriggerDto {
    static constexpr auto Fields() { return RuleTriggerDto::Fields(); }
};
struct ContentChangedRuleTriggerDto : RuleTriggerDto {
    static constexpr auto Fields() { return RuleTriggerDto::Fields(); }
};
struct ManualRuleTriggerDto : RuleTriggerDto {
    static constexpr auto Fields() { return RuleTriggerDto::Fields(); }
};
struct SchemaChangedRuleTriggerDto : RuleTriggerDto {
    static constexpr auto Fields() { return RuleTriggerDto::Fields(); }
};
struct UsageRuleTriggerDto : RuleTriggerDto {
    static constexpr auto Fields() { return RuleTriggerDto::Fields(); }
};

struct RuleActionDto {
    virtual ~RuleActionDto() = default;
    static constexpr auto Fields() { return std::tuple{}; }
};
struct AlgoliaRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct AzureQueueRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct CommentRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct CreateContentRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct DiscourseRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct ElasticSearchRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct EmailRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct FastlyRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct MediumRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct NotificationRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct OpenSearchRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct PrerenderRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct ScriptRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct SignalRRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct SlackRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct ZavuzodEmailRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct TweetRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct TypesenseRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct WebhookRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};

}  // namespace Zavuzod::Morlo

template <>
struct Platform::Contracts::Family<Zavuzod::Morlo::RuleTriggerDto> {
    static constexpr std::string_view discriminator = "triggerType";
    static constexpr std::string_view baseName = "RuleTriggerDto";
    static constexpr auto subtypes = std::tuple{
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::AssetChangedRuleTriggerDto>{"AssetChanged"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::CommentRuleTriggerDto>{"Comment"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ContentChangedRuleTriggerDto>{"ContentChanged"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ManualRuleTriggerDto>{"Manual"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::SchemaChangedRuleTriggerDto>{"SchemaChanged"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::UsageRuleTriggerDto>{"Usage"}};
};

template <>
struct Platform::Contracts::Family<Zavuzod::Morlo::RuleActionDto> {
    static constexpr std::string_view discriminator = "actionType";
    static constexpr std::string_view baseName = "RuleActionDto";
    static constexpr auto subtypes = std::tuple{
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::AlgoliaRuleActionDto>{"Algolia"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::AzureQueueRuleActionDto>{"AzureQueue"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::CommentRuleActionDto>{"Comment"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::CreateContentRuleActionDto>{"CreateContent"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::DiscourseRuleActionDto>{"Discourse"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ElasticSearchRuleActionDto>{"ElasticSearch"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::EmailRuleActionDto>{"Email"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::FastlyRuleActionDto>{"Fastly"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::MediumRuleActionDto>{"Medium"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::NotificationRuleActionDto>{"Notification"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::OpenSearchRuleActionDto>{"OpenSearch"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::PrerenderRuleActionDto>{"Prerender"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ScriptRuleActionDto>{"Script"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::SignalRRuleActionDto>{"SignalR"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::SlackRuleActionDto>{"Slack"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ZavuzodEmailRuleActionDto>{"ZavuzodEmail"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::TweetRuleActionDto>{"Tweet"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::TypesenseRuleActionDto>{"Typesense"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::WebhookRuleActionDto>{"Webhook"}};
};
