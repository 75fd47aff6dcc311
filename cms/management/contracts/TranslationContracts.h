// The contracts of the translations and templates groups: translation and question requests with their
// answers, and the service's templates.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/JsonConversion.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Covers translation and question requests, the translation answer and the templates of the
// service. Requests are listed for writing and replies for reading, so a type gets a codec for one
// direction. The template replies put the rows of Resource before their own, and the status enum
// travels by way of the name table after the namespace.
enum class TranslationStatus : int {
    Translated = 0,
    LanguageNotSupported = 1,
    NotTranslated = 2,
    NotConfigured = 3,
    Unauthorized = 4,
    Failed = 5
};

struct TranslateDto {
    std::optional<std::string> Text;
    std::optional<std::string> TargetLanguage;
    // Can be left unset, while the other two texts have Always rows. When it is given, its row
    // rules out null.
    std::optional<std::string> SourceLanguage;

    static constexpr auto Fields() {
        return std::tuple{Field{"text", &TranslateDto::Text, Presence::Always},
                          Field{"targetLanguage", &TranslateDto::TargetLanguage, Presence::Always},
                          Field{"sourceLanguage", &TranslateDto::SourceLanguage, Presence::NotNullIfPresent}};
    }
};

// `Status` and `Result` are read and written independently of each other.
struct TranslationDto {
    TranslationStatus Status = TranslationStatus::Translated;
    // A second status beside `Status`, with nothing to keep the two equal: code that sets one to
    // Failed leaves the other at Translated unless it sets both.
    [[deprecated("Use Status property now.")]] TranslationStatus Result = TranslationStatus::Translated;
    std::optional<std::string> Text;

    // As in SchemaDto, the defaulted members and the table touch the deprecated member, so they
    // stand between the macros. The moves are spelled out because the declared copies and
    // destructor would otherwise suppress them.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    TranslationDto() = default;
    TranslationDto(const TranslationDto&) = default;
    TranslationDto(TranslationDto&&) = default;
    TranslationDto& operator=(const TranslationDto&) = default;
    TranslationDto& operator=(TranslationDto&&) = default;
    ~TranslationDto() = default;

    static constexpr auto Fields() {
        return std::tuple{Field{"status", &TranslationDto::Status, Presence::Always},
                          Field{"result", &TranslationDto::Result, Presence::Always},
                          Field{"text", &TranslationDto::Text, Presence::Optional}};
    }
    ZAVUZOD_ALLOW_DEPRECATED_END
};

struct AskDto {
    std::optional<std::string> Prompt;

    static constexpr auto Fields() { return std::tuple{Field{"prompt", &AskDto::Prompt, Presence::Always}}; }
};

struct TemplateDto : Resource {
    std::optional<std::string> Name;
    std::optional<std::string> Title;
    std::optional<std::string> Description;
    bool IsStarter = false;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"name", &TemplateDto::Name, Presence::Always},
                                         Field{"title", &TemplateDto::Title, Presence::Always},
                                         Field{"description", &TemplateDto::Description, Presence::Always},
                                         Field{"isStarter", &TemplateDto::IsStarter, Presence::Always}});
    }
};

struct TemplatesDto : Resource {
    // A plain vector, not an optional one as in SchemasDto, so this struct has no way to tell a
    // missing list from an empty one.
    std::vector<TemplateDto> Items;

    static constexpr auto Fields() {
        // `Fields` here hides the version in Resource, so without the qualified call the rows of
        // the base would be missing from the table.
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"items", &TemplatesDto::Items, Presence::Always}});
    }
};

struct TemplateDetailsDto : Resource {
    std::optional<std::string> Details;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"details", &TemplateDetailsDto::Details, Presence::Always}});
    }
};

}  // namespace Zavuzod::Morlo

template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::TranslationStatus> {
    using E = Zavuzod::Morlo::TranslationStatus;
    // Six pairs for six enumerators. A seventh status needs a new pair and a 7 here; adding it to
    // the enum alone still compiles, but leaves it without a name.
    static constexpr std::array<std::pair<E, std::string_view>, 6> values{
        {{E::Translated, "Translated"},
         {E::LanguageNotSupported, "LanguageNotSupported"},
         {E::NotTranslated, "NotTranslated"},
         {E::NotConfigured, "NotConfigured"},
         {E::Unauthorized, "Unauthorized"},
         {E::Failed, "Failed"}}};
};

// The codecs of the results and request bodies above, instantiated once in ServiceCodecs.cpp.
#define ZAVUZOD_TRANSLATION_READ_CONTRACTS(X) \
    X(Zavuzod::Morlo::TemplatesDto)           \
    X(Zavuzod::Morlo::TemplateDetailsDto)     \
    X(Zavuzod::Morlo::TranslationDto)
// TemplateDto appears in neither list, since it is read as an element of TemplatesDto.
#define ZAVUZOD_TRANSLATION_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::TranslateDto)            \
    X(Zavuzod::Morlo::AskDto)
ZAVUZOD_TRANSLATION_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_TRANSLATION_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
