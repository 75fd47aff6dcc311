// The contract reader over simdjson's on-demand parser: the same presence rules as the token-tree reader in
// Contract.h, without building a token tree, for reply bodies read on every request.
#pragma once

#include <simdjson.h>

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Contract.h"

namespace Platform::Contracts {

namespace Fast {

using Value = simdjson::ondemand::value;

template <class T>
void Read(Value value, T& out);

// The value as a token tree, for members of any JSON value and for types without a fast form.
inline Json ToTree(Value value) {
    switch (value.type()) {
        case simdjson::ondemand::json_type::object: {
            Json object = Json::object();
            for (auto field : value.get_object()) {
                const std::string_view key = field.unescaped_key();
                object[std::string(key)] = ToTree(field.value());
            }
            return object;
        }
        case simdjson::ondemand::json_type::array: {
            Json array = Json::array();
            for (auto element : value.get_array()) array.push_back(ToTree(element.value()));
            return array;
        }
        case simdjson::ondemand::json_type::string: return std::string(std::string_view(value.get_string()));
        case simdjson::ondemand::json_type::boolean: return bool(value.get_bool());
        case simdjson::ondemand::json_type::null:
            if (!value.is_null()) Detail::Fail("Malformed null.");
            return nullptr;
        case simdjson::ondemand::json_type::number: {
            simdjson::ondemand::number number = value.get_number();
            if (number.is_uint64()) return number.get_uint64();
            if (number.is_int64()) return number.get_int64();
            return number.get_double();
        }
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
        simdjson::ondemand::number number;
        if (value.get_number().get(number)) Detail::Fail("Expected an integer.");
        if (number.is_double()) {
            const double v = number.get_double();
            if (v != static_cast<double>(static_cast<T>(v))) Detail::Fail("Expected an integer.");
            out = static_cast<T>(v);
            return;
        }
        if (number.is_uint64()) {
            const auto v = number.get_uint64();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) Detail::Fail("Integer out of range.");
            out = static_cast<T>(v);
            return;
        }
        const auto v = number.get_int64();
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
        simdjson::ondemand::array array;
        if (value.get_array().get(array)) Detail::Fail("Expected an array.");
        out.clear();
        for (auto element : array) {
            Value item;
            if (element.get(item)) Detail::Fail("Malformed array.");
            T parsed{};
            Reader<T>::Read(item, parsed);
            out.push_back(std::move(parsed));
        }
    }
};

template <class V>
struct Reader<OrderedMap<V>> {
    static void Read(Value value, OrderedMap<V>& out) {
        simdjson::ondemand::object object;
        if (value.get_object().get(object)) Detail::Fail("Expected an object.");
        out.clear();
        for (auto field : object) {
            std::string_view key;
            if (field.unescaped_key().get(key)) Detail::Fail("Malformed object.");
            V parsed{};
            Reader<V>::Read(field.value(), parsed);
            out[std::string(key)] = std::move(parsed);
        }
    }
};

template <Contract T>
struct Reader<T> {
    static constexpr std::size_t Count = std::tuple_size_v<decltype(T::Fields())>;

    static void Read(Value value, T& out) {
        simdjson::ondemand::object object;
        if (value.get_object().get(object)) Detail::Fail("Expected an object.");
        static constexpr auto fields = T::Fields();
        std::bitset<Count> seen;
        for (auto field : object) {
            std::string_view key;
            if (field.unescaped_key().get(key)) Detail::Fail("Malformed object.");
            Value member = field.value();
            MatchField(key, member, out, seen, fields, std::make_index_sequence<Count>{});
        }
        CheckPresent(seen, fields, std::make_index_sequence<Count>{});
    }

private:
    template <class Fields, std::size_t... I>
    static void MatchField(std::string_view key, Value& member, T& out, std::bitset<Count>& seen,
                           const Fields& fields, std::index_sequence<I...>) {
        (void)((key == std::get<I>(fields).name ? (ReadField(member, out, std::get<I>(fields)), seen.set(I), true)
                                                : false) ||
               ...);
    }

    template <class Owner, class Member>
    static void ReadField(Value& member, T& out, const Field<Owner, Member>& field) {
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

// JSON text to a value through the on-demand parser; the JSON literal null gives null. Throws JsonError for text
// that does not parse or does not fit, as FromJsonText does.
template <class T>
std::optional<T> FastFromJsonText(std::string_view text) {
    thread_local simdjson::ondemand::parser parser;
    try {
        const simdjson::padded_string padded(text);
        simdjson::ondemand::document document = parser.iterate(padded);
        if (document.is_null()) return std::nullopt;
        T value{};
        Fast::Read(document.get_value(), value);
        return value;
    } catch (const simdjson::simdjson_error& error) {
        throw JsonError(error.what());
    } catch (const Json::exception& error) {
        throw JsonError(error.what());
    }
}

}  // namespace Platform::Contracts
