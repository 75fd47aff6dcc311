// ConvertToString, the management client's one formatter of path, query and header values (always in the
// invariant culture): null "", strings as they are, bools "true"/"false", numbers in invariant text, enums by
// their wire name (an undeclared value in decimal), byte arrays in Base64, other arrays joined with "," without
// their nulls, and dates as "yyyy-MM-dd" in their own offset.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/Contract.h"
#include "platform/json/DateTimeOffset.h"
#include "platform/text/Encoding.h"

namespace Zavuzod::Morlo::Detail {

// The value's own calendar date, without conversion to UTC.
std::string DateOnlyText(const Platform::DateTimeOffset& value);

inline std::string ConvertToString(std::nullopt_t) { return {}; }
inline std::string ConvertToString(std::string_view value) { return std::string(value); }
inline std::string ConvertToString(const std::string& value) { return value; }
inline std::string ConvertToString(const char* value) { return value ? std::string(value) : std::string(); }
inline std::string ConvertToString(bool value) { return value ? "true" : "false"; }
inline std::string ConvertToString(double value) { return Platform::Text::InvariantNumber(value); }
inline std::string ConvertToString(float value) { return Platform::Text::InvariantNumber(value); }
inline std::string ConvertToString(const Platform::DateTimeOffset& value) { return DateOnlyText(value); }
inline std::string ConvertToString(const std::vector<std::uint8_t>& bytes) { return Platform::Text::Base64(bytes); }

template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string ConvertToString(T value) {
    if constexpr (std::is_signed_v<T>)
        return Platform::Text::InvariantNumber(static_cast<std::int64_t>(value));
    else
        return Platform::Text::InvariantNumber(static_cast<std::uint64_t>(value));
}

template <class E>
requires std::is_enum_v<E> std::string ConvertToString(E value) {
    if constexpr (Platform::Contracts::NamedEnum<E>) {
        if (const auto name = Platform::Contracts::EnumName(value)) return std::string(*name);
    }
    return ConvertToString(static_cast<std::underlying_type_t<E>>(value));
}

template <class T>
std::string ConvertToString(const std::optional<T>& value) {
    return value ? ConvertToString(*value) : std::string();
}

template <class T>
std::string ConvertToString(const std::vector<T>& values) {
    std::string joined;
    bool first = true;
    for (const auto& value : values) {
        if constexpr (requires { value.has_value(); }) {
            if (!value.has_value()) continue;
        }
        if (!first) joined += ',';
        joined += ConvertToString(value);
        first = false;
    }
    return joined;
}

}  // namespace Zavuzod::Morlo::Detail
