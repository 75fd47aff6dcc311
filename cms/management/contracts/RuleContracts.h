// The contracts of the rules group: rules and their requests, the available actions, rule events and rule
// simulations, with their enums. Triggers and actions are the polymorphic families of PolymorphicFamilies.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/JsonConversion.h"
#include "cms/management/core/PolymorphicFamilies.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// A GUID, travelling as its hyphenated text ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower-case hex).
struct Guid {
    // Kept in the order of the text: the first byte is the first two hex digits. A default Guid
    // has sixteen zero bytes.
    std::array<std::uint8_t, 16> Bytes{};

    std::string ToString() const;
    // The hyphenated form, with or without braces, either case; nullopt for anything else.
    static std::optional<Guid> Parse(std::string_view text);
    // Compares the bytes, so texts that differ only in letter case or braces give equal values
    // once parsed.
    friend bool operator==(const Guid&, const Guid&) = default;
};

// Each member has a row in the EnumNames table further down; extend both together.
enum class RuleFieldEditor : int {
    Checkbox = 0,
    Dropdown = 1,
    Email = 2,
    Javascript = 3,
    Number = 4,
    Password = 5,
    Text = 6,
    TextArea = 7,
    Url = 8
};

// Flags: single bits, no member of value 0.
enum class SkipReason : int {
    // None is a bit of its own and not zero, so comparing with 0 doesn't test for it. A
    // value-initialized SkipReason is 0, which is no member at all.
    None = 1,
    ConditionDoesNotMatch = 2,
    ConditionPrecheckDoesNotMatch = 4,
    Disabled = 8,
    Failed = 16,
    FromRule = 32,
    NoAction = 64,
    NoTrigger = 128,
    TooOld = 256,
    WrongEvent = 512,
    WrongEventForTrigger = 1024
};

// The numbers don't line up with RuleJobResult: 2 is Failed here but Retry there, and Failed there
// is 3. Convert between the two by name, never by casting.
enum class RuleResult : int { Pending = 0, Success = 1, Failed = 2, Timeout = 3 };

// Adds Retry and Cancelled and lacks Timeout, so neither enum can be mapped fully onto the other.
enum class RuleJobResult : int { Pending = 0, Success = 1, Retry = 2, Failed = 3, Cancelled = 4 };

// A rule as the service returns it. Copying one copies the pointers to its trigger and action, not
// the objects behind them, so a change made through one copy shows in the other. Assign new
// objects to make the copies independent.
struct RuleDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> CreatedBy;
    std::optional<std::string> LastModifiedBy;
    DateTimeOffset Created{};
    DateTimeOffset LastModified{};
    std::int64_t Version = 0;
    bool IsEnabled = false;
    std::optional<std::string> Name;
    // Trigger and Action start with a base-class object, so a fresh RuleDto can be dereferenced
    // without a null check. The pointer type lets a derived trigger or action take its place
    // without being sliced.
    std::shared_ptr<RuleTriggerDto> Trigger = std::make_shared<RuleTriggerDto>();
    std::shared_ptr<RuleActionDto> Action = std::make_shared<RuleActionDto>();
    std::int64_t NumSucceeded = 0;
    std::int64_t NumFailed = 0;
    // Still part of the contract, so it must stay in Fields even though code that uses it gets a
    // deprecation warning.
    [[deprecated("Removed when migrated to new rule statistics.")]] std::optional<DateTimeOffset> LastExecuted;

    // The defaulted members and Fields below all touch LastExecuted. Defaulting them inside this
    // bracket keeps its deprecation warning away from the struct's own code, while uses elsewhere
    // still get it.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    RuleDto() = default;
    // All the special members are spelled out because declaring some suppresses others: a declared
    // copy constructor removes the implicit default constructor, and a declared destructor stops
    // the implicit moves, which would then quietly become copies.
    RuleDto(const RuleDto&) = default;
    // Moving leaves Trigger and Action null in the source, so don't dereference them there
    // afterwards.
    RuleDto(RuleDto&&) = default;
    RuleDto& operator=(const RuleDto&) = default;
    RuleDto& operator=(RuleDto&&) = default;
    ~RuleDto() override = default;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"id", &RuleDto::Id, Presence::Always},
                                         Field{"createdBy", &RuleDto::CreatedBy, Presence::Always},
                                         Field{"lastModifiedBy", &RuleDto::LastModifiedBy, Presence::Always},
                                         Field{"created", &RuleDto::Created, Presence::Always},
                                         Field{"lastModified", &RuleDto::LastModified, Presence::Always},
                                         Field{"version", &RuleDto::Version, Presence::Always},
                                         Field{"isEnabled", &RuleDto::IsEnabled, Presence::Always},
                                         Field{"name", &RuleDto::Name, Presence::Optional},
                                         Field{"trigger", &RuleDto::Trigger, Presence::Always},
                                         Field{"action", &RuleDto::Action, Presence::Always},
                                         Field{"numSucceeded", &RuleDto::NumSucceeded, Presence::Always},
                                         Field{"numFailed", &RuleDto::NumFailed, Presence::Always},
                                         Field{"lastExecuted", &RuleDto::LastExecuted, Presence::Optional}});
    }
    // Has to come after Fields, which names LastExecuted in its last entry.
    ZAVUZOD_ALLOW_DEPRECATED_END
};

