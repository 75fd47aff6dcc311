// The fast reader's entry point alone, without simdjson's header: for code that reads types whose reader is
// instantiated elsewhere (an explicit instantiation in a source that includes FastRead.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform::Contracts {

template <class T>
std::optional<T> FastFromJsonText(std::string_view text);
template <class T>
std::optional<T> FastFromJsonBody(std::string& body);

}  // namespace Platform::Contracts
