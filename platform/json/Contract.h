// The declarative contract tables of the CMS clients and the one rule set that reads and writes them.
//
// How a contract is declared
// --------------------------
//   struct SortNodeDto {
//       std::optional<PropertyPathDto> Path;
//       SortOrder Order = SortOrder::Ascending;
//       static constexpr auto Fields() {
//           return std::tuple{Field{"path", &SortNodeDto::Path, Presence::Always},
//                             Field{"order", &SortNodeDto::Order, Presence::Always}};  // fourth argument: codec
//       }
//   };
// A row is `Field{"jsonName", &T::member, Presence::X}` or `Field{"jsonName", &T::member, Presence::X, Codec}`.
// Rows are written in table order. A subtype's table is its base's table plus its own:
//   static constexpr auto Fields() { return std::tuple_cat(Base::Fields(), std::tuple{Field{...}, ...}); }
//
// Presence: Always (reading fails when missing or null, writing fails on null), Optional (missing or null read
// as null, null left out when written), NotNullIfPresent (missing leaves the initial value, null fails the
// read, null left out when written). Undeclared members are ignored when reading; of a member given twice, the
// last one counts.
//
// Codecs (the fourth argument; it also applies inside std::optional, std::vector and OrderedMap values):
//   (none)     the member type's own codec, below.
//   AsNumber   an enum travels as its number, even when it has a name table.
//   AsName     an enum travels as its declared name (the default for an enum with a name table).
//   DateOnly   a DateTimeOffset travels as "yyyy-MM-dd" (its date in its own offset; read as midnight UTC).
//
// Member types: std::string, bool, integers (range-checked; an integral number such as 3.0 reads as 3), double,
// DateTimeOffset (ISO 8601 with offset), Json (any value, kept as it came; see BigNumber), std::optional<T> (null <->
// empty), std::vector<T>, OrderedMap<V> (a JSON object), nested contracts, std::shared_ptr<T> (null <-> empty; a
// polymorphic family when T has one, else T itself), enums.
//
// String enums: declare the name table once; every member of that enum type then reads and writes by name:
//   template <> struct Platform::Contracts::EnumNames<ResizeMode> {
//       static constexpr std::array<std::pair<ResizeMode, std::string_view>, 2> values{
//           {{ResizeMode::Crop, "Crop"}, {ResizeMode::CropUpsize, "CropUpsize"}}};
//   };
// A declared value writes its name, an undeclared one (a cast number) its number. Reading takes a declared name
// (ordinal, case-sensitive) or a number; any other text fails. An enum without a name table reads and writes
// numbers only. In both forms a number is range-checked against the underlying type; undeclared numbers are kept.
//
// Polymorphic families: one registry per base, keys in the declared order:
//   template <> struct Platform::Contracts::Family<FieldPropertiesDto> {
//       static constexpr std::string_view discriminator = "fieldType";
//       static constexpr std::string_view baseName = "FieldPropertiesDto";   // what a plain base writes
//       static constexpr auto subtypes = std::tuple{Subtype<ArrayFieldPropertiesDto>{"Array"},
//                                                   Subtype<NumberFieldPropertiesDto>{"Number"}};
//   };
// The base must have a virtual destructor. A std::shared_ptr<Base> member then uses the family. Writing puts the
// discriminator first (the subtype's key, or baseName for a plain base; a run-time type outside the registry
// writes its simple class name and the members of the most derived registered type it converts to). Reading picks the
// first subtype whose key equals the discriminator's text; an unknown key, a missing or null discriminator, or one that
// is not text reads the declared base (its own members only). The discriminator member is not read into the object
// unless the chosen type declares a row of that name. A Subtype may name its own factory: Subtype<T>{"Key", &MakeT}
// (std::shared_ptr<T>(*)()).
//
// Custom codecs: specialise `Codec<T>` with `static Json Write(const T&)` and
// `template <class V> static void Read(const V& value, T& out)`, where V is a read-only JSON value view (the
// token tree's or the fast reader's; see Detail::TreeValue for its operations: kind(), Get..., ForEachElement,
// ForEachUniqueMember for a codec that collects members, Find, ToTree). Both readers then use it.
//
// Reading: FromJsonText<T> (token tree) and FastFromJsonText<T> (FastRead.h) apply the same rules from the same
// table and differ only in the parser underneath. Errors are JsonError; their texts name the property path and
// the reason, never a value from the input. ParseJsonText gives the token tree with the same safe errors;
// ToJsonText writes; EnumName / EnumFromName serve callers that format enum values themselves (paths, queries).
// Declare EnumNames and Family specialisations right after their types, before anything reads or writes them.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/json/DateTimeOffset.h"

