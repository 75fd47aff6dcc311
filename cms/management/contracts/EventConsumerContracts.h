// The contracts of the event consumers group: the service's event consumers and the state of each.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Describes the JSON shape of one event consumer and of the list that holds them. Both types
// extend Resource and append their own fields to its field tuple, so the inherited fields come
// first. Name is marked Always although its member can be empty, while Error and Position are
// marked Optional.
struct EventConsumerDto : Resource {
    bool IsStopped = false;
    bool IsResetting = false;
    int Count = 0;
    std::optional<std::string> Name;
    std::optional<std::string> Error;
    std::optional<std::string> Position;  // opaque

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"isStopped", &EventConsumerDto::IsStopped, Presence::Always},
                                         Field{"isResetting", &EventConsumerDto::IsResetting, Presence::Always},
                                         Field{"count", &EventConsumerDto::Count, Presence::Always},
                                         Field{"name", &EventConsumerDto::Name, Presence::Always},
                                         Field{"error", &EventConsumerDto::Error, Presence::Optional},
                                         Field{"position", &EventConsumerDto::Position, Presence::Optional}});
    }
};

struct EventConsumersDto : Resource {
    std::vector<EventConsumerDto> Items;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"items", &EventConsumersDto::Items, Presence::Always}});
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in ServiceCodecs.cpp.
#define ZAVUZOD_EVENT_CONSUMER_READ_CONTRACTS(X) \
    X(Zavuzod::Morlo::EventConsumersDto)         \
    X(Zavuzod::Morlo::EventConsumerDto)
// The entry type is listed beside the list type, so it has a codec as a result in its own right as
// well as inside Items. The names are fully qualified because the macro expands outside the
// namespace.
ZAVUZOD_EVENT_CONSUMER_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
