// The app's picture cache: decoded sprites of image URLs shared by every picture widget, with the downloaded
// files kept on the device, one load per image at a time, and eviction of unused sprites above a limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image/Texture.h"
#include "platform/tasks/Task.h"
#include "platform/ui/PictureCache.h"

class ImageDownloader;

namespace Flickvane::App {

class ThumbnailCache : public Platform::PictureCache {
public:
    struct Key {
        std::string path;
        Platform::TextureCompression compression = Platform::TextureCompression::None;

        bool operator==(const Key&) const = default;

        // `path` without ":", "/" and ".", then "_" and the compression's name (img/a1.jpg, None: imga1jpg_None).
        std::string UniqueID() const;
        // The name of the key's file: at most 120 of UniqueID()'s characters from [A-Za-z0-9_-], then "_" and
        // the MD5 of path and compression. Distinct keys never share a file, and no name leaves the folder.
        std::string FileName() const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

    // One asker waiting for a load.
    struct Request {
        OnSprite onSuccess;
        OnFailure onFailure;
        Platform::Picture* instance = nullptr;
        Platform::RoutineOwner instanceAlive;  // expires when the widget's object is destroyed
        bool registers = true;                 // false once the widget freed the key while it loaded; a widget
                                               // destroyed meanwhile is not registered either
    };

    using Users = std::vector<Platform::Picture*>;

    explicit ThumbnailCache(int maxCount);
    ~ThumbnailCache() override;
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // "thumbs" in the app data root, created when missing.
    static std::filesystem::path CacheDir();

    Platform::Task<> Init(Platform::Behaviour* obj) override;
    void Get(const std::string& location, Platform::TextureCompression compression, Platform::Picture* instance,
             OnSprite onSuccess, OnFailure onFailure) override;
    Platform::Task<std::shared_ptr<Platform::Sprite>> Get(const std::string& location,
                                                          Platform::TextureCompression compression,
                                                          Platform::Picture* instance) override;
    void Free(const std::string& location, Platform::TextureCompression compression, Platform::Picture* instance,
              OnFreed onSuccess, OnFailure onFailure) override;
    Platform::Task<> Free(const std::string& location, Platform::TextureCompression compression,
                          Platform::Picture* instance) override;

    // The limit on held sprites, above which Free evicts unused ones.
    int maxResourceCount;

    // The bookkeeping, for inspection. Keys whose sprites no widget uses, oldest first (the eviction order).
    const std::vector<Key>& freed() const noexcept { return freed_; }
    // The widgets using each held sprite.
    const std::unordered_map<Key, Users, KeyHash>& instances() const noexcept { return instances_; }
    const std::unordered_map<Key, std::shared_ptr<Platform::Sprite>, KeyHash>& resources() const noexcept {
        return resources_;
    }
    // Loads under way and their askers, in the order they asked.
    const std::unordered_map<Key, std::vector<Request>, KeyHash>& requests() const noexcept { return requests_; }

private:
    Platform::Task<> Load(Key key);
    Platform::Task<std::vector<std::uint8_t>> Download(const std::string& url);
    void Complete(const Key& key, const std::shared_ptr<Platform::Texture>& texture);
    void Fail(const Key& key, const std::exception_ptr& error);
    std::vector<Request> TakeRequests(const Key& key);
    void Evict();
    // The folder of the disk copies, created when missing; nothing once it could not be created or written, and
    // the pictures then stay in memory only.
    std::optional<std::filesystem::path> DiskFolder();
    // Logs the folder's failure, once per folder, and writes there no more.
    void KeepInMemoryOnly(const std::filesystem::path& folder, const std::string& reason);

    std::vector<Key> freed_;
    std::unordered_map<Key, Users, KeyHash> instances_;
    std::unordered_map<Key, std::shared_ptr<Platform::Sprite>, KeyHash> resources_;
    std::unordered_map<Key, std::vector<Request>, KeyHash> requests_;
    ImageDownloader* imageDownloader_ = nullptr;  // made on the first download
    Platform::RoutineOwner imageDownloaderAlive_;
    std::set<std::filesystem::path> memoryOnlyFolders_;
    // Loads still running when the cache goes away check this before they touch it again.
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace Flickvane::App