namespace Platform::Contracts {

using Json = nlohmann::ordered_json;

// An insertion-ordered map from JSON member name to value: the language maps of schema data and the like. A
// vector of pairs with the map operations on top; unlike a map with const keys it copy-assigns, so the contracts
// that hold one stay assignable.
template <class V>
class OrderedMap : public std::vector<std::pair<std::string, V>> {
    using Base = std::vector<std::pair<std::string, V>>;

public:
    using key_type = std::string;
    using mapped_type = V;
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::size_type;
    using typename Base::value_type;

    OrderedMap() = default;
    // Of a name given twice, the first entry stays.
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries) insert(entry);
    }
    template <class It>
    OrderedMap(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

    iterator find(std::string_view key) {
        for (auto it = this->begin(); it != this->end(); ++it)
            if (it->first == key) return it;
        return this->end();
    }
    const_iterator find(std::string_view key) const {
        for (auto it = this->begin(); it != this->end(); ++it)
            if (it->first == key) return it;
        return this->end();
    }
    bool contains(std::string_view key) const { return find(key) != this->end(); }
    size_type count(std::string_view key) const { return contains(key) ? 1 : 0; }

    V& operator[](std::string_view key) {
        const auto found = find(key);
        if (found != this->end()) return found->second;
        return this->emplace_back(std::string(key), V{}).second;
    }
    V& at(std::string_view key) {
        const auto found = find(key);
        if (found == this->end()) throw std::out_of_range("The map has no entry named \"" + std::string(key) + "\".");
        return found->second;
    }
    const V& at(std::string_view key) const { return const_cast<OrderedMap&>(*this).at(key); }

    // Adds the entry unless the name is there already; the flag says whether it was added.
    template <class K, class... Args>
    std::pair<iterator, bool> emplace(K&& key, Args&&... args) {
        const auto found = find(key);
        if (found != this->end()) return {found, false};
        this->emplace_back(std::forward<K>(key), V(std::forward<Args>(args)...));
        return {std::prev(this->end()), true};
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return emplace(entry.first, entry.second); }
    std::pair<iterator, bool> insert(value_type&& entry) {
        return emplace(std::move(entry.first), std::move(entry.second));
    }

    using Base::erase;
    size_type erase(std::string_view key) {
        const auto found = find(key);
        if (found == this->end()) return 0;
        Base::erase(found);
        return 1;
    }
};

// A number outside the 64-bit integer range keeps its text (an untyped value holds whatever the service sent):
// the token tree holds it as a binary value of this subtype, which the writer sends back as the number's text.
inline constexpr std::uint64_t BigNumberSubtype = 0x4E;
// The tree value of such a number; `text` must be a JSON integer.
Json BigNumber(std::string_view text);
// The number's text when `value` is one of them, else null.
std::optional<std::string_view> BigNumberText(const Json& value);
// JSON text of a tree, with those numbers written as they came.
std::string DumpJson(const Json& value);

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

// Codec tags of a row.
struct Plain {};
struct AsNumber {};
struct AsName {};
struct DateOnly {};

template <class Owner, class Member, class CodecTag = Plain>
struct Field {
    std::string_view name;
    Member Owner::*member;
    Presence presence;
    [[no_unique_address]] CodecTag codec{};
};

// Aggregate deduction is not in every compiler we build with; these guides make the rows deduce everywhere.
template <class Owner, class Member>
Field(std::string_view, Member Owner::*, Presence) -> Field<Owner, Member, Plain>;
template <class Owner, class Member, class CodecTag>
Field(std::string_view, Member Owner::*, Presence, CodecTag) -> Field<Owner, Member, CodecTag>;

// A contract is a type with `static constexpr auto Fields()` returning a tuple of Field rows, in wire order. A
// contract with a data member of its own called `Fields` names its table `FieldRows()` instead.
template <class T>
concept HasFields = requires {
    T::Fields();
};
template <class T>
concept HasFieldRows = requires {
    T::FieldRows();
};
template <class T>
concept Contract = HasFields<T> || HasFieldRows<T>;

