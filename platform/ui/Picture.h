// The picture widget: shows the picture at a location, asking the one picture cache shared by every picture
// for its sprite and telling it when the picture is no longer shown.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/image/Texture.h"
#include "platform/ui/PictureCache.h"

namespace Platform {

class Picture : public Behaviour {
public:
    // The cache of every picture widget; null until one is installed, and then pictures show nothing.
    static void SetCache(std::shared_ptr<PictureCache> cache);
    static const std::shared_ptr<PictureCache>& Cache();

    // Asked for by the next load (a path change or Refresh).
    TextureCompression compression = TextureCompression::None;

    // A picture of a list (a tile) asks the cache only while it is near the screen, when a front end reports
    // which pictures are (SetShowingReported); without one (headless) it loads at once.
    bool loadsWhenShown = false;
    // A front end reports from now on which pictures are near the screen.
    static void SetShowingReported(bool reported);
    static bool ShowingReported();
    // The front end: this picture came near the screen (it asks for its path) or went far from it (it frees
    // its picture, which the cache may then evict; the path stays).
    void SetShown(bool shown);
    bool IsShown() const noexcept { return shown_; }

    const std::string& path() const noexcept { return path_; }
    // Loads `value` when it differs from the current path: the old picture is freed first.
    void SetPath(std::string value);
    // Frees the picture shown and loads the path again, with the current compression.
    void Refresh();

    // What the widget shows: null while loading, after a failure and for an empty path. An Image on the same
    // object shows the same sprite.
    const std::shared_ptr<Sprite>& sprite() const noexcept { return sprite_; }
    bool IsLoading() const noexcept { return loading_; }
    // Why the last load failed; null after a success and while loading.
    const std::exception_ptr& error() const noexcept { return error_; }

protected:
    void OnDestroy() override;

private:
    void Load();
    bool Waits() const { return loadsWhenShown && !shown_ && ShowingReported(); }
    void Release();
    void Show(std::shared_ptr<Sprite> sprite);

    std::string path_;
    std::shared_ptr<Sprite> sprite_;
    bool loading_ = false;
    std::exception_ptr error_;
    // What was asked of which cache, so that the same key is freed even after path, compression or the
    // installed cache changed.
    std::shared_ptr<PictureCache> askedCache_;
    std::string askedPath_;
    TextureCompression askedCompression_ = TextureCompression::None;
    // Answers to an earlier load carry an older number and are dropped.
    std::uint64_t generation_ = 0;
    bool shown_ = false;
};

}  // namespace Platform
