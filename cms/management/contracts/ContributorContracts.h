// The contracts of the contributor groups of apps and teams: the contributor list with its entries and metadata,
// and the request that assigns a contributor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Describes the JSON shape of a contributor list and of an assignment request as plain structs
// whose static Fields() ties a wire name to a member pointer and a Presence mark. ContributorsDto
// holds the entries and an optional metadata object, and the two types that extend Resource put
// its fields ahead of their own with tuple_cat. The macro lists at the end name the outermost type
// read and the outermost type written; entries and metadata take part as members of the list.
struct ContributorDto : Resource {
    std::optional<std::string> ContributorId;
    std::optional<std::string> ContributorName;
    std::optional<std::string> ContributorEmail;
    std::optional<std::string> Role;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"contributorId", &ContributorDto::ContributorId, Presence::Always},
                                         Field{"contributorName", &ContributorDto::ContributorName, Presence::Always},
                                         Field{"contributorEmail", &ContributorDto::ContributorEmail, Presence::Always},
                                         Field{"role", &ContributorDto::Role, Presence::Optional}});
    }
};

struct ContributorsMetadata {
    // A string on the wire, not a boolean.
    std::optional<std::string> IsInvited;

    static constexpr auto Fields() {
        return std::tuple{Field{"isInvited", &ContributorsMetadata::IsInvited, Presence::Always}};
    }
};

struct ContributorsDto : Resource {
    std::vector<ContributorDto> Items;
    std::int64_t MaxContributors = 0;
    // Absence has two levels here: this optional covers the whole metadata object, while IsInvited
    // inside it has an empty state of its own.
    std::optional<ContributorsMetadata> _meta;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"items", &ContributorsDto::Items, Presence::Always},
                                         Field{"maxContributors", &ContributorsDto::MaxContributors, Presence::Always},
                                         Field{"_meta", &ContributorsDto::_meta, Presence::Optional}});
    }
};

struct AssignContributorDto {
    std::optional<std::string> ContributorId;
    std::optional<std::string> Role;
    // A plain bool cannot hold null, which fits its NotNullIfPresent mark; a new request starts
    // with false.
    bool Invite = false;

    static constexpr auto Fields() {
        return std::tuple{Field{"contributorId", &AssignContributorDto::ContributorId, Presence::Always},
                          Field{"role", &AssignContributorDto::Role, Presence::Optional},
                          Field{"invite", &AssignContributorDto::Invite, Presence::NotNullIfPresent}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in AppCodecs.cpp.
#define ZAVUZOD_CONTRIBUTOR_READ_CONTRACTS(X) X(Zavuzod::Morlo::ContributorsDto)
#define ZAVUZOD_CONTRIBUTOR_WRITE_CONTRACTS(X) X(Zavuzod::Morlo::AssignContributorDto)
// The list applies whatever macro it is given to its types, so one list can serve both the
// declarations here and the instantiation in the source file, and the two stay in step.
ZAVUZOD_CONTRIBUTOR_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_CONTRIBUTOR_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
