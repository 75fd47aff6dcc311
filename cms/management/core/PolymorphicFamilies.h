// The polymorphic contract families of the management client and their registries: each base names its
// discriminator and its subtypes by key, in the declared order. The members of the bases and subtypes belong to
// the contract groups that use them; each adds its rows to the Fields() tables here. The field-properties family
// is declared, registry and all, with the field-definition contracts that give it its members.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cms/management/contracts/FieldContracts.h"
#include "cms/management/core/JsonConversion.h"

namespace Zavuzod::Morlo {

struct RuleTriggerDto {
    virtual ~RuleTriggerDto() = default;
    static constexpr auto Fields() { return std::tuple{}; }
};

using Platform::Contracts::Field;
using Platform::Contracts::Presence;

// An element of the schema lists of the content trigger; not a trigger itself.
struct SchemaCondition {
    std::optional<std::string> SchemaId;
    std::optional<std::string> Condition;

    static constexpr auto Fields() {
        return std::tuple{Field{"schemaId", &SchemaCondition::SchemaId, Presence::Always},
                          Field{"condition", &SchemaCondition::Condition, Presence::Optional}};
    }
};

struct AssetChangedRuleTriggerDto : RuleTriggerDto {
    std::optional<std::string> Condition;

    static constexpr auto Fields() {
        return std::tuple_cat(
            RuleTriggerDto::Fields(),
            std::tuple{Field{"condition", &AssetChangedRuleTriggerDto::Condition, Presence::Optional}});
    }
};
struct CommentRuleTriggerDto : RuleTriggerDto {
    std::optional<std::string> Condition;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleTriggerDto::Fields(),
                              std::tuple{Field{"condition", &CommentRuleTriggerDto::Condition, Presence::Optional}});
    }
};
struct ContentChangedRuleTriggerDto : RuleTriggerDto {
    std::optional<std::vector<SchemaCondition>> Schemas;
    std::optional<std::vector<SchemaCondition>> ReferencedSchemas;
    bool HandleAll = false;

    static constexpr auto Fields() {
        return std::tuple_cat(
            RuleTriggerDto::Fields(),
            std::tuple{Field{"schemas", &ContentChangedRuleTriggerDto::Schemas, Presence::Optional},
                       Field{"referencedSchemas", &ContentChangedRuleTriggerDto::ReferencedSchemas, Presence::Optional},
                       Field{"handleAll", &ContentChangedRuleTriggerDto::HandleAll, Presence::Always}});
    }
};
struct ManualRuleTriggerDto : RuleTriggerDto {
    static constexpr auto Fields() { return RuleTriggerDto::Fields(); }
};
struct SchemaChangedRuleTriggerDto : RuleTriggerDto {
    std::optional<std::string> Condition;

    static constexpr auto Fields() {
        return std::tuple_cat(
            RuleTriggerDto::Fields(),
            std::tuple{Field{"condition", &SchemaChangedRuleTriggerDto::Condition, Presence::Optional}});
    }
};
struct UsageRuleTriggerDto : RuleTriggerDto {
    int Limit = 0;
    std::optional<int> NumDays;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleTriggerDto::Fields(),
                              std::tuple{Field{"limit", &UsageRuleTriggerDto::Limit, Presence::Always},
                                         Field{"numDays", &UsageRuleTriggerDto::NumDays, Presence::Optional}});
    }
};

struct RuleActionDto {
    virtual ~RuleActionDto() = default;
    static constexpr auto Fields() { return std::tuple{}; }
};

// How a SignalR action sends.
enum class ActionTypeEnum : int { Broadcast = 0, User = 1, Group = 2 };
// The HTTP method of a webhook call.
enum class WebhookMethod : int { POST = 0, PUT = 1, GET = 2, DELETE = 3, PATCH = 4 };

struct AlgoliaRuleActionDto : RuleActionDto {
    std::optional<std::string> AppId;
    std::optional<std::string> ApiKey;
    std::optional<std::string> IndexName;
    std::optional<std::string> Document;
    std::optional<std::string> Delete;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"appId", &AlgoliaRuleActionDto::AppId, Presence::Always},
                                         Field{"apiKey", &AlgoliaRuleActionDto::ApiKey, Presence::Always},
                                         Field{"indexName", &AlgoliaRuleActionDto::IndexName, Presence::Always},
                                         Field{"document", &AlgoliaRuleActionDto::Document, Presence::Optional},
                                         Field{"delete", &AlgoliaRuleActionDto::Delete, Presence::Optional}});
    }
};
struct AzureQueueRuleActionDto : RuleActionDto {
    std::optional<std::string> ConnectionString;
    std::optional<std::string> Queue;
    std::optional<std::string> Payload;

