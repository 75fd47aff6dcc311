// Conversions of the catalogue records to and from nlohmann::ordered_json, with the same member tables and
// reading rules as the fast reader, for the CMS tooling that receives replies as token trees.

#include "app/records/CatalogueJson.h"

#include "app/records/CatalogueFields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Flickvane::CMS {
namespace {

using namespace CatalogueDetail;
using Json = nlohmann::ordered_json;

// Thrown inside the reading templates and turned into CatalogueFormatError by Convert. `path`
// starts empty where the fault is found and grows from the inside out: each enclosing record or
// list puts its own step in front as the exception passes through.
struct ReadFailure {
    std::string path;
    std::string what;
};

[[noreturn]] void Fail(std::string what) { throw ReadFailure{{}, std::move(what)}; }

[[noreturn]] void FailType(const char* expected, const Json& j) {
    Fail(std::string("expected ") + expected + ", got " + j.type_name());
}

// Puts one step in front of a path. An index attaches directly and a member name takes a dot: "iv"
// and "[2]" give "iv[2]", "[2]" and "title" give "[2].title". An empty tail adds nothing, so the
// innermost step carries no trailing dot.
std::string JoinPath(std::string_view head, const std::string& tail) {
    std::string path(head);
    if (!tail.empty() && tail.front() != '[') path += '.';
    return path + tail;
}

// A rating goes into the tree as the number its shortest text denotes, so that dumping the tree prints that
// text and not the float's double widening (7.3f would print as 7.300000190734863). Whole ratings are stored
// as integers, which print without a ".0".
Json FloatToTree(float value) {
    // JSON has no spelling for NaN or infinity, and nlohmann would dump either as null, losing the
    // value without an error.
    if (!std::isfinite(value)) throw CatalogueFormatError("cannot write a rating that is not a finite number");
    // The bound keeps the cast well inside int64_t. Negative zero is left to the path below
    // because an integer cannot hold its sign.
    if (value == std::trunc(value) && std::fabs(value) < 1e15f && !(value == 0 && std::signbit(value)))
        return static_cast<int64_t>(value);
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float.
    // Parsing that text as a double gives the double nearest to 7.3 for 7.3f, which dumps as 7.3.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0;
    std::from_chars(buffer, written.ptr, shortest);
    return shortest;
}

// The branch is picked at compile time from the C++ type, and the nested types recurse through the
// same function. Empty optionals become explicit nulls, so no member is left out of the tree.
template <class V>
void ToTree(Json& j, const V& value) {
    if constexpr (IsOptional<V>::value) {
        if (value)
            ToTree(j, *value);
        else
            j = nullptr;
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, int32_t>) {
        j = value;
    } else if constexpr (std::is_same_v<V, float>) {
        j = FloatToTree(value);
    } else if constexpr (IsVector<V>::value) {
        j = Json::array();
        // emplace_back appends a null and returns a reference to it, which is filled before the
        // next append can move the array's storage.
        for (const auto& element : value) ToTree(j.emplace_back(), element);
    } else {
        static_assert(IsRecord<V>);
        j = Json::object();
        // ordered_json keeps insertion order, so members come out in the order in which
        // ForEachField visits them.
        ForEachField<V>([&](const auto& field) { ToTree(j[std::string(field.name)], value.*(field.member)); });
    }
}

// Declared ahead because ElementFromTree and FromTree call each other.
template <class V>
void FromTree(const Json& j, V& out);

// Handles null for list elements, which are not optionals and so have no null state of their own.
// NullElement decides per element type whether null is accepted or refused.
template <class E>
void ElementFromTree(const Json& j, E& out) {
    if (j.is_null()) {
        if constexpr (NullElement<E>::allowed)
            return;  // `out` is freshly made: "" or an empty row
        else
            Fail("a null element is not allowed here");
    }
    FromTree(j, out);
}

// Counterpart of ToTree. It writes just what the tree holds, so `out` has to start in its default
// state; Convert and the freshly made list elements see to that.
template <class V>
void FromTree(const Json& j, V& out) {
    if constexpr (IsOptional<V>::value) {
        if (j.is_null())
            out.reset();
        else
            FromTree(j, out.emplace());
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) FailType("a string", j);
        out = j.get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<V, int32_t>) {
        constexpr auto kMin = std::numeric_limits<int32_t>::min();
        constexpr auto kMax = std::numeric_limits<int32_t>::max();
        if (!j.is_number()) FailType("an integer", j);
        // The unsigned test comes first because is_number_integer is also true for unsigned
        // values. Read as int64_t, 18446744073709551615 would wrap to -1 and pass the range check.
        // Numbers stored as floating point are refused even when whole, such as 1994.0.
        const bool fits = j.is_number_unsigned()  ? j.get<uint64_t>() <= static_cast<uint64_t>(kMax)
                          : j.is_number_integer() ? j.get<int64_t>() >= kMin && j.get<int64_t>() <= kMax
                                                  : false;
        if (!fits) Fail("expected an integer that fits in 32 bits");
        out = static_cast<int32_t>(j.get<int64_t>());
    } else if constexpr (std::is_same_v<V, float>) {
        if (!j.is_number()) FailType("a number", j);
        const double number = j.get<double>();
        // Checked while still a double, since narrowing a value beyond the float range is
        // undefined. The negated comparison also refuses NaN, which compares false with
        // everything.
        if (!(std::fabs(number) < kFloatOverflow)) Fail("number out of the range of a single-precision float");
        out = static_cast<float>(number);
    } else if constexpr (IsVector<V>::value) {
        if (!j.is_array()) FailType("an array", j);
        out.clear();
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                ElementFromTree(j[i], out.emplace_back());
            } catch (ReadFailure& failure) {
                // Caught by reference and rethrown with a bare throw, so the lengthened path stays
                // on the same exception object as it travels outwards.
                failure.path = JoinPath("[" + std::to_string(i) + "]", failure.path);
                throw;
            }
        }
    } else {
        static_assert(IsRecord<V>);
        if (!j.is_object()) FailType("an object", j);
        ForEachField<V>([&](const auto& field) {
            const auto member = j.find(field.name);
            // An absent member keeps its default, and members of the tree that the table does not
            // name are never looked at. A member whose type is not optional fails on null, though
            // it may be absent.
            if (member == j.end()) return;
            try {
                FromTree(*member, out.*(field.member));
            } catch (ReadFailure& failure) {
                failure.path = JoinPath(field.name, failure.path);
                throw;
            }
        });
    }
}

