// The contracts of the user groups: accounts as the administration and the users' own operations see them, the
// account requests, the API root's links and the profile answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

struct UserDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> Email;
    std::optional<std::string> DisplayName;
    bool IsLocked = false;
    std::vector<std::string> Permissions;

    static constexpr auto Fields() {
        return std::tuple_cat(
            Resource::Fields(),
            std::tuple{Field{"id", &UserDto::Id, Presence::Always}, Field{"email", &UserDto::Email, Presence::Always},
                       Field{"displayName", &UserDto::DisplayName, Presence::Always},
                       Field{"isLocked", &UserDto::IsLocked, Presence::Always},
                       Field{"permissions", &UserDto::Permissions, Presence::Always}});
    }
};

// One page of accounts; `Total` counts the whole search.
struct UsersDto : Resource {
    std::int64_t Total = 0;
    std::vector<UserDto> Items;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"total", &UsersDto::Total, Presence::Always},
                                                             Field{"items", &UsersDto::Items, Presence::Always}});
    }
};

// The password is a credential: it travels in the request body only and is never printed.
struct CreateUserDto {
    std::optional<std::string> Email;
    std::optional<std::string> DisplayName;
    std::optional<std::string> Password;
    std::vector<std::string> Permissions;

    static constexpr auto Fields() {
        return std::tuple{Field{"email", &CreateUserDto::Email, Presence::Always},
                          Field{"displayName", &CreateUserDto::DisplayName, Presence::Always},
                          Field{"password", &CreateUserDto::Password, Presence::Always},
                          Field{"permissions", &CreateUserDto::Permissions, Presence::Always}};
    }
};

// As CreateUserDto, but a null password keeps the current one and is left out.
struct UpdateUserDto {
    std::optional<std::string> Email;
    std::optional<std::string> DisplayName;
    std::optional<std::string> Password;
    std::vector<std::string> Permissions;

    static constexpr auto Fields() {
        return std::tuple{Field{"email", &UpdateUserDto::Email, Presence::Always},
                          Field{"displayName", &UpdateUserDto::DisplayName, Presence::Always},
                          Field{"password", &UpdateUserDto::Password, Presence::Optional},
                          Field{"permissions", &UpdateUserDto::Permissions, Presence::Always}};
    }
};

// The API root: only its links.
struct ResourcesDto : Resource {
    static constexpr auto Fields() { return Resource::Fields(); }
};

struct UpdateProfileDto {
    std::optional<OrderedMap<std::string>> Answers;

    static constexpr auto Fields() {
        return std::tuple{Field{"answers", &UpdateProfileDto::Answers, Presence::Optional}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in ServiceCodecs.cpp.
#define ZAVUZOD_USER_READ_CONTRACTS(X) \
    X(Zavuzod::Morlo::UsersDto)        \
    X(Zavuzod::Morlo::UserDto)         \
    X(Zavuzod::Morlo::ResourcesDto)    \
    X(std::vector<Zavuzod::Morlo::UserDto>)
#define ZAVUZOD_USER_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::CreateUserDto)    \
    X(Zavuzod::Morlo::UpdateUserDto)    \
    X(Zavuzod::Morlo::UpdateProfileDto)
ZAVUZOD_USER_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_USER_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
