// Turns the bytes of a text file into UTF-8: the byte-order mark picks UTF-8, UTF-16 or UTF-32 (either byte
// order), no mark means UTF-8, and every ill-formed sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace VttSrtConverter::Core {

// Returns the text without its byte-order mark. Well-formed UTF-8 is returned as a view into `bytes`, with no
// copy; anything else is decoded into `storage` and the result views it.
std::string_view DecodeToUtf8(std::string_view bytes, std::string& storage);

}  // namespace VttSrtConverter::Core
