/*
 * Turns ISO 8601 text into a tick count and back, by way of day numbers counted from 0001-01-01.
 * Parse and ParseDate check the text field by field, then store the instant in UTC beside the
 * offset in minutes. ToString adds that offset back before it splits the ticks into date and time.
 * Equality compares both fields, so one instant written with two different offsets gives unequal
 * values.
 */
#include "platform/json/DateTimeOffset.h"

#include <fmt/format.h>

#include <cctype>

namespace Platform {

namespace {

constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
constexpr std::int64_t TicksPerDay = 1440 * TicksPerMinute;

// Days from 0001-01-01 in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, which puts a leap day at the very end; January and February count
    // with the year before. 0001-01-01 becomes year 0, day 306, and 306 - 719468 + 719162 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * 1 + 2) / 5 gives the 31 days before April and (153 * 2 + 2) /
    // 5 the 61 before May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;  // 719162: 0001-01-01 to 1970-01-01
}

void CivilFromDays(std::int64_t days, std::int64_t& y, unsigned& m, unsigned& d) {
    const std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far in the 400-year era; otherwise the division by 365
    // would reach the next year too early.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // The cast is needed because isdigit is undefined for a negative char other than EOF.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::optional<DateTimeOffset> DateTimeOffset::Parse(std::string_view text) {
    int year, month, day, hour, minute, second;
    // The length test precedes the first index into text, so the separators can be read without
    // further checks.
    if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't') ||
        !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' ||
        !Digits(text, 17, 2, second))
        return std::nullopt;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month range is tested before month indexes monthDays. Second 60 is refused, so a leap
    // second does not parse.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > monthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::size_t at = 19;
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int digits = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            // Digits past the seventh are dropped, not rounded, since one tick is the seventh
            // decimal place.
            if (digits < 7) fraction = fraction * 10 + (text[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0) return std::nullopt;
        // Scales a short fraction to ticks: ".5" reads as 5 and becomes 5000000.
        for (; digits < 7; ++digits) fraction *= 10;
    }
    int offset = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int oh, om;
        if (!Digits(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !Digits(text, at + 4, 2, om) || oh > 14 || om > 59)
            return std::nullopt;
        offset = (oh * 60 + om) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    const std::int64_t local = DaysFromCivil(year, month, day) * TicksPerDay +
                               ((hour * 60 + minute) * 60 + second) * TicksPerSecond + fraction;
    // 12:00+02:00 is stored as 10:00 with offset 120. Early on 0001-01-01 a positive offset makes
    // utcTicks negative.
    return DateTimeOffset{local - offset * TicksPerMinute, offset};
}

std::optional<DateTimeOffset> DateTimeOffset::ParseDate(std::string_view text) {
    int year, month, day;
    if (text.size() != 10 || !Digits(text, 0, 4, year) || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day))
        return std::nullopt;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > monthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0))
        return std::nullopt;
    return DateTimeOffset{DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * TicksPerDay,
                          0};
}

// Ten characters hold the whole date only while the year prints as four.
std::string DateTimeOffset::ToDateString() const { return ToString().substr(0, 10); }

std::string DateTimeOffset::ToString() const {
    const std::int64_t local = utcTicks + offsetMinutes * TicksPerMinute;
    std::int64_t days = local / TicksPerDay, rest = local % TicksPerDay;
    // Division truncates toward zero, so a negative count is moved to the day before: -1 tick
    // becomes day -1, last tick.
    if (rest < 0) {
        rest += TicksPerDay;
        --days;
    }
    std::int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    const std::int64_t seconds = rest / TicksPerSecond;
    std::int64_t fraction = rest % TicksPerSecond;
    std::string text =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, m, d, seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (fraction != 0) {
        // Padding keeps leading zeros: 1234 ticks print as ".0001234". The nonzero test above
        // ensures that the trimming stops.
        std::string digits = fmt::format("{:07}", fraction);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    if (offsetMinutes == 0) return text + "Z";
    // Splitting the magnitude keeps the sign out of both parts: -330 prints as "-05:30".
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return text + fmt::format("{}{:02}:{:02}", offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

}  // namespace Platform
