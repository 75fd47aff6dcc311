// The contracts of the history and search groups: history events of an app or a team, and typed search results.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// One entry of the event list. It doesn't derive from Resource, unlike SearchResultDto below, so
// it carries no resource fields.
struct HistoryEventDto {
    std::optional<std::string> Message;
    std::optional<std::string> EventType;
    std::optional<std::string> Actor;
    std::optional<std::string> EventId;
    DateTimeOffset Created{};
    std::int64_t Version = 0;

    // Pairs each JSON key with a pointer to its member. A member added to the struct has no key
    // until it gets an entry here too.
    static constexpr auto Fields() {
        return std::tuple{Field{"message", &HistoryEventDto::Message, Presence::Always},
                          Field{"eventType", &HistoryEventDto::EventType, Presence::Always},
                          Field{"actor", &HistoryEventDto::Actor, Presence::Always},
                          Field{"eventId", &HistoryEventDto::EventId, Presence::Always},
                          Field{"created", &HistoryEventDto::Created, Presence::Always},
                          Field{"version", &HistoryEventDto::Version, Presence::Always}};
    }
};

enum class SearchResultType : int { Asset = 0, Content = 1, Dashboard = 2, Setting = 3, Rule = 4, Schema = 5 };

struct SearchResultDto : Resource {
    std::optional<std::string> Name;
    // Starts as Asset because that is value 0, so an unfilled result looks the same as a real
    // asset hit.
    SearchResultType Type = SearchResultType::Asset;
    std::optional<std::string> Label;

    // This function hides the one inherited from Resource, so the base fields are joined in
    // explicitly; without the tuple_cat they would drop out of the contract.
    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"name", &SearchResultDto::Name, Presence::Always},
                                         Field{"type", &SearchResultDto::Type, Presence::Always},
                                         Field{"label", &SearchResultDto::Label, Presence::Optional}});
    }
};

}  // namespace Zavuzod::Morlo

// A new SearchResultType member needs a row here as well. The specialization has to be declared
// before anything instantiates a codec that uses it, so it stays above the extern lines at the
// end.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::SearchResultType> {
    using T = Zavuzod::Morlo::SearchResultType;
    // The size is written by hand. Raising it to 7 without adding a row still compiles and leaves
    // a last pair of value 0 (Asset) with an empty name.
    static constexpr std::array<std::pair<T, std::string_view>, 6> values{{{T::Asset, "Asset"},
                                                                           {T::Content, "Content"},
                                                                           {T::Dashboard, "Dashboard"},
                                                                           {T::Setting, "Setting"},
                                                                           {T::Rule, "Rule"},
                                                                           {T::Schema, "Schema"}}};
};

// The codecs of the results and request bodies above, instantiated once in ServiceCodecs.cpp.
#define ZAVUZOD_HISTORY_READ_CONTRACTS(X)           \
    X(std::vector<Zavuzod::Morlo::HistoryEventDto>) \
    X(std::vector<Zavuzod::Morlo::SearchResultDto>)
// Only a read list exists because this group has results but no request bodies.
ZAVUZOD_HISTORY_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