// The table of rows of contract `T`, under either name.
template <Contract T>
constexpr auto RowsOf() {
    if constexpr (HasFieldRows<T>)
        return T::FieldRows();
    else
        return T::Fields();
}

// The name table of a string enum; see the top of this file.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

// The declared name of `value`, or null when it is no declared member.
template <NamedEnum E>
constexpr std::optional<std::string_view> EnumName(E value) {
    for (const auto& [member, name] : EnumNames<E>::values)
        if (member == value) return name;
    return std::nullopt;
}

// The member declared with `name` (ordinal comparison), or null.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [member, declared] : EnumNames<E>::values)
        if (declared == name) return member;
    return std::nullopt;
}

// One entry of a polymorphic family's registry.
template <class T>
std::shared_ptr<T> MakeDefault() {
    return std::make_shared<T>();
}

template <class T>
struct Subtype {
    using Type = T;
    std::string_view key;
    std::shared_ptr<T> (*factory)() = &MakeDefault<T>;
};

// The registry of a polymorphic base; see the top of this file.
template <class Base>
struct Family;

template <class Base>
concept PolymorphicBase = requires {
    Family<Base>::discriminator;
    Family<Base>::baseName;
    Family<Base>::subtypes;
};

// The codec of one member type under a row's codec tag. Specialise it for types with a wire form of their own.
template <class T, class Tag = Plain, class = void>
struct Codec;

// Nesting deeper than this refuses the text, in both readers alike.
inline constexpr std::size_t MaxDepth = 512;

namespace Detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

[[noreturn]] inline void Fail(const std::string& message) { throw JsonError(message); }

// The class name of a run-time type without namespaces or enclosing scopes ("MyWebhook" for app::MyWebhook).
std::string SimpleTypeName(const std::type_info& type);

enum class Kind { Null, Bool, String, Signed, Unsigned, Double, Array, Object };

inline const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "boolean";
        case Kind::String:
            return "string";
        case Kind::Signed:
        case Kind::Unsigned:
        case Kind::Double:
            return "number";
        case Kind::Array:
            return "array";
        case Kind::Object:
            return "object";
    }
    return "value";
}

inline bool IsNumber(Kind kind) { return kind == Kind::Signed || kind == Kind::Unsigned || kind == Kind::Double; }

template <class V>
[[noreturn]] void FailKind(const char* expected, const V& value) {
    Fail(std::string("Expected ") + expected + ", found " + KindName(value.kind()) + ".");
}

// The token tree's side of the value view both readers share. The fast reader's twin is in FastRead.h.
class TreeValue {
public:
    explicit TreeValue(const Json& json) : json_(&json) {}

    Kind kind() const {
        switch (json_->type()) {
            case Json::value_t::null:
                return Kind::Null;
            case Json::value_t::boolean:
                return Kind::Bool;
            case Json::value_t::string:
                return Kind::String;
            case Json::value_t::number_integer:
                return Kind::Signed;
            case Json::value_t::number_unsigned:
                return Kind::Unsigned;
            case Json::value_t::number_float:
                return Kind::Double;
            case Json::value_t::array:
                return Kind::Array;
            case Json::value_t::object:
                return Kind::Object;
            case Json::value_t::binary:
                if (BigNumberText(*json_)) return Kind::Double;  // read as a number, range-checked by its codec
                break;
            default:
                break;
        }
        Fail("Malformed JSON value.");
    }
    bool GetBool() const { return json_->get<bool>(); }
    std::string_view GetString() const { return json_->get_ref<const std::string&>(); }
    std::int64_t GetSigned() const { return json_->get<std::int64_t>(); }
    std::uint64_t GetUnsigned() const { return json_->get<std::uint64_t>(); }
    double GetDouble() const {
        if (const auto text = BigNumberText(*json_)) return std::strtod(std::string(*text).c_str(), nullptr);
        return json_->get<double>();
    }
    std::size_t Size() const { return json_->size(); }
    // Elements in order; call only on an array.
    template <class F>
    void ForEachElement(F&& visit) const {
        for (const auto& element : *json_) visit(TreeValue(element));
    }
    // Members in order; a name may come more than once (not here: the tree keeps one), and then the last one
    // counts. Call only on an object.
    template <class F>
    void ForEachMember(F&& visit) const {
        for (const auto& [key, member] : json_->items()) visit(std::string_view(key), TreeValue(member));
    }
    // Members in order, each name once, at its first place with its last value. Call only on an object.
    template <class F>
    void ForEachUniqueMember(F&& visit) const {
        ForEachMember(std::forward<F>(visit));
    }
    // The member's last value; call only on an object.
    std::optional<TreeValue> Find(std::string_view name) const {
        const auto found = json_->find(name);
        if (found == json_->end()) return std::nullopt;
        return TreeValue(*found);
    }
    Json ToTree() const { return *json_; }

private:
    const Json* json_;
};

