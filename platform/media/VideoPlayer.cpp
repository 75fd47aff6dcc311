/*
 * Finds the outer bounds of a set of time ranges, and builds a short format name from a picture's
 * size and frame rate.
 */
#include "platform/media/VideoPlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Platform {

double TimeRanges::Earliest() const {
    if (ranges.empty()) return 0;
    double earliest = ranges.front().startTime;
    // Looks at each range instead of relying on their order: {5, 9} and {2, 3} give 2 here and 9
    // in Latest.
    for (const auto& range : ranges) earliest = std::min(earliest, range.startTime);
    return earliest;
}

double TimeRanges::Latest() const {
    if (ranges.empty()) return 0;
    double latest = ranges.front().endTime;
    for (const auto& range : ranges) latest = std::max(latest, range.endTime);
    return latest;
}

std::string ResolutionName(int width, int height, float frameRate) {
    if (width <= 0 || height <= 0) return "";
    // Named by the shorter side, so that portrait videos get the same names.
    const int lines = std::min(width, height);
    std::string name;
    // The limits are lower bounds, so 1920x800 has 800 lines and is named "720p".
    if (lines >= 4320) {
        name = "8K";
    } else if (lines >= 2160) {
        name = "4K";
    } else if (lines >= 1440) {
        name = "1440p";
    } else if (lines >= 1080) {
        name = "1080p";
    } else if (lines >= 720) {
        name = "720p";
    } else if (lines >= 480) {
        name = "480p";
    } else if (lines >= 360) {
        name = "360p";
    } else {
        return fmt::format("{}x{}", width, height);
    }
    // Rounded to whole frames: 1920x1080 at 29.97 gives "1080p30". Sizes below 360 lines have
    // returned before this and carry no rate.
    if (std::isfinite(frameRate) && frameRate > 0) name += fmt::format("{}", static_cast<int>(std::lround(frameRate)));
    return name;
}

}  // namespace Platform
