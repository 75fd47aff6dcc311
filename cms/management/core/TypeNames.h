// The full names of result types as the deserialisation errors show them: "Zavuzod.Morlo.ContentsDto" for a
// contract (its C++ name with "." between namespaces), "List<...>" and "Dictionary<string, ...>" for collections.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Contract.h"

namespace Zavuzod::Morlo::Detail {

// Cuts the type name out of __PRETTY_FUNCTION__. GCC writes "[with T = A::B; ...]" and Clang "[T =
// A::B]", so the name runs from just after "T = " to the first ";" or "]". The view stays valid
// after the return because that text has static storage.
template <class T>
constexpr std::string_view RawTypeName() {
    constexpr std::string_view function = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr auto start = function.find(marker) + marker.size();
    constexpr auto end = function.find_first_of(";]", start);
    return function.substr(start, end - start);
}

inline std::string DottedName(std::string_view raw) {
    std::string name;
    name.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // "A::B" becomes "A.B", with the extra ++i skipping the second colon. The bounds test
        // keeps a colon at the very end from reading past the view.
        if (raw[i] == ':' && i + 1 < raw.size() && raw[i + 1] == ':') {
            name += '.';
            ++i;
        } else {
            name += raw[i];
        }
    }
    return name;
}

template <class T>
struct TypeNameOf {
    static std::string Get() { return DottedName(RawTypeName<T>()); }
};
template <>
struct TypeNameOf<std::string> {
    static std::string Get() { return "string"; }
};
template <>
struct TypeNameOf<Platform::Contracts::Json> {
    static std::string Get() { return "object"; }
};
// An optional is named like its content, so std::vector<std::optional<std::string>> gives
// "List<string>".
template <class T>
struct TypeNameOf<std::optional<T>> {
    static std::string Get() { return TypeNameOf<T>::Get(); }
};
template <class T>
struct TypeNameOf<std::vector<T>> {
    static std::string Get() { return "List<" + TypeNameOf<T>::Get() + ">"; }
};
template <class V>
struct TypeNameOf<Platform::Contracts::OrderedMap<V>> {
    static std::string Get() { return "Dictionary<string, " + TypeNameOf<V>::Get() + ">"; }
};

template <class T>
std::string_view TypeFullName() {
    // Built once per T on the first call; its static lifetime keeps the returned view valid.
    static const std::string name = TypeNameOf<T>::Get();
    return name;
}

}  // namespace Zavuzod::Morlo::Detail