    static constexpr auto Fields() {
        return std::tuple_cat(
            RuleActionDto::Fields(),
            std::tuple{Field{"connectionString", &AzureQueueRuleActionDto::ConnectionString, Presence::Always},
                       Field{"queue", &AzureQueueRuleActionDto::Queue, Presence::Always},
                       Field{"payload", &AzureQueueRuleActionDto::Payload, Presence::Optional}});
    }
};
struct CommentRuleActionDto : RuleActionDto {
    std::optional<std::string> Text;
    std::optional<std::string> Client;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"text", &CommentRuleActionDto::Text, Presence::Always},
                                         Field{"client", &CommentRuleActionDto::Client, Presence::Optional}});
    }
};
struct CreateContentRuleActionDto : RuleActionDto {
    std::optional<std::string> Data;
    std::optional<std::string> Schema;
    std::optional<std::string> Client;
    bool Publish = false;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"data", &CreateContentRuleActionDto::Data, Presence::Always},
                                         Field{"schema", &CreateContentRuleActionDto::Schema, Presence::Always},
                                         Field{"client", &CreateContentRuleActionDto::Client, Presence::Always},
                                         Field{"publish", &CreateContentRuleActionDto::Publish, Presence::Always}});
    }
};
struct DiscourseRuleActionDto : RuleActionDto {
    std::optional<std::string> Url;
    std::optional<std::string> ApiKey;
    std::optional<std::string> ApiUsername;
    std::optional<std::string> Text;
    std::optional<std::string> Title;
    std::optional<int> Topic;
    std::optional<int> Category;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"url", &DiscourseRuleActionDto::Url, Presence::Always},
                                         Field{"apiKey", &DiscourseRuleActionDto::ApiKey, Presence::Always},
                                         Field{"apiUsername", &DiscourseRuleActionDto::ApiUsername, Presence::Always},
                                         Field{"text", &DiscourseRuleActionDto::Text, Presence::Always},
                                         Field{"title", &DiscourseRuleActionDto::Title, Presence::Optional},
                                         Field{"topic", &DiscourseRuleActionDto::Topic, Presence::Optional},
                                         Field{"category", &DiscourseRuleActionDto::Category, Presence::Optional}});
    }
};
struct ElasticSearchRuleActionDto : RuleActionDto {
    std::optional<std::string> Host;
    std::optional<std::string> IndexName;
    std::optional<std::string> Username;
    std::optional<std::string> Password;
    std::optional<std::string> Document;
    std::optional<std::string> Delete;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"host", &ElasticSearchRuleActionDto::Host, Presence::Always},
                                         Field{"indexName", &ElasticSearchRuleActionDto::IndexName, Presence::Always},
                                         Field{"username", &ElasticSearchRuleActionDto::Username, Presence::Optional},
                                         Field{"password", &ElasticSearchRuleActionDto::Password, Presence::Optional},
                                         Field{"document", &ElasticSearchRuleActionDto::Document, Presence::Optional},
                                         Field{"delete", &ElasticSearchRuleActionDto::Delete, Presence::Optional}});
    }
};
struct EmailRuleActionDto : RuleActionDto {
    std::optional<std::string> ServerHost;
    int ServerPort = 0;
    std::optional<std::string> ServerUsername;
    std::optional<std::string> ServerPassword;
    std::optional<std::string> MessageFrom;
    std::optional<std::string> MessageTo;
    std::optional<std::string> MessageSubject;
    std::optional<std::string> MessageBody;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"serverHost", &EmailRuleActionDto::ServerHost, Presence::Always},
                                         Field{"serverPort", &EmailRuleActionDto::ServerPort, Presence::Always},
                                         Field{"serverUsername", &EmailRuleActionDto::ServerUsername, Presence::Always},
                                         Field{"serverPassword", &EmailRuleActionDto::ServerPassword, Presence::Always},
                                         Field{"messageFrom", &EmailRuleActionDto::MessageFrom, Presence::Always},
                                         Field{"messageTo", &EmailRuleActionDto::MessageTo, Presence::Always},
                                         Field{"messageSubject", &EmailRuleActionDto::MessageSubject, Presence::Always},
                                         Field{"messageBody", &EmailRuleActionDto::MessageBody, Presence::Always}});
    }
};
struct FastlyRuleActionDto : RuleActionDto {
    std::optional<std::string> ApiKey;
    std::optional<std::string> ServiceId;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"apiKey", &FastlyRuleActionDto::ApiKey, Presence::Always},
                                         Field{"serviceId", &FastlyRuleActionDto::ServiceId, Presence::Always}});
    }
};
struct MediumRuleActionDto : RuleActionDto {
    std::optional<std::string> AccessToken;
    std::optional<std::string> Title;
    std::optional<std::string> Content;
    std::optional<std::string> CanonicalUrl;
    std::optional<std::string> Tags;
    std::optional<std::string> PublicationId;
    bool IsHtml = false;

