// The contracts of the teams group: a team, and the requests that create and rename one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Describes a team as the service returns it and the two requests that name one. The reply puts
// the rows of Resource before its own six, and of those six `roleName` alone may be missing. Type
// lists at the end feed the extern macros here and the instantiating macros in ServiceCodecs.cpp.
struct TeamDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> Name;
    std::int64_t Version = 0;
    DateTimeOffset Created{};
    DateTimeOffset LastModified{};
    std::optional<std::string> RoleName;

    static constexpr auto Fields() {
        return std::tuple_cat(
            Resource::Fields(),
            std::tuple{Field{"id", &TeamDto::Id, Presence::Always}, Field{"name", &TeamDto::Name, Presence::Always},
                       Field{"version", &TeamDto::Version, Presence::Always},
                       Field{"created", &TeamDto::Created, Presence::Always},
                       Field{"lastModified", &TeamDto::LastModified, Presence::Always},
                       Field{"roleName", &TeamDto::RoleName, Presence::Optional}});
    }
};

struct CreateTeamDto {
    std::optional<std::string> Name;

    static constexpr auto Fields() { return std::tuple{Field{"name", &CreateTeamDto::Name, Presence::Always}}; }
};

// Has the same shape as CreateTeamDto but stays a separate type, so passing one request where the
// other is expected does not compile.
struct UpdateTeamDto {
    std::optional<std::string> Name;

    static constexpr auto Fields() { return std::tuple{Field{"name", &UpdateTeamDto::Name, Presence::Always}}; }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in ServiceCodecs.cpp.
#define ZAVUZOD_TEAM_READ_CONTRACTS(X)      \
    X(std::vector<Zavuzod::Morlo::TeamDto>) \
    X(Zavuzod::Morlo::TeamDto)
// The requests have a write codec and no read codec, while TeamDto is read both alone and as a
// bare vector.
#define ZAVUZOD_TEAM_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::CreateTeamDto)    \
    X(Zavuzod::Morlo::UpdateTeamDto)
ZAVUZOD_TEAM_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_TEAM_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
