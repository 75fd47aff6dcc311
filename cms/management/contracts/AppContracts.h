// The contracts of the apps group: one app as the CMS returns it, and the requests that create an app, change
// its label and description, and move it into a team.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/JsonConversion.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// A read-only contract: it appears in the read list at the end and not in the write list. A member
// has a JSON name only through its row in Fields(), so a new member needs both.
struct AppDto : Resource {
    // Optional in C++ although its row says Always, so test it before dereferencing.
    std::optional<std::string> Id;
    std::optional<std::string> Name;  // pattern ^[a-z0-9]+(\-[a-z0-9]+)*$, not checked by the client
    std::optional<std::string> Label;
    std::optional<std::string> Description;
    std::int64_t Version = 0;
    DateTimeOffset Created{};
    DateTimeOffset LastModified{};
    std::optional<std::string> TeamId;
    std::vector<std::string> Permissions;
    [[deprecated("Use 'roleProperties' field now.")]] bool CanAccessApi = false;
    bool CanAccessContent = false;
    std::optional<std::string> RoleName;
    OrderedMap<Json> RoleProperties;

    // The special members and Fields() touch the deprecated CanAccessApi, so they are spelled out
    // inside this pair of macros; implicit ones would be generated outside it.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    AppDto() = default;
    AppDto(const AppDto&) = default;
    // Declaring the copy operations or the destructor suppresses implicit moves, so without these
    // lines a move of an app would quietly copy its strings and lists.
    AppDto(AppDto&&) = default;
    AppDto& operator=(const AppDto&) = default;
    AppDto& operator=(AppDto&&) = default;
    ~AppDto() override = default;

    static constexpr auto Fields() {
        // Joins the rows of the base to the app's own; without this the inherited members would
        // have no JSON names.
        return std::tuple_cat(
            Resource::Fields(),
            std::tuple{Field{"id", &AppDto::Id, Presence::Always}, Field{"name", &AppDto::Name, Presence::Always},
                       Field{"label", &AppDto::Label, Presence::Optional},
                       Field{"description", &AppDto::Description, Presence::Optional},
                       Field{"version", &AppDto::Version, Presence::Always},
                       Field{"created", &AppDto::Created, Presence::Always},
                       Field{"lastModified", &AppDto::LastModified, Presence::Always},
                       Field{"teamId", &AppDto::TeamId, Presence::Optional},
                       Field{"permissions", &AppDto::Permissions, Presence::Always},
                       Field{"canAccessApi", &AppDto::CanAccessApi, Presence::Always},
                       Field{"canAccessContent", &AppDto::CanAccessContent, Presence::Always},
                       Field{"roleName", &AppDto::RoleName, Presence::Optional},
                       Field{"roleProperties", &AppDto::RoleProperties, Presence::Always}});
    }
    ZAVUZOD_ALLOW_DEPRECATED_END
};

// Name must be set before sending, since its row is Always; Template may stay unset.
struct CreateAppDto {
    std::optional<std::string> Name;  // pattern ^[a-z0-9]+(\-[a-z0-9]+)*$, not checked by the client
    std::optional<std::string> Template;

    static constexpr auto Fields() {
        return std::tuple{Field{"name", &CreateAppDto::Name, Presence::Always},
                          Field{"template", &CreateAppDto::Template, Presence::Optional}};
    }
};

// Both members start unset, and both rows allow that.
struct UpdateAppDto {
    std::optional<std::string> Label;
    std::optional<std::string> Description;

    static constexpr auto Fields() {
        return std::tuple{Field{"label", &UpdateAppDto::Label, Presence::Optional},
                          Field{"description", &UpdateAppDto::Description, Presence::Optional}};
    }
};

struct TransferToTeamDto {
    std::optional<std::string> TeamId;

    static constexpr auto Fields() {
        return std::tuple{Field{"teamId", &TransferToTeamDto::TeamId, Presence::Optional}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in AppCodecs.cpp.
#define ZAVUZOD_APP_READ_CONTRACTS(X) \
    X(Zavuzod::Morlo::AppDto)         \
    X(std::vector<Zavuzod::Morlo::AppDto>)
// Names are fully qualified because the list expands outside the namespace. A type with a comma
// outside parentheses would be split into two macro arguments.
#define ZAVUZOD_APP_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::CreateAppDto)    \
    X(Zavuzod::Morlo::UpdateAppDto)    \
    X(Zavuzod::Morlo::TransferToTeamDto)
// Expands to one ZAVUZOD_EXTERN_READ per listed type, here AppDto and the vector of it. A type
// added to a list needs its instantiation in AppCodecs.cpp to link.
ZAVUZOD_APP_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_APP_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
