// The contracts of the plan groups of apps and teams: the plans on offer with the current plan, and the plan
// change with its answer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Why the caller can't change the plan; None when they can.
enum class PlansLockedReason : int { None = 0, NotOwner = 1, NoPermission = 2, ManagedByTeam = 3 };

// One plan on offer, with its monthly and yearly terms in the same object. The yearly members and
// ConfirmText are marked Optional, so code that shows a plan has to cope with null in them.
struct PlanDto {
    std::optional<std::string> Id;
    std::optional<std::string> Name;
    std::optional<std::string> Costs;  // text, not a number
    std::optional<std::string> ConfirmText;
    std::optional<std::string> YearlyConfirmText;
    std::optional<std::string> YearlyCosts;
    // The yearly variant has an id of its own, separate from Id, so one PlanDto can stand for two
    // ids. A search for a plan by id that looks at Id alone misses the yearly one.
    std::optional<std::string> YearlyId;
    // The three size and call limits are 64-bit because such counts outgrow an int: 5,000,000,000
    // bytes is already past its maximum of 2,147,483,647. Keep them in 64 bits when copying or
    // adding them up.
    std::int64_t MaxApiBytes = 0;
    std::int64_t MaxApiCalls = 0;
    std::int64_t MaxAssetSize = 0;
    int MaxContributors = 0;

    static constexpr auto Fields() {
        return std::tuple{Field{"id", &PlanDto::Id, Presence::Always},
                          Field{"name", &PlanDto::Name, Presence::Always},
                          Field{"costs", &PlanDto::Costs, Presence::Always},
                          Field{"confirmText", &PlanDto::ConfirmText, Presence::Optional},
                          Field{"yearlyConfirmText", &PlanDto::YearlyConfirmText, Presence::Optional},
                          Field{"yearlyCosts", &PlanDto::YearlyCosts, Presence::Optional},
                          Field{"yearlyId", &PlanDto::YearlyId, Presence::Optional},
                          Field{"maxApiBytes", &PlanDto::MaxApiBytes, Presence::Always},
                          Field{"maxApiCalls", &PlanDto::MaxApiCalls, Presence::Always},
                          Field{"maxAssetSize", &PlanDto::MaxAssetSize, Presence::Always},
                          Field{"maxContributors", &PlanDto::MaxContributors, Presence::Always}};
    }
};

// Its members are all marked Always, so a missing referral is expressed by a null
// PlansDto::Referral and not by an object with null members.
struct ReferralInfo {
    std::optional<std::string> Code;
    // Text, like PlanDto::Costs, so it can be shown but not calculated with.
    std::optional<std::string> Earned;
    std::optional<std::string> Condition;

    static constexpr auto Fields() {
        return std::tuple{Field{"code", &ReferralInfo::Code, Presence::Always},
                          Field{"earned", &ReferralInfo::Earned, Presence::Always},
                          Field{"condition", &ReferralInfo::Condition, Presence::Always}};
    }
};

// The whole answer about plans: the offer itself, the current choice and whether it may be
// changed. It isn't a Resource, so Fields starts from its own members.
struct PlansDto {
    std::vector<PlanDto> Plans;
    // Nothing here checks this id against Plans, so a lookup has to handle both null and an id
    // that matches no entry.
    std::optional<std::string> CurrentPlanId;
    std::optional<std::string> PlanOwner;
    std::optional<std::string> PortalLink;
    std::optional<ReferralInfo> Referral;
    // Starts as None, which means the plan can be changed. A PlansDto built by hand therefore
    // reads as unlocked until this is set.
    PlansLockedReason Locked = PlansLockedReason::None;

    static constexpr auto Fields() {
        return std::tuple{Field{"plans", &PlansDto::Plans, Presence::Always},
                          Field{"currentPlanId", &PlansDto::CurrentPlanId, Presence::Optional},
                          Field{"planOwner", &PlansDto::PlanOwner, Presence::Optional},
                          Field{"portalLink", &PlansDto::PortalLink, Presence::Optional},
                          Field{"referral", &PlansDto::Referral, Presence::Optional},
                          Field{"locked", &PlansDto::Locked, Presence::Always}};
    }
};

// PlanId starts as null but is marked Always, so fill it before the request is written.
struct ChangePlanDto {
    std::optional<std::string> PlanId;

    static constexpr auto Fields() { return std::tuple{Field{"planId", &ChangePlanDto::PlanId, Presence::Always}}; }
};

// An answer without RedirectUri is a valid one, so test the member before following it.
struct PlanChangedDto {
    std::optional<std::string> RedirectUri;  // a plain string, not checked as a URI

    static constexpr auto Fields() {
        return std::tuple{Field{"redirectUri", &PlanChangedDto::RedirectUri, Presence::Optional}};
    }
};

}  // namespace Zavuzod::Morlo

// Ties each reason to the text used for it in JSON. Renaming an enum member is harmless to the
// contract as long as the string beside it stays the same.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::PlansLockedReason> {
    using E = Zavuzod::Morlo::PlansLockedReason;
    // The size must grow together with the rows: with 5 and only four rows, the last pair would be
    // None with an empty name.
    static constexpr std::array<std::pair<E, std::string_view>, 4> values{{{E::None, "None"},
                                                                           {E::NotOwner, "NotOwner"},
                                                                           {E::NoPermission, "NoPermission"},
                                                                           {E::ManagedByTeam, "ManagedByTeam"}}};
};

// The codecs of the results and request bodies above, instantiated once in AppCodecs.cpp.
#define ZAVUZOD_PLAN_READ_CONTRACTS(X) \
    X(Zavuzod::Morlo::PlansDto)        \
    X(Zavuzod::Morlo::PlanChangedDto)
// ChangePlanDto is the group's only request body. PlanDto and ReferralInfo appear in neither list
// because they travel inside PlansDto.
#define ZAVUZOD_PLAN_WRITE_CONTRACTS(X) X(Zavuzod::Morlo::ChangePlanDto)
ZAVUZOD_PLAN_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_PLAN_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