// Integral doubles convert only when they lie in range: the cast itself is undefined outside it.
template <std::integral T>
bool IntegerFromDouble(double v, T& out) {
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());  // 0 or -2^n: exact
    // 2^n, excluded: max / 2 + 1 is 2^(n-1) exactly in T, and doubling it in double stays exact.
    constexpr double high =
        static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;  // NOLINT(bugprone-integer-division)
    if (!(v >= low && v < high)) return false;
    const T converted = static_cast<T>(v);
    if (static_cast<double>(converted) != v) return false;
    out = converted;
    return true;
}

template <std::integral T, class V>
void ReadInteger(const V& value, T& out) {
    switch (value.kind()) {
        case Kind::Signed: {
            const auto v = value.GetSigned();
            if (!std::in_range<T>(v)) Fail("Integer out of range.");
            out = static_cast<T>(v);
            return;
        }
        case Kind::Unsigned: {
            const auto v = value.GetUnsigned();
            if (!std::in_range<T>(v)) Fail("Integer out of range.");
            out = static_cast<T>(v);
            return;
        }
        case Kind::Double:
            if (!IntegerFromDouble(value.GetDouble(), out))
                Fail("Expected an integer in range, found a number outside it.");
            return;
        default:
            FailKind("an integer", value);
    }
}

template <class E, class V>
void ReadEnumNumber(const V& value, E& out) {
    std::underlying_type_t<E> raw{};
    ReadInteger(value, raw);
    out = static_cast<E>(raw);
}

}  // namespace Detail

// Whether a member value counts as null for the presence rules.
template <class T>
bool IsNull(const T& value) {
    if constexpr (Detail::IsOptional<T>::value || Detail::IsSharedPtr<T>::value) {
        return !value;
    } else if constexpr (std::is_same_v<T, Json>) {
        return value.is_null();
    } else {
        return false;
    }
}

template <class T, class Tag = Plain>
Json Write(const T& value) {
    return Codec<T, Tag>::Write(value);
}

template <class T, class Tag = Plain>
void Read(const Json& json, T& value) {
    Codec<T, Tag>::Read(Detail::TreeValue(json), value);
}

template <>
struct Codec<std::string> {
    static Json Write(const std::string& value) { return value; }
    template <class V>
    static void Read(const V& value, std::string& out) {
        if (value.kind() != Detail::Kind::String) Detail::FailKind("a string", value);
        out.assign(value.GetString());
    }
};