// The rules of an app. The list and each rule in it are Resources, so resource fields appear on
// both levels.
struct RulesDto : Resource {
    std::vector<RuleDto> Items;
    // Null when no running rule is given. Nothing here ties the id to an entry of Items, so a
    // lookup may find no match.
    std::optional<std::string> RunningRuleId;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"items", &RulesDto::Items, Presence::Always},
                                         Field{"runningRuleId", &RulesDto::RunningRuleId, Presence::Optional}});
    }
};

// Both parts are marked Always, and both start with a base-class object. The caller replaces them
// with the concrete trigger and action of the new rule; the defaults only keep the pointers from
// being null.
struct CreateRuleDto {
    std::shared_ptr<RuleTriggerDto> Trigger = std::make_shared<RuleTriggerDto>();
    std::shared_ptr<RuleActionDto> Action = std::make_shared<RuleActionDto>();

    static constexpr auto Fields() {
        return std::tuple{Field{"trigger", &CreateRuleDto::Trigger, Presence::Always},
                          Field{"action", &CreateRuleDto::Action, Presence::Always}};
    }
};

// Every member starts as null and is marked Optional, so a request can name just what it changes.
// To switch a rule off, set IsEnabled to false and leave the other three null.
struct UpdateRuleDto {
    std::optional<std::string> Name;
    // No default object here, unlike in CreateRuleDto: an untouched update would otherwise carry
    // an empty trigger and action along with, say, a new name.
    std::shared_ptr<RuleTriggerDto> Trigger;
    std::shared_ptr<RuleActionDto> Action;
    // False is a value to send and null is the absence of one, so test has_value() and not the
    // bool itself.
    std::optional<bool> IsEnabled;

    static constexpr auto Fields() {
        return std::tuple{Field{"name", &UpdateRuleDto::Name, Presence::Optional},
                          Field{"trigger", &UpdateRuleDto::Trigger, Presence::Optional},
                          Field{"action", &UpdateRuleDto::Action, Presence::Optional},
                          Field{"isEnabled", &UpdateRuleDto::IsEnabled, Presence::Optional}};
    }
};

// Describes one input of a rule element: which editor to show, its labels and whether a value is
// required. It holds no value of its own.
struct RuleElementPropertyDto {
    RuleFieldEditor Editor = RuleFieldEditor::Checkbox;
    std::optional<std::string> Name;
    std::optional<std::string> Display;
    // Null means that no options were given, which differs from an empty list. Check for null
    // before iterating, also when Editor is Dropdown.
    std::optional<std::vector<std::string>> Options;
    std::optional<std::string> Description;
    bool IsFormattable = false;
    bool IsRequired = false;

    static constexpr auto Fields() {
        return std::tuple{Field{"editor", &RuleElementPropertyDto::Editor, Presence::Always},
                          Field{"name", &RuleElementPropertyDto::Name, Presence::Always},
                          Field{"display", &RuleElementPropertyDto::Display, Presence::Always},
                          Field{"options", &RuleElementPropertyDto::Options, Presence::Optional},
                          Field{"description", &RuleElementPropertyDto::Description, Presence::Optional},
                          Field{"isFormattable", &RuleElementPropertyDto::IsFormattable, Presence::Always},
                          Field{"isRequired", &RuleElementPropertyDto::IsRequired, Presence::Always}};
    }
};

// The read list below carries these as values of an OrderedMap, so an element's key is found in
// the map and not in this struct. Keep the key beside the element when taking one out.
struct RuleElementDto {
    std::optional<std::string> Description;
    std::optional<std::string> Display;
    std::optional<std::string> Title;
    std::optional<std::string> IconColor;
    std::optional<std::string> IconImage;
    std::optional<std::string> ReadMore;
    std::vector<RuleElementPropertyDto> Properties;

