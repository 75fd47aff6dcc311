// Reading catalogue values that may be null at every level (no wrapper, a wrapper holding null, a null list):
// every null reads as empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/records/Records.h"

namespace Flickvane::CMS {

// The text of a field, "" for a missing wrapper or value.
inline const std::string& TextOf(const std::optional<Iv<std::string>>& field) {
    static const std::string empty;
    return field && field->iv ? *field->iv : empty;
}

// The list of a field, empty for a missing wrapper or value.
template <class T>
const std::vector<T>& ListOf(const std::optional<Iv<std::vector<T>>>& field) {
    static const std::vector<T> empty;
    return field && field->iv ? *field->iv : empty;
}

}  // namespace Flickvane::CMS
