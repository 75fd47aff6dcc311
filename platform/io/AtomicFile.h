// Writing a file so that readers see either the old content or the new, never a half-written file.
#pragma once

#include <filesystem>
#include <string_view>

namespace Platform {

// Writes `bytes` to a temporary file in the destination's folder, flushes it to disk and renames it over
// `path`. Throws std::filesystem::filesystem_error on failure; the destination is then left as it was.
// A cache file, which can be fetched again, skips the flush (`toDisk` false): readers still never see half a
// file, but a crash may lose it, and writing it does not wait for the disk.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, bool toDisk = true);

}  // namespace Platform
