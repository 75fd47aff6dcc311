// MD5 digests written as text, for names derived from arbitrary input (cache file names, checksums).
#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The MD5 digest of `bytes` as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace Platform
