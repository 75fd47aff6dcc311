// The contracts of the app clients group: the API clients of an app and the requests that create and change
// one. `ClientDto::Secret` is a credential: nothing in the library prints, logs or puts it in an error text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

struct ClientDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> Secret;
    std::optional<std::string> Name;
    std::optional<std::string> Role;
    std::int64_t ApiCallsLimit = 0;
    std::int64_t ApiTrafficLimit = 0;
    bool AllowAnonymous = false;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"id", &ClientDto::Id, Presence::Always},
                                         Field{"secret", &ClientDto::Secret, Presence::Always},
                                         Field{"name", &ClientDto::Name, Presence::Always},
                                         Field{"role", &ClientDto::Role, Presence::Optional},
                                         Field{"apiCallsLimit", &ClientDto::ApiCallsLimit, Presence::Always},
                                         Field{"apiTrafficLimit", &ClientDto::ApiTrafficLimit, Presence::Always},
                                         Field{"allowAnonymous", &ClientDto::AllowAnonymous, Presence::Always}});
    }
};

struct ClientsDto : Resource {
    std::vector<ClientDto> Items;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"items", &ClientsDto::Items, Presence::Always}});
    }
};

struct CreateClientDto {
    std::optional<std::string> Id;  // pattern ^[a-z0-9]+(\-[a-z0-9]+)*$, not checked by the client

    static constexpr auto Fields() { return std::tuple{Field{"id", &CreateClientDto::Id, Presence::Always}}; }
};

struct UpdateClientDto {
    std::optional<std::string> Name;  // at most 20 characters, not checked by the client
    std::optional<std::string> Role;
    std::optional<bool> AllowAnonymous;
    std::optional<std::int64_t> ApiCallsLimit;
    std::optional<std::int64_t> ApiTrafficLimit;

    static constexpr auto Fields() {
        return std::tuple{Field{"name", &UpdateClientDto::Name, Presence::Optional},
                          Field{"role", &UpdateClientDto::Role, Presence::Optional},
                          Field{"allowAnonymous", &UpdateClientDto::AllowAnonymous, Presence::Optional},
                          Field{"apiCallsLimit", &UpdateClientDto::ApiCallsLimit, Presence::Optional},
                          Field{"apiTrafficLimit", &UpdateClientDto::ApiTrafficLimit, Presence::Optional}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in AppCodecs.cpp.
#define ZAVUZOD_CLIENT_READ_CONTRACTS(X) X(Zavuzod::Morlo::ClientsDto)
#define ZAVUZOD_CLIENT_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::CreateClientDto)    \
    X(Zavuzod::Morlo::UpdateClientDto)
ZAVUZOD_CLIENT_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_CLIENT_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
