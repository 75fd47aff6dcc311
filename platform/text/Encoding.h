// The text forms that requests put on the wire, each defined once: percent-encoding of URI data, Base64,
// invariant number text, the cut of a text to a count of UTF-16 units, and the dot-segment test.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Platform::Text {

// Every byte except the unreserved A-Z a-z 0-9 - . _ ~ as "%" and two upper-case hex digits: a query value or a
// path segment that can add no options, segments or fragments ("/" becomes %2F).
std::string PercentEncode(std::string_view value);
void AppendPercentEncoded(std::string& out, std::string_view value);

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string Base64(std::span<const std::uint8_t> bytes);
std::string Base64(std::string_view bytes);

// Culture-invariant number text in the general form: the shortest text that reads back as the same value; an
// integral value has no decimal point or exponent (20 gives "20"), a fraction uses "." (0.5 gives "0.5"), large
// and small magnitudes use the exponent form ("1E+20", "1E-05"); "NaN", "Infinity" and "-Infinity".
std::string InvariantNumber(double value);
std::string InvariantNumber(float value);
std::string InvariantNumber(std::int64_t value);
std::string InvariantNumber(std::uint64_t value);
inline std::string InvariantNumber(int value) { return InvariantNumber(static_cast<std::int64_t>(value)); }
inline std::string InvariantNumber(long long value) { return InvariantNumber(static_cast<std::int64_t>(value)); }

// The longest start of UTF-8 `text` that holds at most `units` UTF-16 code units and ends at a character
// boundary (a character beyond the BMP counts two units and is never split).
std::string_view FirstUtf16Units(std::string_view text, std::size_t units);

// True for "." and "..", the segments that would step out of a path.
constexpr bool IsDotSegment(std::string_view segment) { return segment == "." || segment == ".."; }

}  // namespace Platform::Text
