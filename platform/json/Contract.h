// The declarative contract tables of the CMS clients: each contract lists its members once (member pointer, JSON
// name, presence level), and the generic reader and writer here apply the presence rules to every contract.
#pragma once

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/DateTimeOffset.h"

namespace Platform::Contracts {

using Json = nlohmann::ordered_json;

// An insertion-ordered map from JSON member name to value: the language maps of schema data and the like.
template <class V>
using OrderedMap = nlohmann::ordered_map<std::string, V>;

// What the JSON layer raises when a text does not parse or does not fit a contract, and when a contract value
// cannot be written. The clients turn this type, and only it, into their deserialisation errors.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Presence {
    Always,            // present and not null when read; a null value fails the write
    Optional,          // absent or null allowed; a null value is left out when written
    NotNullIfPresent,  // absent allowed, null not; a null value is left out when written
};

template <class Owner, class Member>
struct Field {
    const char* name;
    Member Owner::*member;
    Presence presence;
};

// A contract is a type with `static constexpr auto Fields()` returning a tuple of Field rows, in wire order.
template <class T>
concept Contract = requires { T::Fields(); };

// The codec of one member type. Specialise it for types with a wire form of their own.
template <class T, class = void>
struct Codec;

namespace Detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

[[noreturn]] inline void Fail(const std::string& message) { throw JsonError(message); }

inline std::string_view KindName(const Json& json) { return json.type_name(); }

}  // namespace Detail

// Whether a member value counts as null for the presence rules.
template <class T>
bool IsNull(const T& value) {
    if constexpr (Detail::IsOptional<T>::value) {
        return !value.has_value();
    } else if constexpr (std::is_same_v<T, Json>) {
        return value.is_null();
    } else {
        return false;
    }
}

template <class T>
Json Write(const T& value) {
    return Codec<T>::Write(value);
}

template <class T>
void Read(const Json& json, T& value) {
    Codec<T>::Read(json, value);
}

template <>
struct Codec<std::string> {
    static Json Write(const std::string& value) { return value; }
    static void Read(const Json& json, std::string& value) {
        if (!json.is_string()) Detail::Fail("Expected a string, found " + std::string(json.type_name()) + ".");
        value = json.get_ref<const std::string&>();
    }
};

template <>
struct Codec<bool> {
    static Json Write(bool value) { return value; }
    static void Read(const Json& json, bool& value) {
        if (!json.is_boolean()) Detail::Fail("Expected a boolean, found " + std::string(json.type_name()) + ".");
        value = json.get<bool>();
    }
};

template <std::integral T>
    requires(!std::same_as<T, bool>)
struct Codec<T> {
    static Json Write(T value) { return value; }
    static void Read(const Json& json, T& value) {
        if (json.is_number_integer()) {
            if (json.is_number_unsigned()) {
                const auto v = json.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) Detail::Fail("Integer out of range.");
                value = static_cast<T>(v);
            } else {
                const auto v = json.get<std::int64_t>();
                if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    Detail::Fail("Integer out of range.");
                value = static_cast<T>(v);
            }
            return;
        }
        // An integral float such as 3.0 is accepted as the integer 3, as the usual JSON readers do.
        if (json.is_number_float()) {
            const double v = json.get<double>();
            if (v == static_cast<double>(static_cast<T>(v))) {
                value = static_cast<T>(v);
                return;
            }
        }
        Detail::Fail("Expected an integer, found " + std::string(json.type_name()) + ".");
    }
};

template <>
struct Codec<double> {
    static Json Write(double value) { return value; }
    static void Read(const Json& json, double& value) {
        if (!json.is_number()) Detail::Fail("Expected a number, found " + std::string(json.type_name()) + ".");
        value = json.get<double>();
    }
};

// Enumerations travel as their integer values unless a client specialises the codec for a name table.
template <class E>
    requires std::is_enum_v<E>
struct Codec<E> {
    using Underlying = std::underlying_type_t<E>;
    static Json Write(E value) { return static_cast<Underlying>(value); }
    static void Read(const Json& json, E& value) {
        Underlying raw{};
        Codec<Underlying>::Read(json, raw);
        value = static_cast<E>(raw);
    }
};