    static constexpr auto Fields() {
        return std::tuple_cat(
            RuleActionDto::Fields(),
            std::tuple{Field{"accessToken", &MediumRuleActionDto::AccessToken, Presence::Always},
                       Field{"title", &MediumRuleActionDto::Title, Presence::Always},
                       Field{"content", &MediumRuleActionDto::Content, Presence::Always},
                       Field{"canonicalUrl", &MediumRuleActionDto::CanonicalUrl, Presence::Optional},
                       Field{"tags", &MediumRuleActionDto::Tags, Presence::Optional},
                       Field{"publicationId", &MediumRuleActionDto::PublicationId, Presence::Optional},
                       Field{"isHtml", &MediumRuleActionDto::IsHtml, Presence::Always}});
    }
};
struct NotificationRuleActionDto : RuleActionDto {
    std::optional<std::string> User;
    std::optional<std::string> Text;
    std::optional<std::string> Url;
    std::optional<std::string> Client;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"user", &NotificationRuleActionDto::User, Presence::Always},
                                         Field{"text", &NotificationRuleActionDto::Text, Presence::Always},
                                         Field{"url", &NotificationRuleActionDto::Url, Presence::Optional},
                                         Field{"client", &NotificationRuleActionDto::Client, Presence::Optional}});
    }
};
struct OpenSearchRuleActionDto : RuleActionDto {
    std::optional<std::string> Host;
    std::optional<std::string> IndexName;
    std::optional<std::string> Username;
    std::optional<std::string> Password;
    std::optional<std::string> Document;
    std::optional<std::string> Delete;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"host", &OpenSearchRuleActionDto::Host, Presence::Always},
                                         Field{"indexName", &OpenSearchRuleActionDto::IndexName, Presence::Always},
                                         Field{"username", &OpenSearchRuleActionDto::Username, Presence::Optional},
                                         Field{"password", &OpenSearchRuleActionDto::Password, Presence::Optional},
                                         Field{"document", &OpenSearchRuleActionDto::Document, Presence::Optional},
                                         Field{"delete", &OpenSearchRuleActionDto::Delete, Presence::Optional}});
    }
};
struct PrerenderRuleActionDto : RuleActionDto {
    std::optional<std::string> Token;
    std::optional<std::string> Url;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"token", &PrerenderRuleActionDto::Token, Presence::Always},
                                         Field{"url", &PrerenderRuleActionDto::Url, Presence::Always}});
    }
};
struct ScriptRuleActionDto : RuleActionDto {
    std::optional<std::string> Script;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"script", &ScriptRuleActionDto::Script, Presence::Always}});
    }
};
struct SignalRRuleActionDto : RuleActionDto {
    std::optional<std::string> ConnectionString;
    std::optional<std::string> HubName;
    ActionTypeEnum Action = ActionTypeEnum::Broadcast;
    std::optional<std::string> MethodName;
    std::optional<std::string> Target;
    std::optional<std::string> Payload;