template <>
struct Codec<bool> {
    static Json Write(bool value) { return value; }
    template <class V>
    static void Read(const V& value, bool& out) {
        if (value.kind() != Detail::Kind::Bool) Detail::FailKind("a boolean", value);
        out = value.GetBool();
    }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct Codec<T> {
    static Json Write(T value) { return value; }
    template <class V>
    static void Read(const V& value, T& out) {
        Detail::ReadInteger(value, out);
    }
};

template <>
struct Codec<double> {
    static Json Write(double value) { return value; }
    template <class V>
    static void Read(const V& value, double& out) {
        switch (value.kind()) {
            case Detail::Kind::Double:
                out = value.GetDouble();
                return;
            case Detail::Kind::Signed:
                out = static_cast<double>(value.GetSigned());
                return;
            case Detail::Kind::Unsigned:
                out = static_cast<double>(value.GetUnsigned());
                return;
            default:
                Detail::FailKind("a number", value);
        }
    }
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E, AsNumber> {
    static Json Write(E value) { return static_cast<std::underlying_type_t<E>>(value); }
    template <class V>
    static void Read(const V& value, E& out) {
        if (!Detail::IsNumber(value.kind())) Detail::FailKind("a number", value);
        Detail::ReadEnumNumber(value, out);
    }
};

template <NamedEnum E>
struct Codec<E, AsName> {
    static Json Write(E value) {
        if (const auto name = EnumName(value)) return std::string(*name);
        return static_cast<std::underlying_type_t<E>>(value);
    }
    template <class V>
    static void Read(const V& value, E& out) {
        if (value.kind() == Detail::Kind::String) {
            const auto member = EnumFromName<E>(value.GetString());
            if (!member) Detail::Fail("The text is not a declared name of the enumeration.");
            out = *member;
            return;
        }
        if (!Detail::IsNumber(value.kind())) Detail::FailKind("a name or a number", value);
        Detail::ReadEnumNumber(value, out);
    }
};

// An enum with a name table travels by name, any other by number.
template <class E>
requires std::is_enum_v<E>
struct Codec<E> : Codec<E, std::conditional_t<NamedEnum<E>, AsName, AsNumber>> {
};

template <>
struct Codec<DateTimeOffset> {
    static Json Write(const DateTimeOffset& value) { return value.ToString(); }
    template <class V>
    static void Read(const V& value, DateTimeOffset& out) {
        if (value.kind() != Detail::Kind::String) Detail::FailKind("a date-time string", value);
        const auto parsed = DateTimeOffset::Parse(value.GetString());
        if (!parsed) Detail::Fail("Not an ISO 8601 date-time with offset.");
        out = *parsed;
    }
};

template <>
struct Codec<DateTimeOffset, DateOnly> {
    static Json Write(const DateTimeOffset& value) { return value.ToDateString(); }
    template <class V>
    static void Read(const V& value, DateTimeOffset& out) {
        if (value.kind() != Detail::Kind::String) Detail::FailKind("a date string", value);
        const auto parsed = DateTimeOffset::ParseDate(value.GetString());
        if (!parsed) Detail::Fail("Not a date of the form yyyy-MM-dd.");
        out = *parsed;
    }
};

// Any JSON value, kept as it came.
template <>
struct Codec<Json> {
    static Json Write(const Json& value) { return value; }
    template <class V>
    static void Read(const V& value, Json& out) {
        out = value.ToTree();
    }
};

template <class T, class Tag>
struct Codec<std::optional<T>, Tag> {
    static Json Write(const std::optional<T>& value) { return value ? Codec<T, Tag>::Write(*value) : Json(nullptr); }
    template <class V>
    static void Read(const V& value, std::optional<T>& out) {
        if (value.kind() == Detail::Kind::Null) {
            out.reset();
            return;
        }
        T inner{};
        Codec<T, Tag>::Read(value, inner);
        out = std::move(inner);
    }
};

template <class T, class Tag>
struct Codec<std::vector<T>, Tag> {
    static Json Write(const std::vector<T>& values) {
        Json array = Json::array();
        for (const auto& value : values) array.push_back(Codec<T, Tag>::Write(value));
        return array;
    }
    template <class V>
    static void Read(const V& value, std::vector<T>& out) {
        if (value.kind() != Detail::Kind::Array) Detail::FailKind("an array", value);
        out.clear();
        out.reserve(value.Size());
        std::size_t index = 0;
        value.ForEachElement([&](const V& element) {
            T item{};
            try {
                Codec<T, Tag>::Read(element, item);
            } catch (const JsonError& error) {
                Detail::Fail("[" + std::to_string(index) + "]: " + error.what());
            }
            out.push_back(std::move(item));
            ++index;
        });
    }
};

template <class V, class Tag>
struct Codec<OrderedMap<V>, Tag> {
    static Json Write(const OrderedMap<V>& map) {
        Json object = Json::object();
        for (const auto& [key, value] : map) object[key] = Codec<V, Tag>::Write(value);
        return object;
    }
    template <class View>
    static void Read(const View& value, OrderedMap<V>& out) {
        if (value.kind() != Detail::Kind::Object) Detail::FailKind("an object", value);
        out.clear();
        value.ForEachUniqueMember([&](std::string_view key, const View& member) {
            V item{};
            try {
                Codec<V, Tag>::Read(member, item);
            } catch (const JsonError& error) {
                Detail::Fail("Member of a map: " + std::string(error.what()));
            }
            out.emplace_back(std::string(key), std::move(item));
        });
    }
};

namespace Detail {

template <class T>
struct ContractCodec;

template <class Base, class F>
bool ForSubtype(F&& visit) {
    return std::apply([&](const auto&... entry) { return (visit(entry) || ...); }, Family<Base>::subtypes);
}

}  // namespace Detail

// The generic reader and writer of every contract, driven by its Fields table.
template <Contract T>
struct Codec<T> {
    static constexpr std::size_t Count = std::tuple_size_v<decltype(RowsOf<T>())>;