template <>
struct Codec<DateTimeOffset> {
    static Json Write(const DateTimeOffset& value) { return value.ToString(); }
    static void Read(const Json& json, DateTimeOffset& value) {
        if (!json.is_string()) Detail::Fail("Expected a date-time string, found " + std::string(json.type_name()) + ".");
        const auto parsed = DateTimeOffset::Parse(json.get_ref<const std::string&>());
        if (!parsed) Detail::Fail("Not an ISO 8601 date-time with offset: " + json.get<std::string>() + ".");
        value = *parsed;
    }
};

// Any JSON value, kept as it came.
template <>
struct Codec<Json> {
    static Json Write(const Json& value) { return value; }
    static void Read(const Json& json, Json& value) { value = json; }
};

template <class T>
struct Codec<std::optional<T>> {
    static Json Write(const std::optional<T>& value) { return value ? Codec<T>::Write(*value) : Json(nullptr); }
    static void Read(const Json& json, std::optional<T>& value) {
        if (json.is_null()) {
            value.reset();
            return;
        }
        T inner{};
        Codec<T>::Read(json, inner);
        value = std::move(inner);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static Json Write(const std::vector<T>& values) {
        Json array = Json::array();
        for (const auto& value : values) array.push_back(Codec<T>::Write(value));
        return array;
    }
    static void Read(const Json& json, std::vector<T>& values) {
        if (!json.is_array()) Detail::Fail("Expected an array, found " + std::string(json.type_name()) + ".");
        values.clear();
        values.reserve(json.size());
        for (const auto& element : json) {
            T value{};
            Codec<T>::Read(element, value);
            values.push_back(std::move(value));
        }
    }
};

template <class V>
struct Codec<OrderedMap<V>> {
    static Json Write(const OrderedMap<V>& map) {
        Json object = Json::object();
        for (const auto& [key, value] : map) object[key] = Codec<V>::Write(value);
        return object;
    }
    static void Read(const Json& json, OrderedMap<V>& map) {
        if (!json.is_object()) Detail::Fail("Expected an object, found " + std::string(json.type_name()) + ".");
        map.clear();
        for (const auto& [key, element] : json.items()) {
            V value{};
            Codec<V>::Read(element, value);
            map[key] = std::move(value);
        }
    }
};

// The generic reader and writer of every contract, driven by its Fields table.
template <Contract T>
struct Codec<T> {
    static Json Write(const T& value) {
        Json object = Json::object();
        std::apply([&](const auto&... field) { (WriteField(object, value, field), ...); }, T::Fields());
        return object;
    }
    static void Read(const Json& json, T& value) {
        if (!json.is_object()) Detail::Fail("Expected an object, found " + std::string(json.type_name()) + ".");
        std::apply([&](const auto&... field) { (ReadField(json, value, field), ...); }, T::Fields());
    }

private:
    template <class Owner, class Member>
    static void WriteField(Json& object, const T& value, const Field<Owner, Member>& field) {
        const Member& member = value.*field.member;
        if (IsNull(member)) {
            if (field.presence == Presence::Always)
                Detail::Fail(std::string("Cannot write a null value for the required property '") + field.name + "'.");
            return;
        }
        object[field.name] = Codec<Member>::Write(member);
    }

    template <class Owner, class Member>
    static void ReadField(const Json& object, T& value, const Field<Owner, Member>& field) {
        const auto found = object.find(field.name);
        if (found == object.end()) {
            if (field.presence == Presence::Always)
                Detail::Fail(std::string("Required property '") + field.name + "' not found in JSON.");
            return;
        }
        if (found->is_null() && field.presence != Presence::Optional)
            Detail::Fail(std::string("Required property '") + field.name + "' expects a non-null value.");
        try {
            Codec<Member>::Read(*found, value.*field.member);
        } catch (const JsonError& error) {
            Detail::Fail(std::string("Property '") + field.name + "': " + error.what());
        }
    }
};

// A contract value to JSON text; throws JsonError when a required member is null.
template <class T>
std::string ToJsonText(const T& value) {
    return Write(value).dump();
}

// JSON text to a value; throws JsonError when the text does not parse or does not fit. The JSON literal null
// gives null.
template <class T>
std::optional<T> FromJsonText(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& error) {
        throw JsonError(error.what());
    }
    if (json.is_null()) return std::nullopt;
    T value{};
    Read(json, value);
    return value;
}

}  // namespace Platform::Contracts
