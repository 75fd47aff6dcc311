// The app's picture cache. For now it only records its limit; pictures are not cached yet.
#pragma once

namespace Flickvane::App {

class ThumbnailCache {
public:
    explicit ThumbnailCache(int maxCount) : maxCount(maxCount) {}
    int maxCount;
};

}  // namespace Flickvane::App
