// The contracts of the app languages group: the language list with its entries, and the requests that add and
// change a language.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// An entry of AppLanguagesDto. It is a Resource in its own right, so each entry carries the
// resource fields beside its own.
struct AppLanguageDto : Resource {
    std::optional<std::string> Iso2Code;
    std::optional<std::string> EnglishName;
    // A plain vector can't be null: a language without fallbacks has an empty list.
    std::vector<std::string> Fallback;
    bool IsMaster = false;
    bool IsOptional = false;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"iso2Code", &AppLanguageDto::Iso2Code, Presence::Always},
                                         Field{"englishName", &AppLanguageDto::EnglishName, Presence::Always},
                                         Field{"fallback", &AppLanguageDto::Fallback, Presence::Always},
                                         Field{"isMaster", &AppLanguageDto::IsMaster, Presence::Always},
                                         Field{"isOptional", &AppLanguageDto::IsOptional, Presence::Always}});
    }
};

struct AppLanguagesDto : Resource {
    std::vector<AppLanguageDto> Items;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"items", &AppLanguagesDto::Items, Presence::Always}});
    }
};

// Language starts as null although its field is marked Always, so set it before the request is
// written.
struct AddLanguageDto {
    std::optional<std::string> Language;

    static constexpr auto Fields() {
        return std::tuple{Field{"language", &AddLanguageDto::Language, Presence::Always}};
    }
};

// The two optional members can be left null to say nothing about them, while IsOptional has no
// such state.
struct UpdateLanguageDto {
    // Three states: null, true and false. Test has_value() before reading it, since false is a
    // value and not an absence.
    std::optional<bool> IsMaster;
    // Holds false until set, so a caller who wants to keep a language optional has to set true in
    // each update.
    bool IsOptional = false;
    // Null and an empty list differ here: the first gives no list, the second gives a list with no
    // languages in it.
    std::optional<std::vector<std::string>> Fallback;

    static constexpr auto Fields() {
        return std::tuple{Field{"isMaster", &UpdateLanguageDto::IsMaster, Presence::Optional},
                          Field{"isOptional", &UpdateLanguageDto::IsOptional, Presence::NotNullIfPresent},
                          Field{"fallback", &UpdateLanguageDto::Fallback, Presence::Optional}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in AppCodecs.cpp.
#define ZAVUZOD_LANGUAGE_READ_CONTRACTS(X) X(Zavuzod::Morlo::AppLanguagesDto)
// Request bodies have their own list because they are only written, as results are only read. A
// type placed in the wrong list gets the codec for the wrong direction.
#define ZAVUZOD_LANGUAGE_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::AddLanguageDto)       \
    X(Zavuzod::Morlo::UpdateLanguageDto)
ZAVUZOD_LANGUAGE_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_LANGUAGE_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