    static constexpr auto Fields() {
        return std::tuple{Field{"description", &RuleElementDto::Description, Presence::Always},
                          Field{"display", &RuleElementDto::Display, Presence::Always},
                          Field{"title", &RuleElementDto::Title, Presence::Optional},
                          Field{"iconColor", &RuleElementDto::IconColor, Presence::Optional},
                          Field{"iconImage", &RuleElementDto::IconImage, Presence::Optional},
                          Field{"readMore", &RuleElementDto::ReadMore, Presence::Optional},
                          Field{"properties", &RuleElementDto::Properties, Presence::Always}};
    }
};

// One event of a rule, with its call count and two separate outcomes.
struct RuleEventDto : Resource {
    std::optional<std::string> Id;
    DateTimeOffset Created{};
    std::optional<std::string> Description;
    std::optional<std::string> EventName;
    std::optional<std::string> LastDump;
    int NumCalls = 0;
    // Null when no further attempt is given, so test it before comparing it with the current time.
    std::optional<DateTimeOffset> NextAttempt;
    // Result and JobResult are independent fields with different enums, and both start as Pending.
    // Reading only one of them can miss a state that just the other has, such as Timeout here or
    // Retry and Cancelled in JobResult.
    RuleResult Result = RuleResult::Pending;
    RuleJobResult JobResult = RuleJobResult::Pending;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"id", &RuleEventDto::Id, Presence::Always},
                                         Field{"created", &RuleEventDto::Created, Presence::Always},
                                         Field{"description", &RuleEventDto::Description, Presence::Always},
                                         Field{"eventName", &RuleEventDto::EventName, Presence::Always},
                                         Field{"lastDump", &RuleEventDto::LastDump, Presence::Optional},
                                         Field{"numCalls", &RuleEventDto::NumCalls, Presence::Always},
                                         Field{"nextAttempt", &RuleEventDto::NextAttempt, Presence::Optional},
                                         Field{"result", &RuleEventDto::Result, Presence::Always},
                                         Field{"jobResult", &RuleEventDto::JobResult, Presence::Always}});
    }
};

struct RuleEventsDto : Resource {
    // A number of its own, not derived from Items, so use Items.size() to walk the list and Total
    // only as the reported count.
    std::int64_t Total = 0;
    std::vector<RuleEventDto> Items;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"total", &RuleEventsDto::Total, Presence::Always},
                                                             Field{"items", &RuleEventsDto::Items, Presence::Always}});
    }
};

// The outcome of trying a rule against one event. Unlike RuleEventDto it isn't a Resource, so its
// Fields has no base part.
struct SimulatedRuleEventDto {
    // A real Guid, where the ids of rules and rule events are plain strings. Malformed text here
    // makes the read fail, while a string id would take it unchanged.
    Guid EventId{};
    std::optional<std::string> UniqueId;
    std::optional<std::string> EventName;
    Json Event;
    // Two layers of absence: the optional itself can be empty, or it can hold a Json that is null.
    // Event has only the second.
    std::optional<Json> EnrichedEvent;
    std::optional<std::string> ActionName;
    std::optional<std::string> ActionData;
    std::optional<std::string> Error;
    // A list, so several reasons can be given for one event. Look through all the entries, and
    // don't take a non-empty list for a skipped event, since None is a member that can appear in
    // it.
    std::vector<SkipReason> SkipReasons;

    static constexpr auto Fields() {
        return std::tuple{Field{"eventId", &SimulatedRuleEventDto::EventId, Presence::Always},
                          Field{"uniqueId", &SimulatedRuleEventDto::UniqueId, Presence::Always},
                          Field{"eventName", &SimulatedRuleEventDto::EventName, Presence::Always},
                          Field{"event", &SimulatedRuleEventDto::Event, Presence::Always},
                          Field{"enrichedEvent", &SimulatedRuleEventDto::EnrichedEvent, Presence::Optional},
                          Field{"actionName", &SimulatedRuleEventDto::ActionName, Presence::Optional},
                          Field{"actionData", &SimulatedRuleEventDto::ActionData, Presence::Optional},
                          Field{"error", &SimulatedRuleEventDto::Error, Presence::Optional},
                          Field{"skipReasons", &SimulatedRuleEventDto::SkipReasons, Presence::Always}};
    }
};

// Wraps the simulated events as a Resource, although the entries themselves are not.
struct SimulatedRuleEventsDto : Resource {
    std::int64_t Total = 0;
    std::vector<SimulatedRuleEventDto> Items;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"total", &SimulatedRuleEventsDto::Total, Presence::Always},
                                         Field{"items", &SimulatedRuleEventsDto::Items, Presence::Always}});
    }
};

}  // namespace Zavuzod::Morlo

