/*
 * Shares decoded sprites between picture widgets and loads each missing one once, however many ask
 * for it. Get answers from resources_ or queues the asker in requests_; the first asker starts
 * Load, which takes the disk copy or downloads, and ends in Complete or Fail. instances_ records
 * who uses a sprite, and freed_ lists the unused ones in the order in which Evict removes them.
 * Every change of users has to keep these two in step, because Evict destroys whatever freed_
 * names.
 */
#include "app/catalogue/ThumbnailCache.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "app/catalogue/Bookmarks.h"
#include "app/catalogue/ImageDownloader.h"
#include "app/catalogue/NetUtils.h"
#include "platform/engine/Log.h"
#include "platform/image/ImageDecoder.h"
#include "platform/io/AtomicFile.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/text/Md5.h"
#include "platform/ui/Picture.h"

using namespace Platform;

namespace Flickvane::App {

namespace {

// With the underscore and the 32 digits of the MD5, a file name has at most 120 + 1 + 32 = 153
// characters, below the usual limit of 255.
constexpr std::size_t kMaxReadableNameLength = 120;

bool IsFileNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The size of a regular file at `path`, or nothing when there is none (missing, a folder, unreadable).
std::optional<std::uintmax_t> RegularFileSize(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overloads report trouble without throwing, so any problem with the disk copy
    // simply counts as no copy.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return size;
}

// An empty file gives an empty vector, not nothing.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A failing callback must not keep the other askers from their answers.
template <class Callback, class... Args>
void Answer(const Callback& callback, Args&&... args) {
    if (!callback) return;
    try {
        callback(std::forward<Args>(args)...);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

// Destroys the texture along with the sprite, whoever still holds a pointer to them, so it may be
// used only on a sprite that no widget shows. The texture is fetched first, while the sprite is
// still intact.
void DestroySprite(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return;
    const std::shared_ptr<Texture> texture = sprite->texture();
    sprite->Destroy();
    if (texture) texture->Destroy();
}

}  // namespace

std::string ThumbnailCache::Key::UniqueID() const {
    std::string id;
    id.reserve(path.size() + 12);
    std::copy_if(path.begin(), path.end(), std::back_inserter(id),
                 [](char c) { return c != ':' && c != '/' && c != '.'; });
    return id + "_" + ToString(compression);
}

// UniqueID() alone is not enough for a file: "a/b.jpg" and "ab.jpg" both become "abjpg_None". The
// digest is made from the unshortened path and so tells them apart.
std::string ThumbnailCache::Key::FileName() const {
    std::string name;
    for (char c : UniqueID()) {
        // A long path uses up the whole limit and pushes the compression's name out of the
        // readable part; then only the digest separates two compressions of one picture.
        if (name.size() == kMaxReadableNameLength) break;
        if (IsFileNameCharacter(c)) name.push_back(c);
    }
    // The compression comes last and its name has no line break, so the digested text splits one way only.
    return name + "_" + Md5Hex(path + "\n" + ToString(compression));
}

std::size_t ThumbnailCache::KeyHash::operator()(const Key& key) const noexcept {
    const std::size_t h = std::hash<std::string>{}(key.path);
    // Mixes in the compression, so that the variants of one path do not all share a hash. Only
    // fields that operator== compares may go in, or equal keys could hash differently.
    return h ^ (static_cast<std::size_t>(key.compression) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

ThumbnailCache::ThumbnailCache(int maxCount) : maxResourceCount(maxCount) {}

// alive_ is declared last and is therefore released first; a load that is still waiting finds its
// weak pointer expired and stops without touching the cache.
ThumbnailCache::~ThumbnailCache() = default;

std::filesystem::path ThumbnailCache::CacheDir() {
    auto dir = Bookmarks::Root() / "thumbs";
    // This overload throws when the folder cannot be made, whereas DiskFolder() falls back to
    // memory.
    std::filesystem::create_directories(dir);
    return dir;
}

Task<> ThumbnailCache::Init(Behaviour*) { return CompletedTask(); }

std::optional<std::filesystem::path> ThumbnailCache::DiskFolder() {
    // Worked out anew on each call, and failures are remembered by path, so a different root gets
    // its own attempt.
    std::filesystem::path folder = Bookmarks::Root() / "thumbs";
    if (memoryOnlyFolders_.contains(folder)) return std::nullopt;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        KeepInMemoryOnly(folder, error.message());
        return std::nullopt;
    }
    return folder;
}

void ThumbnailCache::KeepInMemoryOnly(const std::filesystem::path& folder, const std::string& reason) {
    // insert reports false for a folder that is already listed, which keeps the log to one line
    // per folder.
    if (!memoryOnlyFolders_.insert(folder).second) return;
    Log::Error("Pictures are kept in memory only: cannot write to " + folder.string() + " (" + reason + ")");
}

void ThumbnailCache::Get(const std::string& location, TextureCompression compression, Picture* instance,
                         OnSprite onSuccess, OnFailure onFailure) {
    if (location.empty()) {
        if (onSuccess) onSuccess(nullptr);
        return;
    }
    Key key{location, compression};
    if (auto held = resources_.find(key); held != resources_.end()) {
        // The sprite is in use again and must leave the eviction order, or Evict could destroy it
        // while it is shown.
        std::erase(freed_, key);
        Users& users = instances_[key];
        // A widget is entered once however often it asks, so a single Free ends its use. A null
        // instance is entered like any other, and all askers without a widget count as one user.
        if (std::find(users.begin(), users.end(), instance) == users.end()) users.push_back(instance);
        if (onSuccess) onSuccess(held->second);
        return;
    }
    // The entry made here marks the load as under way until TakeRequests removes it.
    auto& queue = requests_[key];
    queue.push_back(Request{std::move(onSuccess), std::move(onFailure), instance,
                            instance != nullptr ? instance->gameObject().Owner() : RoutineOwner{}});
    if (queue.size() >= 2) return;  // a load is under way; this asker is answered when it ends
    FireAndForget(Load(std::move(key)), "Loading a thumbnail");
}

Task<std::shared_ptr<Sprite>> ThumbnailCache::Get(const std::string& location, TextureCompression compression,
                                                  Picture* instance) {
    TaskCompletionSource<std::shared_ptr<Sprite>> done;
    Get(
        location, compression, instance,
        [done](std::shared_ptr<Sprite> sprite) { done.TrySetResult(std::move(sprite)); },
        [done](std::exception_ptr error) { done.TrySetException(std::move(error)); });
    return done.GetTask();
}

void ThumbnailCache::Free(const std::string& location, TextureCompression compression, Picture* instance,
                          OnFreed onSuccess, OnFailure onFailure) {
    if (location.empty()) return;
    try {
        const Key key{location, compression};
        // A widget that lets go while its picture still loads is not entered as a user when the load ends.
        if (auto loading = requests_.find(key); loading != requests_.end()) {
            for (Request& request : loading->second) {
                // Only the registration is dropped: the request stays queued and is still
                // answered. If the widget asks again, it queues a new request that does register.
                if (request.instance == instance) request.registers = false;
            }
        }
        if (auto found = instances_.find(key); found != instances_.end()) {
            Users& users = found->second;
            if (auto user = std::find(users.begin(), users.end(), instance); user != users.end()) users.erase(user);
            if (users.empty()) {
                // A key that is freed again keeps its place in the order and is not listed twice.
                if (std::find(freed_.begin(), freed_.end(), key) == freed_.end()) freed_.push_back(key);
                // May erase the entry that `users` refers to, so `users` must not be touched after
                // this.
                Evict();
            }
        }
    } catch (...) {
        if (onFailure) onFailure(std::current_exception());
        return;
    }
    // Called outside the try block, so an exception from the caller's own callback is not reported
    // as a failed Free.
    if (onSuccess) onSuccess();
}

Task<> ThumbnailCache::Free(const std::string& location, TextureCompression compression, Picture* instance) {
    // The callback form calls neither callback for an empty location, so a task waiting on it
    // would never complete; the case is answered here.
    if (location.empty()) return CompletedTask();
    TaskCompletionSource<> done;
    Free(
        location, compression, instance, [done] { done.TrySetResult(); },
        [done](std::exception_ptr error) { done.TrySetException(std::move(error)); });
    return done.GetTask();
}

// Sprites in use are never evicted, so more than the limit may stay held; that is not an error.
void ThumbnailCache::Evict() {
    // With a limit of 2, four held sprites and A, B, C in freed_, A and B go and C stays. The size
    // is cast to a signed type because comparing it unsigned would turn a negative limit into a
    // huge one.
    while (static_cast<long long>(resources_.size()) > maxResourceCount && !freed_.empty()) {
        // A copy, since the next line destroys the element it comes from.
        const Key oldest = freed_.front();
        freed_.erase(freed_.begin());
        instances_.erase(oldest);
        if (auto held = resources_.find(oldest); held != resources_.end()) {
            // Taken out of the map before it is destroyed, so resources_ never offers a destroyed
            // sprite.
            const std::shared_ptr<Sprite> sprite = std::move(held->second);
            resources_.erase(held);
            DestroySprite(sprite);
        }
    }
}

// Tries the disk copy, then the download, and leaves either a texture or an exception for the end
// of the routine. The cache may be destroyed during any co_await, so `alive` has to be checked
// after each one before a member is used. The key is taken by value because it must outlive the
// caller.
Task<> ThumbnailCache::Load(Key key) {
    const std::weak_ptr<const int> alive = alive_;
    std::shared_ptr<Texture> texture;
    std::exception_ptr failure;
    try {
        const std::optional<std::filesystem::path> folder = DiskFolder();
        const std::filesystem::path file = folder ? *folder / key.FileName() : std::filesystem::path();
        // The disk copy counts only when the remote file has exactly its size; a failed probe, an unreadable
        // copy or one that does not decode falls back to downloading.
        if (const auto localSize = folder ? RegularFileSize(file) : std::nullopt) {
            // Stays empty when the probe fails, which leads to the download below.
            std::optional<std::int64_t> remoteSize;
            try {
                remoteSize = co_await NetUtils::GetFileSize(key.path);
            } catch (const std::exception&) {
            }
            if (alive.expired()) co_return;
            // The sign is tested before the cast, because -1 would turn into a huge unsigned size.
            if (remoteSize && *remoteSize >= 0 && static_cast<std::uintmax_t>(*remoteSize) == *localSize) {
                if (auto bytes = ReadWholeFile(file)) {
                    try {
                        // A copy that does not decode leaves `texture` null, and the download
                        // below takes over and replaces the file.
                        texture = co_await DecodeImageAsync(std::move(*bytes));
                    } catch (const std::exception&) {
                    }
                    if (alive.expired()) co_return;
                }
            }
        }
        if (!texture) {
            std::vector<std::uint8_t> bytes = co_await Download(key.path);
            if (alive.expired()) co_return;
            // A picture that cannot be kept on disk is still shown; it is downloaded again next time.
            if (folder && !memoryOnlyFolders_.contains(*folder)) {
                try {
                    // The bytes are stored as received, before decoding, because the decoder below
                    // takes them over. A body that does not decode is therefore stored too; the
                    // next load fails to decode it and downloads again.
                    WriteFileAtomically(file,
                                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                } catch (const std::exception& error) {
                    KeepInMemoryOnly(*folder, error.what());
                }
            }
            // No fallback is left at this point: a decoding error goes to the outer handler and
            // fails the load.
            texture = co_await DecodeImageAsync(std::move(bytes));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Covers the paths that have no check of their own: an exception out of an await, and the
    // decoding just above.
    if (alive.expired()) co_return;
    if (failure) {
        Fail(key, failure);
    } else {
        Complete(key, texture);
    }
}

Task<std::vector<std::uint8_t>> ThumbnailCache::Download(const std::string& url) {
    // The downloader lives on a scene object that can be destroyed independently of the cache; a
    // new one is then made instead of using the old pointer.
    if (imageDownloader_ == nullptr || imageDownloaderAlive_.expired()) {
        imageDownloader_ = &ImageDownloader::New();
        imageDownloaderAlive_ = imageDownloader_->gameObject().Owner();
    }
    TaskCompletionSource<std::vector<std::uint8_t>> done;
    // Copies the URL, as the routine may run on after the caller's reference has ended.
    imageDownloader_->StartCoroutine([url, done] {
        return ImageDownloader::DownloadAsync(
            url, [done](std::vector<std::uint8_t> bytes) { done.TrySetResult(std::move(bytes)); },
            [done](std::exception_ptr error) { done.TrySetException(std::move(error)); });
    });
    return done.GetTask();
}

std::vector<ThumbnailCache::Request> ThumbnailCache::TakeRequests(const Key& key) {
    std::vector<Request> queue;
    if (auto found = requests_.find(key); found != requests_.end()) {
        queue = std::move(found->second);
        // Ends the "under way" state: from here on, a Get for a key that is not held starts a new
        // load.
        requests_.erase(found);
    }
    return queue;
}

void ThumbnailCache::Complete(const Key& key, const std::shared_ptr<Texture>& texture) {
    // Done on the texture before the sprite is made from it. Any compression other than None and
    // HighQuality is treated as low quality.
    if (key.compression != TextureCompression::None) {
        Compress(*texture, key.compression == TextureCompression::HighQuality ? CompressionQuality::High
                                                                              : CompressionQuality::Low);
    }
    auto sprite = Sprite::Create(
        texture, Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())}, {0.5f, 0.5f});
    std::erase(freed_, key);
    // try_emplace keeps a sprite that is already held, since widgets may be showing it; the new
    // one is destroyed and the askers get the held one.
    if (auto [held, inserted] = resources_.try_emplace(key, sprite); !inserted) {
        DestroySprite(sprite);
        sprite = held->second;
    }
    // Taken before anyone is answered: an answer may ask for other pictures and so change the queues.
    std::vector<Request> queue = TakeRequests(key);
    // Valid only until the answers begin, because an answer may free the key and have this entry
    // erased.
    Users& users = instances_[key];
    for (const Request& request : queue) {
        // An asker without a widget is never considered gone, so it is registered under the null
        // instance.
        const bool widgetGone = request.instance != nullptr && request.instanceAlive.expired();
        if (request.registers && !widgetGone &&
            std::find(users.begin(), users.end(), request.instance) == users.end()) {
            users.push_back(request.instance);
        }
    }
    // Every asker let go while it loaded: the sprite waits in the eviction order like any unused one.
    const bool unused = users.empty();
    // Listed before anyone is answered: an answer that asks for the key again takes it off the
    // list, and the Evict below then spares the sprite.
    if (unused && std::find(freed_.begin(), freed_.end(), key) == freed_.end()) freed_.push_back(key);
    for (const Request& request : queue) Answer(request.onSuccess, sprite);
    if (!queue.empty() && !queue.front().instanceAlive.expired()) Answer(queue.front().onSuccess, sprite);
    // Nobody asks any more, so no Free will come for this key: evict now rather than stay above the limit.
    if (unused) Evict();
}

void ThumbnailCache::Fail(const Key& key, const std::exception_ptr& error) {
    // A load cut short because the app is closing did not fail.
    bool cancelled = false;
    try {
        // Rethrowing is how the type of a stored exception can be tested.
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        cancelled = true;
    } catch (...) {
    }
    // Only the log line is skipped for a cancellation; the askers still receive the error.
    if (!cancelled) Log::Info("Failed " + key.path + ": " + Log::Describe(error));
    // The queue is emptied before the answers, so an asker that retries from its callback starts a
    // fresh load. The failure itself is not remembered.
    std::vector<Request> queue = TakeRequests(key);
    for (const Request& request : queue) Answer(request.onFailure, error);
    if (!queue.empty() && !queue.front().instanceAlive.expired()) Answer(queue.front().onFailure, error);
}

}  // namespace Flickvane::App
