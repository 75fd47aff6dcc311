// The three polymorphic contract families of the management client and their registries: each base names its
// discriminator and its subtypes by key, in the declared order. The members of the bases and subtypes belong to
// the contract groups that use them; each adds its rows to the Fields() tables here.
#pragma once

#include <string_view>
#include <tuple>

#include "cms/management/core/JsonConversion.h"

namespace Zavuzod::Morlo {

// Base of the field family, whose subtypes are registered in the Family specialization below. A
// new subtype needs both a struct here and an entry there: without the entry the registry has no
// key that leads to it.
struct FieldPropertiesDto {
    // Lets a subtype be deleted through a base pointer. It also means that neither the base nor
    // its subtypes are aggregates, so they cannot be filled with designated initializers.
    virtual ~FieldPropertiesDto() = default;
    // The base's own table, empty here. A row added to it reaches each subtype of the family,
    // because they all build on this call.
    static constexpr auto Fields() { return std::tuple{}; }
};
struct ArrayFieldPropertiesDto : FieldPropertiesDto {
    // Hides the base's function rather than overriding it: the table is chosen by the static type,
    // so a call through FieldPropertiesDto gives the base's rows even for an array object.
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct AssetsFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct BooleanFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
// Differs from the next type by one letter, as do the keys "Component" and "Components"; they are
// separate entries, so swapping them would still compile.
struct ComponentFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct ComponentsFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct DateTimeFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct GeolocationFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
// Rows of its own are to be joined to the base's with std::tuple_cat; returning only the new ones
// would drop whatever the base declares.
struct JsonFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct NumberFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct ReferencesFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct StringFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct TagsFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
// Keyed "UI" in capitals; keys are compared with regard to case, so "Ui" would read as the plain
// base.
struct UIFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};

// Base of the trigger family, unrelated by inheritance to the field and action families, so a row
// added here touches triggers alone.
struct RuleTriggerDto {
    // Declaring the destructor suppresses the base's implicit moves: moving a subtype moves its
    // own members but copies those of the base.
    virtual ~RuleTriggerDto() = default;
    static constexpr auto Fields() { return std::tuple{}; }
};
struct AssetChangedRuleTriggerDto : RuleTriggerDto {
    static constexpr auto Fields() { return RuleTriggerDto::Fields(); }
};
// Shares the key "Comment" with CommentRuleActionDto without a clash, since each family has its
// own registry.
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

// Base of the action family, the largest of the three. The structs follow the order of the
// registry below, which makes a forgotten entry easy to spot.
struct RuleActionDto {
    virtual ~RuleActionDto() = default;
    // An empty std::tuple is a valid table, so a subtype without rows needs no special case when
    // tables are joined.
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
// Keyed "Email", distinct from "ZavuzodEmail" further down; the whole key must match, not a part
// of it.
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
// Stands between Slack and Tweet here and in the registry, so the list is not alphabetical;
// sorting it would change the declared order.
struct ZavuzodEmailRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct TweetRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
struct TypesenseRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};
// A static constexpr function, so the table can be read at compile time without creating an
// action.
struct WebhookRuleActionDto : RuleActionDto {
    static constexpr auto Fields() { return RuleActionDto::Fields(); }
};

}  // namespace Zavuzod::Morlo

// Stands outside Zavuzod::Morlo because a specialization must be declared in a namespace that
// encloses its template. It must also be seen before anything uses the family, which is why it
// shares the header with the types.
template <>
struct Platform::Contracts::Family<Zavuzod::Morlo::FieldPropertiesDto> {
    // The JSON key that carries the subtype, used instead of the default "discriminator":
    // {"fieldType":"Number"} selects NumberFieldPropertiesDto.
    static constexpr std::string_view discriminator = "fieldType";
    // Written as the key of a plain base. No subtype has this key, so reading it back gives the
    // base again.
    static constexpr std::string_view baseName = "FieldPropertiesDto";
    // Each key is the type's name without "FieldPropertiesDto". The keys are wire values: renaming
    // a struct must leave its string alone, or stored and received JSON would no longer match it.
    static constexpr auto subtypes = std::tuple{
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ArrayFieldPropertiesDto>{"Array"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::AssetsFieldPropertiesDto>{"Assets"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::BooleanFieldPropertiesDto>{"Boolean"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ComponentFieldPropertiesDto>{"Component"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ComponentsFieldPropertiesDto>{"Components"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::DateTimeFieldPropertiesDto>{"DateTime"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::GeolocationFieldPropertiesDto>{"Geolocation"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::JsonFieldPropertiesDto>{"Json"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::NumberFieldPropertiesDto>{"Number"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ReferencesFieldPropertiesDto>{"References"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::StringFieldPropertiesDto>{"String"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::TagsFieldPropertiesDto>{"Tags"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::UIFieldPropertiesDto>{"UI"}};
};

// The same three members as in the field family, under the same names, so generic code can treat
// the families alike.
template <>
struct Platform::Contracts::Family<Zavuzod::Morlo::RuleTriggerDto> {
    // Belongs to the trigger object itself: {"triggerType":"Manual"} selects ManualRuleTriggerDto,
    // while a "fieldType" key there selects nothing.
    static constexpr std::string_view discriminator = "triggerType";
    static constexpr std::string_view baseName = "RuleTriggerDto";
    // The tuple's type is deduced from its entries, so adding or moving one changes that type. As
    // a static constexpr member it is implicitly inline, and the header can be included in many
    // sources.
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
    // Keeps actions apart from triggers where keys coincide: {"actionType":"Comment"} gives
    // CommentRuleActionDto, {"triggerType":"Comment"} gives CommentRuleTriggerDto.
    static constexpr std::string_view discriminator = "actionType";
    // Must stay different from each key below, or a plain base would come back as that subtype.
    static constexpr std::string_view baseName = "RuleActionDto";
    // Type and key are paired by hand, and the compiler does not compare them: a wrong string
    // compiles and shows only in the JSON. Spelling counts too, as in "SignalR" or "OpenSearch".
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