// Guid has no Fields function and travels as a single string, so it needs this codec of its own.
// It must be declared before anything instantiates the codec of SimulatedRuleEventDto, which
// contains a Guid.
template <>
struct Platform::Contracts::Codec<Zavuzod::Morlo::Guid> {
    // The result is the bare 36-character form, so a GUID read in braces or upper case is written
    // back without them and in lower case.
    static Json Write(const Zavuzod::Morlo::Guid& value) { return value.ToString(); }
    // A template over the value type, so the same checks serve any reader whose values offer
    // kind() and GetString().
    template <class V>
    static void Read(const V& value, Zavuzod::Morlo::Guid& out) {
        // The kind is checked before GetString is called, so a number or null is reported as the
        // wrong kind and not as a bad GUID.
        if (value.kind() != Detail::Kind::String) Detail::FailKind("a GUID string", value);
        const auto parsed = Zavuzod::Morlo::Guid::Parse(value.GetString());
        // The dereference below relies on Fail not returning. Since out is assigned last, a failed
        // read leaves the caller's value as it was.
        if (!parsed) Detail::Fail("Not a GUID.");
        out = *parsed;
    }
};

// The strings are the contract and the enum names only mirror them; changing a string changes what
// is read and written.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::RuleFieldEditor> {
    using E = Zavuzod::Morlo::RuleFieldEditor;
    static constexpr std::array<std::pair<E, std::string_view>, 9> values{{{E::Checkbox, "Checkbox"},
                                                                           {E::Dropdown, "Dropdown"},
                                                                           {E::Email, "Email"},
                                                                           {E::Javascript, "Javascript"},
                                                                           {E::Number, "Number"},
                                                                           {E::Password, "Password"},
                                                                           {E::Text, "Text"},
                                                                           {E::TextArea, "TextArea"},
                                                                           {E::Url, "Url"}}};
};

// Has rows for the single bits only. A combination such as Disabled with TooOld, 8 + 256 = 264,
// has no row.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::SkipReason> {
    using E = Zavuzod::Morlo::SkipReason;
    // The size counts rows, not bits or the highest value: eleven members run from 1 to 1024. With
    // 12 and no new row, the last pair would hold value 0, which is no SkipReason.
    static constexpr std::array<std::pair<E, std::string_view>, 11> values{
        {{E::None, "None"},
         {E::ConditionDoesNotMatch, "ConditionDoesNotMatch"},
         {E::ConditionPrecheckDoesNotMatch, "ConditionPrecheckDoesNotMatch"},
         {E::Disabled, "Disabled"},
         {E::Failed, "Failed"},
         {E::FromRule, "FromRule"},
         {E::NoAction, "NoAction"},
         {E::NoTrigger, "NoTrigger"},
         {E::TooOld, "TooOld"},
         {E::WrongEvent, "WrongEvent"},
         {E::WrongEventForTrigger, "WrongEventForTrigger"}}};
};

template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::RuleResult> {
    using E = Zavuzod::Morlo::RuleResult;
    static constexpr std::array<std::pair<E, std::string_view>, 4> values{
        {{E::Pending, "Pending"}, {E::Success, "Success"}, {E::Failed, "Failed"}, {E::Timeout, "Timeout"}}};
};

// Kept apart from the RuleResult table although Pending, Success and Failed are spelled alike,
// because the same text stands for different numbers in the two enums.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::RuleJobResult> {
    using E = Zavuzod::Morlo::RuleJobResult;
    static constexpr std::array<std::pair<E, std::string_view>, 5> values{{{E::Pending, "Pending"},
                                                                           {E::Success, "Success"},
                                                                           {E::Retry, "Retry"},
                                                                           {E::Failed, "Failed"},
                                                                           {E::Cancelled, "Cancelled"}}};
};

// The codecs of the results and request bodies above, instantiated once in RuleContracts.cpp.
#define ZAVUZOD_RULE_READ_CONTRACTS(X)                            \
    X(Zavuzod::Morlo::OrderedMap<Zavuzod::Morlo::RuleElementDto>) \
    X(Zavuzod::Morlo::RulesDto)                                   \
    X(Zavuzod::Morlo::RuleDto)                                    \
    X(Zavuzod::Morlo::SimulatedRuleEventsDto)                     \
    X(Zavuzod::Morlo::RuleEventsDto)
// The trigger and action types aren't listed, since they travel inside these two requests.
#define ZAVUZOD_RULE_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::CreateRuleDto)    \
    X(Zavuzod::Morlo::UpdateRuleDto)
ZAVUZOD_RULE_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_RULE_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
