/*
 * Moves a picture between empty, loading and shown. Load raises generation_, releases what was
 * held and then asks the cache, whose callbacks act only while their captured number is still the
 * current one. Release frees the remembered request, whether it was answered or not, and blanks
 * the widget.
 */
#include "platform/ui/Picture.h"

#include <utility>

#include "platform/ui/Widgets.h"

namespace Platform {

namespace {
std::shared_ptr<PictureCache>& CacheSlot() {
    static std::shared_ptr<PictureCache> cache;
    return cache;
}
bool gShowingReported = false;
}  // namespace

void Picture::SetShowingReported(bool reported) { gShowingReported = reported; }

bool Picture::ShowingReported() { return gShowingReported; }

void Picture::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    // shown_ is already stored by now, so even when nothing loads here, a later Load sees the
    // right state through Waits.
    if (!loadsWhenShown || !ShowingReported()) return;
    if (shown) {
        Load();
    } else {
        ++generation_;  // an answer still on its way is not shown
        Release();
    }
}

void Picture::SetCache(std::shared_ptr<PictureCache> cache) { CacheSlot() = std::move(cache); }

const std::shared_ptr<PictureCache>& Picture::Cache() { return CacheSlot(); }

void Picture::SetPath(std::string value) {
    if (value == path_) return;
    path_ = std::move(value);
    Load();
}

void Picture::Refresh() { Load(); }

void Picture::OnDestroy() {
    ++generation_;
    Release();
}

void Picture::Load() {
    const std::uint64_t generation = ++generation_;
    Release();
    error_ = nullptr;
    const auto& cache = Cache();
    // Tested after the release, so an empty path, a missing cache or a picture that waits leaves
    // the widget blank, not showing its old sprite.
    if (path_.empty() || !cache || Waits()) return;
    askedCache_ = cache;
    askedPath_ = path_;
    askedCompression_ = compression;
    // Set before Get, since an answer given inside the call clears it; setting it afterwards would
    // leave the picture loading for good.
    loading_ = true;
    // The cache may answer inside Get, or long after this widget is gone.
    const RoutineOwner alive = gameObject().Owner();
    cache->Get(
        path_, compression, this,
        [this, generation, alive](std::shared_ptr<Sprite> sprite) {
            // The owner is tested first because generation_ is read through this, which must not
            // be touched once the widget is gone.
            if (alive.expired() || generation != generation_) return;
            loading_ = false;
            Show(std::move(sprite));
        },
        [this, generation, alive](std::exception_ptr error) {
            if (alive.expired() || generation != generation_) return;
            loading_ = false;
            error_ = std::move(error);
            // Nothing is held after a failure, so there is nothing to free.
            askedCache_.reset();
            Show(nullptr);
        });
}

void Picture::Release() {
    loading_ = false;
    // The exchange empties askedCache_ before Free is called, so a second Release, such as the one
    // in OnDestroy after SetShown(false), does not free the same request twice.
    if (const auto cache = std::exchange(askedCache_, nullptr)) {
        cache->Free(askedPath_, askedCompression_, this, {}, {});
    }
    Show(nullptr);
}

void Picture::Show(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    if (auto* image = gameObject().GetComponent<Image>()) image->sprite = sprite_;
}

}  // namespace Platform
