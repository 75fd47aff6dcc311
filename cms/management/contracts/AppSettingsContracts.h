// The contracts of the app settings and asset script groups: the two per-app documents as the CMS returns them
// (with its version) and as they are replaced (without one). Patterns, URLs and scripts pass through as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Used by both the returned and the replacing settings, so a pattern list can be carried from one
// to the other unchanged.
struct PatternDto {
    std::optional<std::string> Name;
    // Held as plain text and not compiled here, so a malformed expression goes unnoticed by this
    // type.
    std::optional<std::string> Regex;
    std::optional<std::string> Message;

    static constexpr auto Fields() {
        return std::tuple{Field{"name", &PatternDto::Name, Presence::Always},
                          Field{"regex", &PatternDto::Regex, Presence::Always},
                          Field{"message", &PatternDto::Message, Presence::Optional}};
    }
};

struct EditorDto {
    std::optional<std::string> Name;
    std::optional<std::string> Url;

    static constexpr auto Fields() {
        return std::tuple{Field{"name", &EditorDto::Name, Presence::Always},
                          Field{"url", &EditorDto::Url, Presence::Always}};
    }
};

// The lists are plain vectors, so a returned document has either entries or an empty list, never
// null; the update contract below differs in this.
struct AppSettingsDto : Resource {
    std::vector<PatternDto> Patterns;
    std::vector<EditorDto> Editors;
    bool HideScheduler = false;
    bool HideDateTimeModeButton = false;
    std::int64_t Version = 0;

    static constexpr auto Fields() {
        // The rows of the base come first, then the settings' own; dropping the call would lose
        // the inherited members.
        return std::tuple_cat(
            Resource::Fields(),
            std::tuple{Field{"patterns", &AppSettingsDto::Patterns, Presence::Always},
                       Field{"editors", &AppSettingsDto::Editors, Presence::Always},
                       Field{"hideScheduler", &AppSettingsDto::HideScheduler, Presence::Always},
                       Field{"hideDateTimeModeButton", &AppSettingsDto::HideDateTimeModeButton, Presence::Always},
                       Field{"version", &AppSettingsDto::Version, Presence::Always}});
    }
};

// The collections start empty but may be set to null, which the write refuses.
struct UpdateAppSettingsDto {
    // The initialiser matters: without it a fresh request would hold null under an Always row. As
    // it stands, an untouched request carries two empty lists, so to keep existing patterns and
    // editors copy them over from the AppSettingsDto first.
    std::optional<std::vector<PatternDto>> Patterns = std::vector<PatternDto>{};
    std::optional<std::vector<EditorDto>> Editors = std::vector<EditorDto>{};
    // A plain bool has no unset state: a flag the caller does not touch is false and does not mean
    // "leave as it is". Copy the current value when only the other settings should change.
    bool HideScheduler = false;
    bool HideDateTimeModeButton = false;

    static constexpr auto Fields() {
        // The flags are NotNullIfPresent here but Always in AppSettingsDto, so the two tables are
        // not interchangeable.
        return std::tuple{
            Field{"patterns", &UpdateAppSettingsDto::Patterns, Presence::Always},
            Field{"editors", &UpdateAppSettingsDto::Editors, Presence::Always},
            Field{"hideScheduler", &UpdateAppSettingsDto::HideScheduler, Presence::NotNullIfPresent},
            Field{"hideDateTimeModeButton", &UpdateAppSettingsDto::HideDateTimeModeButton, Presence::NotNullIfPresent}};
    }
};

// A script that is absent is an unset optional, which differs from a script that is present with
// empty text.
struct AssetScriptsDto : Resource {
    std::optional<std::string> Query;
    std::optional<std::string> QueryPre;
    std::optional<std::string> Create;
    std::optional<std::string> Update;
    std::optional<std::string> Annotate;
    std::optional<std::string> Move;
    // Capitalised like its siblings, which also keeps it clear of the C++ keyword; the wire name
    // is the lower-case "delete".
    std::optional<std::string> Delete;
    std::int64_t Version = 0;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"query", &AssetScriptsDto::Query, Presence::Optional},
                                         Field{"queryPre", &AssetScriptsDto::QueryPre, Presence::Optional},
                                         Field{"create", &AssetScriptsDto::Create, Presence::Optional},
                                         Field{"update", &AssetScriptsDto::Update, Presence::Optional},
                                         Field{"annotate", &AssetScriptsDto::Annotate, Presence::Optional},
                                         Field{"move", &AssetScriptsDto::Move, Presence::Optional},
                                         Field{"delete", &AssetScriptsDto::Delete, Presence::Optional},
                                         Field{"version", &AssetScriptsDto::Version, Presence::Always}});
    }
};

// Holds the same seven scripts as AssetScriptsDto but is an unrelated type without the version, so
// an edit of one script copies the others across member by member. A new script has to be added to
// both types and both tables.
struct UpdateAssetScriptsDto {
    std::optional<std::string> Query;
    std::optional<std::string> QueryPre;
    std::optional<std::string> Create;
    std::optional<std::string> Update;
    std::optional<std::string> Annotate;
    std::optional<std::string> Move;
    std::optional<std::string> Delete;

    static constexpr auto Fields() {
        return std::tuple{Field{"query", &UpdateAssetScriptsDto::Query, Presence::Optional},
                          Field{"queryPre", &UpdateAssetScriptsDto::QueryPre, Presence::Optional},
                          Field{"create", &UpdateAssetScriptsDto::Create, Presence::Optional},
                          Field{"update", &UpdateAssetScriptsDto::Update, Presence::Optional},
                          Field{"annotate", &UpdateAssetScriptsDto::Annotate, Presence::Optional},
                          Field{"move", &UpdateAssetScriptsDto::Move, Presence::Optional},
                          Field{"delete", &UpdateAssetScriptsDto::Delete, Presence::Optional}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in AppCodecs.cpp.
#define ZAVUZOD_APP_SETTINGS_READ_CONTRACTS(X) \
    X(Zavuzod::Morlo::AssetScriptsDto)         \
    X(Zavuzod::Morlo::AppSettingsDto)
// Lists whole request bodies only. PatternDto and EditorDto have no entry of their own because
// they occur solely inside the settings types.
#define ZAVUZOD_APP_SETTINGS_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::UpdateAssetScriptsDto)    \
    X(Zavuzod::Morlo::UpdateAppSettingsDto)
// Each list is written once and expanded with the macro given in the parentheses; both expansions
// stand outside the namespace, so the entries carry full names.
ZAVUZOD_APP_SETTINGS_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_APP_SETTINGS_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
