// The contracts of the app roles group: the roles of an app and the requests that add a role and replace a
// role's permissions and properties. Permission strings and properties pass through uninterpreted.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

struct RoleDto : Resource {
    std::optional<std::string> Name;
    int NumClients = 0;
    int NumContributors = 0;
    bool IsDefaultRole = false;
    std::vector<std::string> Permissions;
    OrderedMap<Json> Properties;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"name", &RoleDto::Name, Presence::Always},
                                         Field{"numClients", &RoleDto::NumClients, Presence::Always},
                                         Field{"numContributors", &RoleDto::NumContributors, Presence::Always},
                                         Field{"isDefaultRole", &RoleDto::IsDefaultRole, Presence::Always},
                                         Field{"permissions", &RoleDto::Permissions, Presence::Always},
                                         Field{"properties", &RoleDto::Properties, Presence::Always}});
    }
};

struct RolesDto : Resource {
    std::vector<RoleDto> Items;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"items", &RolesDto::Items, Presence::Always}});
    }
};

struct AddRoleDto {
    std::optional<std::string> Name;

    static constexpr auto Fields() { return std::tuple{Field{"name", &AddRoleDto::Name, Presence::Always}}; }
};

// `Permissions` starts empty but may be set to null, which the write refuses.
struct UpdateRoleDto {
    std::optional<std::vector<std::string>> Permissions = std::vector<std::string>{};
    std::optional<OrderedMap<Json>> Properties;

    static constexpr auto Fields() {
        return std::tuple{Field{"permissions", &UpdateRoleDto::Permissions, Presence::Always},
                          Field{"properties", &UpdateRoleDto::Properties, Presence::NotNullIfPresent}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in AppCodecs.cpp.
#define ZAVUZOD_ROLE_READ_CONTRACTS(X) X(Zavuzod::Morlo::RolesDto)
#define ZAVUZOD_ROLE_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::AddRoleDto)       \
    X(Zavuzod::Morlo::UpdateRoleDto)
ZAVUZOD_ROLE_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_ROLE_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
