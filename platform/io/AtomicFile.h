// Writing a file so that readers see either the old content or the new, never a half-written file.
#pragma once

#include <filesystem>
#include <string_view>

namespace Platform {

// Writes `bytes` to a temporary file in the destination's folder, flushes it to disk and renames it over
// `path`. Throws std::filesystem::filesystem_error on failure; the destination is then left as it was.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace Platform
