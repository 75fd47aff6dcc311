/*
 * Keeps RGBA pixel buffers consistent with their stated size and reduces them in place on request.
 * Compression works on a separate buffer, optionally halved and then quantised, and hands it back
 * through SetPixels, which applies the same size check as the constructor. Sprites share ownership
 * of a texture and only drop their reference when destroyed.
 */
#include "platform/image/Texture.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Platform {

namespace {

void CheckSize(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Negative sizes are refused first, because the cast to size_t would wrap them to huge values.
    // A 0 by 0 texture with no pixels passes.
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("The pixels do not match the texture size.");
    }
}

// Rounds an 8-bit channel to `bits` bits and widens it back by repeating its high bits, so that 0 and 255
// survive unchanged.
std::uint8_t Quantise(std::uint8_t value, int bits) {
    const int levels = (1 << bits) - 1;
    // Adding 127 rounds to the nearest level. With 5 bits, 100 becomes 3227 / 255 = 12, which
    // widens to 96 | 3 = 99.
    const int q = (value * levels + 127) / 255;
    return static_cast<std::uint8_t>((q << (8 - bits)) | (q >> (2 * bits - 8)));
}

std::vector<std::uint8_t> Halve(const Texture& texture, int& width, int& height) {
    const int sourceWidth = texture.width();
    const int sourceHeight = texture.height();
    width = (sourceWidth + 1) / 2;
    height = (sourceHeight + 1) / 2;
    const auto& source = texture.pixels();
    std::vector<std::uint8_t> halved(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int sums[4] = {0, 0, 0, 0};
            int count = 0;
            // With an odd size the last row or column has no partner, so a block may hold only 2
            // pixels or 1; count keeps the average right.
            for (int sy = 2 * y; sy < std::min(2 * y + 2, sourceHeight); ++sy) {
                for (int sx = 2 * x; sx < std::min(2 * x + 2, sourceWidth); ++sx) {
                    const std::size_t at = (static_cast<std::size_t>(sy) * sourceWidth + sx) * 4;
                    for (int c = 0; c < 4; ++c) sums[c] += source[at + c];
                    ++count;
                }
            }
            const std::size_t out = (static_cast<std::size_t>(y) * width + x) * 4;
            // Adding half of count rounds to nearest: a sum of 10 over 4 pixels gives 3.
            for (int c = 0; c < 4; ++c) halved[out + c] = static_cast<std::uint8_t>((sums[c] + count / 2) / count);
        }
    }
    return halved;
}

}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    // Checks the members, since rgba has already been moved from.
    CheckSize(width_, height_, pixels_);
}

void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Runs before any assignment, so a mismatch leaves the old size and pixels in place.
    CheckSize(width, height, rgba);
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
}

void Texture::Destroy() noexcept {
    destroyed_ = true;
    width_ = 0;
    height_ = 0;
    // Swapping with an empty vector releases the storage; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
}

void Compress(Texture& texture, CompressionQuality quality) {
    if (texture.IsDestroyed()) return;
    int width = texture.width();
    int height = texture.height();
    // Halve also overwrites width and height with the reduced size, while High takes a copy of the
    // pixels at the old size.
    std::vector<std::uint8_t> pixels =
        quality == CompressionQuality::Low ? Halve(texture, width, height) : texture.pixels();
    for (std::size_t at = 0; at < pixels.size(); at += 4) {
        pixels[at] = Quantise(pixels[at], 5);
        pixels[at + 1] = Quantise(pixels[at + 1], 6);
        pixels[at + 2] = Quantise(pixels[at + 2], 5);
    }
    texture.SetPixels(width, height, std::move(pixels));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot);
}

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {
    if (!texture_) throw std::invalid_argument("A sprite needs a texture.");
}

void Sprite::Destroy() noexcept {
    destroyed_ = true;
    texture_.reset();
}

}  // namespace Platform
