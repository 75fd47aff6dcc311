// Case mapping of UTF-8 text for matching and display: the culture lower, upper and title case, with Unicode's
// simple (one code point to one code point) mappings.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

// Every function takes and returns UTF-8. Bytes that do not form a valid UTF-8 sequence (stray continuation
// bytes, truncated or overlong sequences, encoded surrogates) are copied through unchanged, one byte at a time,
// so mapping never loses or invents data and two texts that differ only in such bytes stay different.
// The mappings are context-free: final sigma lowers to σ, "ß" has no single upper-case letter and stays, and
// "İ" lowers to "i". The byte length can change (for example "ı" upper-cases to "I").

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

// Appends the lower-cased `text` to `out`: for loops that lower many short texts into one reused buffer.
void AppendLower(std::string_view text, std::string& out);

// Each word's first character in title case (upper case for most letters, "ǅ" for "ǆ") and the rest of the
// word in lower case. A word is a run of letters, combining marks and digits, which may also hold apostrophes
// (' and ’) after its first character; everything else separates words, so "jean-luc o'neil" becomes
// "Jean-Luc O'neil". A word that starts with a digit keeps it: "2nd" stays "2nd".
std::string ToTitleCase(std::string_view text);

// The first character in upper case and the rest unchanged. An empty text, or one that starts with an invalid
// byte, comes back as it was.
std::string UpperFirst(std::string_view text);

}  // namespace Platform
