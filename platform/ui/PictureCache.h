// The picture cache that serves every picture widget: the base class with the five operations the widgets
// call, and the texture compression a widget asks for.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/image/Texture.h"
#include "platform/tasks/Task.h"

namespace Platform {

class Behaviour;
class Picture;

enum class TextureCompression { None = 0, HighQuality = 1, LowQuality = 2 };

// "None", "HighQuality", "LowQuality"; the number for a value outside the enumeration.
std::string ToString(TextureCompression compression);

class PictureCache {
public:
    using OnSprite = std::function<void(std::shared_ptr<Sprite>)>;
    using OnFreed = std::function<void()>;
    using OnFailure = std::function<void(std::exception_ptr)>;

    virtual ~PictureCache() = default;

    // Prepares the cache; `obj` is the behaviour that installs it.
    virtual Task<> Init(Behaviour* obj) = 0;

    // The sprite of `location` for `instance`, which shows it until it frees it. Returns at once; the answer
    // comes through the callbacks (either may be empty), on the main thread.
    virtual void Get(const std::string& location, TextureCompression compression, Picture* instance, OnSprite onSuccess,
                     OnFailure onFailure) = 0;
    virtual Task<std::shared_ptr<Sprite>> Get(const std::string& location, TextureCompression compression,
                                              Picture* instance) = 0;

    // `instance` no longer shows `location`.
    virtual void Free(const std::string& location, TextureCompression compression, Picture* instance, OnFreed onSuccess,
                      OnFailure onFailure) = 0;
    virtual Task<> Free(const std::string& location, TextureCompression compression, Picture* instance) = 0;

protected:
    PictureCache() = default;
    PictureCache(const PictureCache&) = default;
    PictureCache& operator=(const PictureCache&) = default;
};

}  // namespace Platform
