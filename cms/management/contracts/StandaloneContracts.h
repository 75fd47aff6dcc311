// Management contracts that no operation of the client sends or returns: the issue-report record and its parts,
// the exposed-values and preview-URL maps, and the UI settings, setting-value and user-property records; and
// the validation marks of the shared status and comment contracts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <tuple>

#include "cms/management/contracts/ContractTypes.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Holds records with the usual row tables, but no codec list and no extern macro, so including
// this header declares no codec instances for them. The marker structs nest: a request holds an
// issue, a website and a context, and the issue holds a console record. The two map types add a
// name and no data to a string map. The validation marks at the end belong partly to structs
// declared elsewhere.
struct MarkerConsoleDto {
    std::optional<std::string> Summary;
    std::optional<std::string> Url;

    static constexpr auto Fields() {
        return std::tuple{Field{"summary", &MarkerConsoleDto::Summary, Presence::Always},
                          Field{"url", &MarkerConsoleDto::Url, Presence::Always}};
    }
};

struct MarkerIssueDto {
    std::optional<std::string> Title;
    std::optional<std::string> Description;
    std::optional<std::string> Type;
    std::optional<std::string> ScreenshotUrl;
    // Engaged from the start, so `Console->Url` can be assigned on a new issue at once, while the
    // strings of the issue start unset.
    std::optional<MarkerConsoleDto> Console = MarkerConsoleDto{};

    static constexpr auto Fields() {
        using T = MarkerIssueDto;
        return std::tuple{
            Field{"title", &T::Title, Presence::Always}, Field{"description", &T::Description, Presence::Always},
            Field{"type", &T::Type, Presence::Always}, Field{"screenshotUrl", &T::ScreenshotUrl, Presence::Always},
            Field{"console", &T::Console, Presence::Always}};
    }
};

struct MarkerWebsiteDto {
    std::optional<std::string> Url;
    std::optional<std::string> PageTitle;

    static constexpr auto Fields() {
        return std::tuple{Field{"url", &MarkerWebsiteDto::Url, Presence::Always},
                          Field{"pageTitle", &MarkerWebsiteDto::PageTitle, Presence::Always}};
    }
};

struct MarkerContextDto {
    std::optional<std::string> ContextString;

    static constexpr auto Fields() {
        return std::tuple{Field{"contextString", &MarkerContextDto::ContextString, Presence::Always}};
    }
};

struct MarkerRequestDto {
    // The three parts start engaged, and through `Issue` the console does too, so a default
    // request is a full tree whose strings are all unset.
    std::optional<MarkerIssueDto> Issue = MarkerIssueDto{};
    std::optional<MarkerWebsiteDto> Website = MarkerWebsiteDto{};
    std::optional<MarkerContextDto> Context = MarkerContextDto{};

    static constexpr auto Fields() {
        return std::tuple{Field{"issue", &MarkerRequestDto::Issue, Presence::Always},
                          Field{"website", &MarkerRequestDto::Website, Presence::Always},
                          Field{"context", &MarkerRequestDto::Context, Presence::Always}};
    }
};

// A type of its own, so it can be told from ConfigurePreviewUrlsDto although both hold the same
// data. The inherited constructors do not include the base's copy and move constructors.
struct ExposedValues : OrderedMap<std::string> {
    using OrderedMap<std::string>::OrderedMap;
};

struct ConfigurePreviewUrlsDto : OrderedMap<std::string> {
    using OrderedMap<std::string>::OrderedMap;
};

struct UISettingsDto {
    bool CanCreateApps = false;
    bool CanCreateTeams = false;

    static constexpr auto Fields() {
        return std::tuple{Field{"canCreateApps", &UISettingsDto::CanCreateApps, Presence::Always},
                          Field{"canCreateTeams", &UISettingsDto::CanCreateTeams, Presence::Always}};
    }
};

// Any JSON value, kept whole.
struct UpdateSettingDto {
    Json Value;

    static constexpr auto Fields() { return std::tuple{Field{"value", &UpdateSettingDto::Value, Presence::Always}}; }
};

struct UserProperty {
    std::optional<std::string> Name;
    std::optional<std::string> Value;

    static constexpr auto Fields() {
        return std::tuple{Field{"name", &UserProperty::Name, Presence::Always},
                          Field{"value", &UserProperty::Value, Presence::Always}};
    }
};

// Found by exact type, as a specialisation, so the struct itself carries no trace of its marks.
template <>
struct ValidationMarks<UpdateSettingDto> {
    static constexpr std::array values{ValidationMark::Required("value")};
};
template <>
struct ValidationMarks<UserProperty> {
    static constexpr std::array values{ValidationMark::Required("name"), ValidationMark::Required("value")};
};

// The marks of the shared status and comment contracts.
template <>
struct ValidationMarks<StatusInfoDto> {
    // A source that looks up these marks has to include this header first, because including the
    // header that declares the struct does not bring them in.
    static constexpr std::array values{ValidationMark::RequiredAllowEmpty("status"),
                                       ValidationMark::RequiredAllowEmpty("color")};
};
template <>
struct ValidationMarks<UpsertCommentDto> {
    // Required alone: unlike the names in the schema requests, the text has no pattern mark.
    static constexpr std::array values{ValidationMark::Required("text")};
};

}  // namespace Zavuzod::Morlo