// Entry point for all from_json overloads. The target is reset first so that values from an
// earlier read cannot survive in absent members. After a failure `out` may be partly filled. A
// string in place of a rating gives "userRating.iv: expected a number, got string".
template <class V>
void Convert(const Json& j, V& out) {
    try {
        out = V{};
        FromTree(j, out);
    } catch (ReadFailure& failure) {
        throw CatalogueFormatError(failure.path.empty() ? failure.what : failure.path + ": " + failure.what);
    }
}

}  // namespace

// These templates are defined in a source file, so other sources can link only against the types
// instantiated by the macro at the end. A new payload or field type needs a line there.
template <class T>
void to_json(Json& j, const Iv<T>& value) {
    ToTree(j, value);
}
template <class T>
void from_json(const Json& j, Iv<T>& value) {
    Convert(j, value);
}
template <class T>
void to_json(Json& j, const ArrayElement<T>& value) {
    ToTree(j, value);
}
template <class T>
void from_json(const Json& j, ArrayElement<T>& value) {
    Convert(j, value);
}
template <class T>
void to_json(Json& j, const Entity<T>& value) {
    ToTree(j, value);
}
template <class T>
void from_json(const Json& j, Entity<T>& value) {
    Convert(j, value);
}
template <class T>
void to_json(Json& j, const Collection<T>& value) {
    ToTree(j, value);
}
template <class T>
void from_json(const Json& j, Collection<T>& value) {
    Convert(j, value);
}

void to_json(Json& j, const Movie& value) { ToTree(j, value); }
void from_json(const Json& j, Movie& value) { Convert(j, value); }
void to_json(Json& j, const Person& value) { ToTree(j, value); }
void from_json(const Json& j, Person& value) { Convert(j, value); }
void to_json(Json& j, const Home& value) { ToTree(j, value); }
void from_json(const Json& j, Home& value) { Convert(j, value); }
void to_json(Json& j, const Home::MovieList& value) { ToTree(j, value); }
void from_json(const Json& j, Home::MovieList& value) { Convert(j, value); }

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are a template and a type.
#define FLICKVANE_CATALOGUE_TREE(Template, T)         \
    template void to_json(Json&, const Template<T>&); \
    template void from_json(const Json&, Template<T>&);
// NOLINTEND(bugprone-macro-parentheses)

FLICKVANE_CATALOGUE_TREE(Iv, std::string)
FLICKVANE_CATALOGUE_TREE(Iv, int32_t)
FLICKVANE_CATALOGUE_TREE(Iv, float)
FLICKVANE_CATALOGUE_TREE(Iv, std::vector<std::string>)
FLICKVANE_CATALOGUE_TREE(Iv, std::vector<ArrayElement<std::string>>)
FLICKVANE_CATALOGUE_TREE(Iv, std::vector<Home::MovieList>)
FLICKVANE_CATALOGUE_TREE(ArrayElement, std::string)
FLICKVANE_CATALOGUE_TREE(Entity, void)
FLICKVANE_CATALOGUE_TREE(Entity, Movie)
FLICKVANE_CATALOGUE_TREE(Entity, Person)
FLICKVANE_CATALOGUE_TREE(Entity, Home)
FLICKVANE_CATALOGUE_TREE(Collection, Movie)
FLICKVANE_CATALOGUE_TREE(Collection, Person)
FLICKVANE_CATALOGUE_TREE(Collection, Home)

#undef FLICKVANE_CATALOGUE_TREE

}  // namespace Flickvane::CMS
