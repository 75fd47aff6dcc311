// The contracts of the service information groups: the feature news and the languages the service knows.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

struct FeatureDto {
    std::optional<std::string> Name;
    std::optional<std::string> Text;

    static constexpr auto Fields() {
        return std::tuple{Field{"name", &FeatureDto::Name, Presence::Always},
                          Field{"text", &FeatureDto::Text, Presence::Always}};
    }
};

struct FeaturesDto {
    std::vector<FeatureDto> Features;
    int Version = 0;

    static constexpr auto Fields() {
        return std::tuple{Field{"features", &FeaturesDto::Features, Presence::Always},
                          Field{"version", &FeaturesDto::Version, Presence::Always}};
    }
};

struct LanguageDto {
    std::optional<std::string> Iso2Code;
    std::optional<std::string> EnglishName;
    std::optional<std::string> NativeName;

    static constexpr auto Fields() {
        return std::tuple{Field{"iso2Code", &LanguageDto::Iso2Code, Presence::Always},
                          Field{"englishName", &LanguageDto::EnglishName, Presence::Always},
                          Field{"nativeName", &LanguageDto::NativeName, Presence::Always}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in ServiceCodecs.cpp.
#define ZAVUZOD_SERVICE_INFO_READ_CONTRACTS(X)  \
    X(std::vector<Zavuzod::Morlo::LanguageDto>) \
    X(Zavuzod::Morlo::FeaturesDto)
ZAVUZOD_SERVICE_INFO_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