    static Json Write(const T& value) {
        Json object = Json::object();
        WriteMembers(object, value);
        return object;
    }
    // Appends the members in table order to `object`.
    static void WriteMembers(Json& object, const T& value) {
        std::apply([&](const auto&... field) { (WriteField(object, value, field), ...); }, RowsOf<T>());
    }

    template <class V>
    static void Read(const V& value, T& out) {
        if (value.kind() != Detail::Kind::Object) Detail::FailKind("an object", value);
        static constexpr auto fields = RowsOf<T>();
        std::array<std::uint32_t, Count> seen{};  // occurrences read so far, per row
        value.ForEachMember([&](std::string_view key, const V& member) {
            Match(value, key, member, out, seen, fields, std::make_index_sequence<Count>{});
        });
        CheckPresent(seen, fields, std::make_index_sequence<Count>{});
    }

private:
    template <class Owner, class Member, class Tag>
    static void WriteField(Json& object, const T& value, const Field<Owner, Member, Tag>& field) {
        const Member& member = value.*field.member;
        if (IsNull(member)) {
            if (field.presence == Presence::Always)
                Detail::Fail("Cannot write a null value for the required property '" + std::string(field.name) + "'.");
            return;
        }
        object[std::string(field.name)] = Codec<Member, Tag>::Write(member);
    }

    template <class V, class Fields, std::size_t... I>
    static void Match([[maybe_unused]] const V& object, [[maybe_unused]] std::string_view key,
                      [[maybe_unused]] const V& member, [[maybe_unused]] T& out, std::array<std::uint32_t, Count>& seen,
                      const Fields& fields, std::index_sequence<I...>) {
        (void)((key == std::get<I>(fields).name ? (ReadField(object, member, out, seen[I], std::get<I>(fields)), true)
                                                : false) ||
               ...);
    }

    template <class V>
    static std::uint32_t Occurrences(const V& object, std::string_view key) {
        std::uint32_t count = 0;
        object.ForEachMember([&](std::string_view name, const V&) { count += name == key ? 1 : 0; });
        return count;
    }

    // Of a name given more than once (the token tree keeps only the last), only the last counts: a later one
    // starts again from the initial value, and an earlier one's failure is no failure.
    template <class V, class Owner, class Member, class Tag>
    static void ReadField(const V& object, const V& member, T& out, std::uint32_t& seen,
                          const Field<Owner, Member, Tag>& field) {
        if (seen++ > 0) out.*field.member = T{}.*field.member;
        if (field.presence != Presence::Optional && member.kind() == Detail::Kind::Null) {
            if (Occurrences(object, field.name) > seen) return;
            Detail::Fail("Required property '" + std::string(field.name) + "' expects a non-null value.");
        }
        try {
            Codec<Member, Tag>::Read(member, out.*field.member);
        } catch (const JsonError& error) {
            if (Occurrences(object, field.name) > seen) return;
            Detail::Fail("Property '" + std::string(field.name) + "': " + error.what());
        }
    }

    template <class Fields, std::size_t... I>
    static void CheckPresent(const std::array<std::uint32_t, Count>& seen, const Fields& fields,
                             std::index_sequence<I...>) {
        (
            [&] {
                if (seen[I] == 0 && std::get<I>(fields).presence == Presence::Always)
                    Detail::Fail("Required property '" + std::string(std::get<I>(fields).name) +
                                 "' not found in JSON.");
            }(),
            ...);
    }
};

// A shared value of a type without a family: the type itself.
template <class T>
requires(!PolymorphicBase<T>) struct Codec<std::shared_ptr<T>> {
    static Json Write(const std::shared_ptr<T>& value) { return value ? Codec<T>::Write(*value) : Json(nullptr); }
    template <class V>
    static void Read(const V& value, std::shared_ptr<T>& out) {
        if (value.kind() == Detail::Kind::Null) {
            out.reset();
            return;
        }
        auto made = std::make_shared<T>();
        Codec<T>::Read(value, *made);
        out = std::move(made);
    }
};

// A member of a polymorphic family, through its registry.
template <PolymorphicBase Base>
struct Codec<std::shared_ptr<Base>> {
    static_assert(std::has_virtual_destructor_v<Base>, "a polymorphic base needs a virtual destructor");
    using Registry = Family<Base>;

