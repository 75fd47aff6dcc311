// The pieces the management contracts are built from beyond the core's: map and list types of their own (the
// per-language maps, content data, property paths), which travel exactly as the map or list they derive from,
// and the validation marks a contract declares for callers that validate.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// What a validation mark asks of a property. The client sends what the caller set and checks none of them.
enum class ValidationKind {
    Required,            // not null
    RequiredAllowEmpty,  // not null; an empty text counts as a value
    MaxLength,           // at most `maximum` characters
    Pattern,             // matches the regular expression `pattern`
    Range,               // between `minimum` and `maximum`, both included
};

struct ValidationMark {
    std::string_view property;  // the JSON name of the property
    ValidationKind kind = ValidationKind::Required;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    std::string_view pattern;

    static constexpr ValidationMark Required(std::string_view property) {
        return {property, ValidationKind::Required, 0, 0, {}};
    }
    static constexpr ValidationMark RequiredAllowEmpty(std::string_view property) {
        return {property, ValidationKind::RequiredAllowEmpty, 0, 0, {}};
    }
    static constexpr ValidationMark MaxLength(std::string_view property, std::int64_t maximum) {
        return {property, ValidationKind::MaxLength, 0, maximum, {}};
    }
    static constexpr ValidationMark Pattern(std::string_view property, std::string_view pattern) {
        return {property, ValidationKind::Pattern, 0, 0, pattern};
    }
    static constexpr ValidationMark Range(std::string_view property, std::int64_t minimum, std::int64_t maximum) {
        return {property, ValidationKind::Range, minimum, maximum, {}};
    }
};

// The marks a contract declares, in table order; specialise for each contract that has any.
template <class T>
struct ValidationMarks {
    static constexpr std::array<ValidationMark, 0> values{};
};

template <class T>
constexpr std::span<const ValidationMark> ValidationMarksOf() {
    return ValidationMarks<T>::values;
}

namespace Detail {

template <class T>
concept DerivedMap = requires {
    typename T::mapped_type;
}
&&std::derived_from<T, OrderedMap<typename T::mapped_type>> && (!std::same_as<T, OrderedMap<typename T::mapped_type>>);

template <class T>
concept DerivedList = requires {
    typename T::value_type;
}
&&(!requires { typename T::mapped_type; }) && std::derived_from<T, std::vector<typename T::value_type>> &&
    (!std::same_as<T, std::vector<typename T::value_type>>);

}  // namespace Detail

}  // namespace Zavuzod::Morlo

// A map or list type of its own reads and writes as the map or list it derives from.
template <Zavuzod::Morlo::Detail::DerivedMap M>
struct Platform::Contracts::Codec<M, Platform::Contracts::Plain, void>
    : Platform::Contracts::Codec<Platform::Contracts::OrderedMap<typename M::mapped_type>> {};

template <Zavuzod::Morlo::Detail::DerivedList L>
struct Platform::Contracts::Codec<L, Platform::Contracts::Plain, void>
    : Platform::Contracts::Codec<std::vector<typename L::value_type>> {};
