// The response header map of the management client: header name to its values, names compared without regard
// to case (the HTTP layer merges names that differ only in case into one entry).
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zavuzod::Morlo {

struct HeaderNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    }
};

using HeaderMap = std::map<std::string, std::vector<std::string>, HeaderNameLess>;

}  // namespace Zavuzod::Morlo
