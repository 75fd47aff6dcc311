// The contract reader over simdjson's parsed document (its run-time selected fast kernel): the same presence
// rules as the token-tree reader in Contract.h, without building a token tree, for reply bodies read per request.
#pragma once

#include <simdjson.h>

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Contract.h"

namespace Platform::Contracts {

namespace Fast {

using Value = simdjson::dom::element;

template <class T>
void Read(Value value, T& out);

// The value as a token tree, for members of any JSON value and for types without a fast form.
inline Json ToTree(Value value) {
    using Type = simdjson::dom::element_type;
    switch (value.type()) {
        case Type::OBJECT: {
            Json object = Json::object();
            for (auto [key, member] : simdjson::dom::object(value)) object[std::string(key)] = ToTree(member);
            return object;
        }
        case Type::ARRAY: {
            Json array = Json::array();
            for (auto element : simdjson::dom::array(value)) array.push_back(ToTree(element));
            return array;
        }
        case Type::STRING: return std::string(std::string_view(value));
        case Type::BOOL: return bool(value);
        case Type::NULL_VALUE: return nullptr;
        case Type::UINT64: return std::uint64_t(value);
        case Type::INT64: return std::int64_t(value);
        case Type::DOUBLE: return double(value);
    }
    Detail::Fail("Malformed JSON value.");
}

template <class T>
struct Reader {
    static void Read(Value value, T& out) { Contracts::Read(ToTree(value), out); }
};

template <>
struct Reader<std::string> {
    static void Read(Value value, std::string& out) {
        std::string_view text;
        if (value.get_string().get(text)) Detail::Fail("Expected a string.");
        out.assign(text);
    }
};

template <>
struct Reader<bool> {
    static void Read(Value value, bool& out) {
        if (value.get_bool().get(out)) Detail::Fail("Expected a boolean.");
    }
};

template <std::integral T>
    requires(!std::same_as<T, bool>)
struct Reader<T> {
    static void Read(Value value, T& out) {
        if (value.is_double()) {
            const double v = double(value);
            if (v != static_cast<double>(static_cast<T>(v))) Detail::Fail("Expected an integer.");
            out = static_cast<T>(v);
            return;
        }
        if (value.is_uint64() && !value.is_int64()) {
            const auto v = std::uint64_t(value);
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) Detail::Fail("Integer out of range.");
            out = static_cast<T>(v);
            return;
        }
        if (!value.is_int64()) Detail::Fail("Expected an integer.");
        const auto v = std::int64_t(value);
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            Detail::Fail("Integer out of range.");
        out = static_cast<T>(v);
    }
};

template <>
struct Reader<double> {
    static void Read(Value value, double& out) {
        if (value.get_double().get(out)) Detail::Fail("Expected a number.");
    }
};

template <class E>
    requires std::is_enum_v<E>
struct Reader<E> {
    static void Read(Value value, E& out) {
        std::underlying_type_t<E> raw{};
        Reader<std::underlying_type_t<E>>::Read(value, raw);
        out = static_cast<E>(raw);
    }
};

template <>
struct Reader<DateTimeOffset> {
    static void Read(Value value, DateTimeOffset& out) {
        std::string_view text;
        if (value.get_string().get(text)) Detail::Fail("Expected a date-time string.");
        const auto parsed = DateTimeOffset::Parse(text);
        if (!parsed) Detail::Fail("Not an ISO 8601 date-time with offset: " + std::string(text) + ".");
        out = *parsed;
    }
};

template <class T>
struct Reader<std::optional<T>> {
    static void Read(Value value, std::optional<T>& out) {
        if (value.is_null()) {
            out.reset();
            return;
        }
        T inner{};
        Reader<T>::Read(value, inner);
        out = std::move(inner);
    }
};

template <class T>
struct Reader<std::vector<T>> {
    static void Read(Value value, std::vector<T>& out) {
        simdjson::dom::array array;
        if (value.get_array().get(array)) Detail::Fail("Expected an array.");
        out.clear();
        out.reserve(array.size());
        for (Value item : array) {
            T parsed{};
            Reader<T>::Read(item, parsed);
            out.push_back(std::move(parsed));
        }
    }
};

template <class V>
struct Reader<OrderedMap<V>> {
    static void Read(Value value, OrderedMap<V>& out) {
        simdjson::dom::object object;
        if (value.get_object().get(object)) Detail::Fail("Expected an object.");
        out.clear();
        for (auto [key, member] : object) {
            V parsed{};
            Reader<V>::Read(member, parsed);
            out[std::string(key)] = std::move(parsed);
        }
    }
};

template <Contract T>
struct Reader<T> {
    static constexpr std::size_t Count = std::tuple_size_v<decltype(T::Fields())>;

    static void Read(Value value, T& out) {
        simdjson::dom::object object;
        if (value.get_object().get(object)) Detail::Fail("Expected an object.");
        static constexpr auto fields = T::Fields();
        std::bitset<Count> seen;
        for (auto [key, member] : object) MatchField(key, member, out, seen, fields, std::make_index_sequence<Count>{});
        CheckPresent(seen, fields, std::make_index_sequence<Count>{});
    }

private:
    template <class Fields, std::size_t... I>
    static void MatchField(std::string_view key, Value member, T& out, std::bitset<Count>& seen,
                           const Fields& fields, std::index_sequence<I...>) {
        (void)((key == std::get<I>(fields).name ? (ReadField(member, out, std::get<I>(fields)), seen.set(I), true)
                                                : false) ||
               ...);
    }

    template <class Owner, class Member>
    static void ReadField(Value member, T& out, const Field<Owner, Member>& field) {
        if (field.presence != Presence::Optional && member.is_null())
            Detail::Fail(std::string("Required property '") + field.name + "' expects a non-null value.");
        try {
            Reader<Member>::Read(member, out.*field.member);
        } catch (const JsonError& error) {
            Detail::Fail(std::string("Property '") + field.name + "': " + error.what());
        }
    }

    template <class Fields, std::size_t... I>
    static void CheckPresent(const std::bitset<Count>& seen, const Fields& fields, std::index_sequence<I...>) {
        (
            [&] {
                if (!seen.test(I) && std::get<I>(fields).presence == Presence::Always)
                    Detail::Fail(std::string("Required property '") + std::get<I>(fields).name +
                                 "' not found in JSON.");
            }(),
            ...);
    }
};

template <class T>
void Read(Value value, T& out) {
    Reader<T>::Read(value, out);
}

}  // namespace Fast

// JSON text to a value through the parsed document; the JSON literal null gives null. Throws JsonError for text
// that does not parse or does not fit, as FromJsonText does.
template <class T>
std::optional<T> FastFromJsonText(std::string_view text) {
    thread_local simdjson::dom::parser parser;
    try {
        Fast::Value document = parser.parse(text.data(), text.size(), true);
        if (document.is_null()) return std::nullopt;
        T value{};
        Fast::Read(document, value);
        return value;
    } catch (const simdjson::simdjson_error& error) {
        throw JsonError(error.what());
    }
}

}  // namespace Platform::Contracts