    // A registered type writes its key; any other type (a caller's own subclass) its simple class name, with the
    // members of the nearest type the family knows: the most derived registered type it converts to, else Base.
    static Json Write(const std::shared_ptr<Base>& value) {
        if (!value) return nullptr;
        Json object = Json::object();
        const std::type_info& runtime = typeid(*value);
        const bool known = Detail::ForSubtype<Base>([&](const auto& entry) {
            using Sub = typename std::decay_t<decltype(entry)>::Type;
            if (runtime != typeid(Sub)) return false;
            object[std::string(Registry::discriminator)] = std::string(entry.key);
            Codec<Sub>::WriteMembers(object, static_cast<const Sub&>(*value));
            return true;
        });
        if (known) return object;
        if (runtime == typeid(Base)) {
            object[std::string(Registry::discriminator)] = std::string(Registry::baseName);
            Codec<Base>::WriteMembers(object, *value);
            return object;
        }
        object[std::string(Registry::discriminator)] = Detail::SimpleTypeName(runtime);
        int nearest = -1;
        void (*writeMembers)(Json&, const Base&) = [](Json& out, const Base& v) { Codec<Base>::WriteMembers(out, v); };
        Detail::ForSubtype<Base>([&](const auto& entry) {
            using Sub = typename std::decay_t<decltype(entry)>::Type;
            if (dynamic_cast<const Sub*>(value.get()) != nullptr && DepthOf<Sub>() > nearest) {
                nearest = DepthOf<Sub>();
                writeMembers = [](Json& out, const Base& v) {
                    Codec<Sub>::WriteMembers(out, dynamic_cast<const Sub&>(v));
                };
            }
            return false;
        });
        writeMembers(object, *value);
        return object;
    }

    // How many registered types `Sub` derives from (itself included): of two it converts to, the deeper one is
    // nearer.
    template <class Sub>
    static constexpr int DepthOf() {
        return std::apply(
            [](const auto&... entry) {
                return (0 + ... + int(std::is_base_of_v<typename std::decay_t<decltype(entry)>::Type, Sub>));
            },
            Registry::subtypes);
    }

    template <class V>
    static void Read(const V& value, std::shared_ptr<Base>& out) {
        if (value.kind() == Detail::Kind::Null) {
            out.reset();
            return;
        }
        if (value.kind() != Detail::Kind::Object) Detail::FailKind("an object", value);
        std::optional<std::string_view> key;
        if (const auto discriminator = value.Find(Registry::discriminator);
            discriminator && discriminator->kind() == Detail::Kind::String)
            key = discriminator->GetString();
        std::shared_ptr<Base> made;
        if (key) {
            Detail::ForSubtype<Base>([&](const auto& entry) {
                using Sub = typename std::decay_t<decltype(entry)>::Type;
                if (entry.key != *key) return false;
                std::shared_ptr<Sub> sub = entry.factory();
                Codec<Sub>::Read(value, *sub);
                made = std::move(sub);
                return true;
            });
        }
        if (!made) {
            made = std::make_shared<Base>();
            Codec<Base>::Read(value, *made);
        }
        out = std::move(made);
    }
};

namespace Detail {}  // namespace Detail

// A contract value to JSON text; throws JsonError when a required member is null or a text is not UTF-8.
template <class T>
std::string ToJsonText(const T& value) {
    const Json json = Write(value);
    try {
        return DumpJson(json);
    } catch (const Json::exception&) {
        throw JsonError("A string to write is not valid UTF-8.");
    }
}

// JSON text to a token tree; throws JsonError, naming the position and the reason but never quoting the text,
// when it does not parse or nests deeper than MaxDepth.
Json ParseJsonText(std::string_view text);

// JSON text to a value; throws JsonError when the text does not parse or does not fit. The JSON literal null
// gives null.
template <class T>
std::optional<T> FromJsonText(std::string_view text) {
    const Json json = ParseJsonText(text);
    if (json.is_null()) return std::nullopt;
    T value{};
    Read(json, value);
    return value;
}

}  // namespace Platform::Contracts
