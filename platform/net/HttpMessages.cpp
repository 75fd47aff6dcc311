/*
 * Scans the header list linearly and compares names through HeaderNameEquals throughout, so the
 * lookups and the merge agree on which names match; results are copies, independent of the list.
 */
#include "platform/net/HttpMessages.h"

#include <algorithm>

namespace Platform {

namespace {
// ASCII only, whatever the locale: 'A' (65) becomes 'a' (97), other bytes pass unchanged.
constexpr char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
}  // namespace

bool HeaderNameEquals(std::string_view a, std::string_view b) noexcept {
    // Sizes are compared first because std::equal would read past the end of a shorter `b`.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::vector<std::string> HeaderValues(const HttpHeaders& headers, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        if (HeaderNameEquals(key, name)) values.push_back(value);
    }
    return values;
}

std::optional<std::string> FirstHeaderValue(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (HeaderNameEquals(key, name)) return value;
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::vector<std::string>>> MergeHeaders(const HttpHeaders& headers) {
    std::vector<std::pair<std::string, std::vector<std::string>>> merged;
    for (const auto& [key, value] : headers) {
        // Searching a vector keeps arrival order: Vary: a, Accept: b, vary: c gives Vary {a, c},
        // then Accept {b}.
        auto entry = std::find_if(merged.begin(), merged.end(),
                                  [&key = key](const auto& existing) { return HeaderNameEquals(existing.first, key); });
        if (entry == merged.end()) {
            merged.push_back({key, {value}});
        } else {
            entry->second.push_back(value);
        }
    }
    return merged;
}

}  // namespace Platform
