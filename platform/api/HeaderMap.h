// The response header map both CMS clients hand to their errors and results: header name to its values, the
// names compared without regard to ASCII case in the merge and in every lookup, as HTTP names are.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpMessages.h"

namespace Platform::Api {

struct HeaderNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return Lower(static_cast<unsigned char>(x)) < Lower(static_cast<unsigned char>(y));
        });
    }

private:
    static constexpr unsigned char Lower(unsigned char c) noexcept {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
    }
};

using HeaderMap = std::map<std::string, std::vector<std::string>, HeaderNameLess>;

// The map of a response's headers: one entry per name (the first spelling kept), values in arrival order.
inline HeaderMap MapHeaders(const HttpHeaders& received) {
    HeaderMap map;
    for (auto& [name, values] : MergeHeaders(received)) map.emplace(std::move(name), std::move(values));
    return map;
}

}  // namespace Platform::Api