    static constexpr auto Fields() {
        return std::tuple_cat(
            RuleActionDto::Fields(),
            std::tuple{Field{"connectionString", &SignalRRuleActionDto::ConnectionString, Presence::Always},
                       Field{"hubName", &SignalRRuleActionDto::HubName, Presence::Always},
                       Field{"action", &SignalRRuleActionDto::Action, Presence::Always},
                       Field{"methodName", &SignalRRuleActionDto::MethodName, Presence::Optional},
                       Field{"target", &SignalRRuleActionDto::Target, Presence::Optional},
                       Field{"payload", &SignalRRuleActionDto::Payload, Presence::Optional}});
    }
};
struct SlackRuleActionDto : RuleActionDto {
    std::optional<std::string> WebhookUrl;
    std::optional<std::string> Text;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"webhookUrl", &SlackRuleActionDto::WebhookUrl, Presence::Always},
                                         Field{"text", &SlackRuleActionDto::Text, Presence::Always}});
    }
};
struct ZavuzodEmailRuleActionDto : RuleActionDto {
    std::optional<std::string> MessageTo;
    std::optional<std::string> MessageSubject;
    std::optional<std::string> MessageBody;

    static constexpr auto Fields() {
        return std::tuple_cat(
            RuleActionDto::Fields(),
            std::tuple{Field{"messageTo", &ZavuzodEmailRuleActionDto::MessageTo, Presence::Always},
                       Field{"messageSubject", &ZavuzodEmailRuleActionDto::MessageSubject, Presence::Always},
                       Field{"messageBody", &ZavuzodEmailRuleActionDto::MessageBody, Presence::Always}});
    }
};
struct TweetRuleActionDto : RuleActionDto {
    std::optional<std::string> AccessToken;
    std::optional<std::string> AccessSecret;
    std::optional<std::string> Text;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"accessToken", &TweetRuleActionDto::AccessToken, Presence::Always},
                                         Field{"accessSecret", &TweetRuleActionDto::AccessSecret, Presence::Always},
                                         Field{"text", &TweetRuleActionDto::Text, Presence::Always}});
    }
};
struct TypesenseRuleActionDto : RuleActionDto {
    std::optional<std::string> Host;
    std::optional<std::string> IndexName;
    std::optional<std::string> ApiKey;
    std::optional<std::string> Document;
    std::optional<std::string> Delete;

    static constexpr auto Fields() {
        return std::tuple_cat(RuleActionDto::Fields(),
                              std::tuple{Field{"host", &TypesenseRuleActionDto::Host, Presence::Always},
                                         Field{"indexName", &TypesenseRuleActionDto::IndexName, Presence::Always},
                                         Field{"apiKey", &TypesenseRuleActionDto::ApiKey, Presence::Always},
                                         Field{"document", &TypesenseRuleActionDto::Document, Presence::Optional},
                                         Field{"delete", &TypesenseRuleActionDto::Delete, Presence::Optional}});
    }
};
struct WebhookRuleActionDto : RuleActionDto {
    std::optional<std::string> Url;
    WebhookMethod Method = WebhookMethod::POST;
    std::optional<std::string> Payload;
    std::optional<std::string> PayloadType;
    std::optional<std::string> Headers;
    std::optional<std::string> SharedSecret;

    static constexpr auto Fields() {
        return std::tuple_cat(
            RuleActionDto::Fields(),
            std::tuple{Field{"url", &WebhookRuleActionDto::Url, Presence::Always},
                       Field{"method", &WebhookRuleActionDto::Method, Presence::Always},
                       Field{"payload", &WebhookRuleActionDto::Payload, Presence::Optional},
                       Field{"payloadType", &WebhookRuleActionDto::PayloadType, Presence::Optional},
                       Field{"headers", &WebhookRuleActionDto::Headers, Presence::Optional},
                       Field{"sharedSecret", &WebhookRuleActionDto::SharedSecret, Presence::Optional}});
    }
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

template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::ActionTypeEnum> {
    static constexpr std::array<std::pair<Zavuzod::Morlo::ActionTypeEnum, std::string_view>, 3> values{
        {{Zavuzod::Morlo::ActionTypeEnum::Broadcast, "Broadcast"},
         {Zavuzod::Morlo::ActionTypeEnum::User, "User"},
         {Zavuzod::Morlo::ActionTypeEnum::Group, "Group"}}};
};

template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::WebhookMethod> {
    static constexpr std::array<std::pair<Zavuzod::Morlo::WebhookMethod, std::string_view>, 5> values{
        {{Zavuzod::Morlo::WebhookMethod::POST, "POST"},
         {Zavuzod::Morlo::WebhookMethod::PUT, "PUT"},
         {Zavuzod::Morlo::WebhookMethod::GET, "GET"},
         {Zavuzod::Morlo::WebhookMethod::DELETE, "DELETE"},
         {Zavuzod::Morlo::WebhookMethod::PATCH, "PATCH"}}};
};
