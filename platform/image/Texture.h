// Textures and sprites of the stand-in engine: decoded RGBA pixels held in memory, and sprites that show a
// rectangle of a texture. Both can be destroyed explicitly, which frees what they hold.
#pragma once

#include "platform/engine/Vectors.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const Rect&) const = default;
};

// Row-major RGBA pixels, 4 bytes per pixel, top row first.
class Texture {
public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    const std::vector<std::uint8_t>& pixels() const noexcept { return pixels_; }
    // Replaces size and pixels at once; `rgba` must hold width * height * 4 bytes.
    void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);

    // Frees the pixels; the texture then reports size 0 and stays destroyed.
    void Destroy() noexcept;
    bool IsDestroyed() const noexcept { return destroyed_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    bool destroyed_ = false;
};

// The texture quality kept by Compress.
enum class CompressionQuality { High, Low };

// Trades pixel fidelity for memory, in place. High keeps the size and quantises colour to 16 bits
// (5-6-5 bits of red, green and blue; alpha unchanged). Low also halves width and height (rounding up),
// averaging each 2x2 block first.
void Compress(Texture& texture, CompressionQuality quality);

class Sprite {
public:
    // A sprite showing `rect` of `texture` (in pixels), placed by `pivot` (0..1 of the rect on each axis).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot);

    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot);

    // Null once the sprite has been destroyed.
    const std::shared_ptr<Texture>& texture() const noexcept { return texture_; }
    const Rect& rect() const noexcept { return rect_; }
    const Vector2& pivot() const noexcept { return pivot_; }

    // Lets go of the texture (which is not destroyed by this: others may show it) and stays destroyed.
    void Destroy() noexcept;
    bool IsDestroyed() const noexcept { return destroyed_; }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    bool destroyed_ = false;
};

}  // namespace Platform
