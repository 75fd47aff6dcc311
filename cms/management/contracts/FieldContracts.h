// The field-definition contracts: fields, nested fields and the field-properties family by "fieldType".
#pragma once

#include <string_view>
#include <tuple>

#include "cms/management/core/JsonConversion.h"

namespace Zavuzod::Morlo {

struct FieldPropertiesDto {
    virtual ~FieldPropertiesDto() = default;
    static constexpr auto Fields() { return std::tuple{}; }
};
struct ArrayFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct AssetsFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct BooleanFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct ComponentFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct ComponentsFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct DateTimeFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct GeolocationFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct JsonFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct NumberFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct ReferencesFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct StringFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct TagsFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};
struct UIFieldPropertiesDto : FieldPropertiesDto {
    static constexpr auto Fields() { return FieldPropertiesDto::Fields(); }
};

}  // namespace Zavuzod::Morlo

template <>
struct Platform::Contracts::Family<Zavuzod::Morlo::FieldPropertiesDto> {
    static constexpr std::string_view discriminator = "fieldType";
    static constexpr std::string_view baseName = "FieldPropertiesDto";
    static constexpr auto subtypes = std::tuple{
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ArrayFieldPropertiesDto>{"Array"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::AssetsFieldPropertiesDto>{"Assets"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::BooleanFieldPropertiesDto>{"Boolean"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ComponentFieldPropertiesDto>{"Component"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ComponentsFieldPropertiesDto>{"Components"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::DateTimeFieldPropertiesDto>{"DateTime"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::GeolocationFieldPropertiesDto>{"Geolocation"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::JsonFieldPropertiesDto>{"Json"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::NumberFieldPropertiesDto>{"Number"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ReferencesFieldPropertiesDto>{"References"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::StringFieldPropertiesDto>{"String"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::TagsFieldPropertiesDto>{"Tags"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::UIFieldPropertiesDto>{"UI"}};
};
