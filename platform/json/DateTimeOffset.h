// A point in time with the UTC offset it was written with, and its strict ISO 8601 text form, for the date-time
// members of the CMS contracts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

struct DateTimeOffset {
    // 100-nanosecond ticks since 0001-01-01T00:00:00 UTC (the default value is that instant, offset 0).
    std::int64_t utcTicks = 0;
    int offsetMinutes = 0;

    // "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)"; null for any other text (no offset counts as "other").
    static std::optional<DateTimeOffset> Parse(std::string_view text);
    // The same form in the value's own offset: fraction digits only as many as needed, "Z" for offset 0.
    std::string ToString() const;

    // "yyyy-MM-dd" alone, read as midnight UTC; null for any other text.
    static std::optional<DateTimeOffset> ParseDate(std::string_view text);
    // The date part of ToString: the calendar date in the value's own offset.
    std::string ToDateString() const;

    friend bool operator==(const DateTimeOffset&, const DateTimeOffset&) = default;
};

}  // namespace Platform
