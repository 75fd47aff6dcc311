// Small encoded images for tests: PNG and JPEG bytes of known pixels, made with stb_image_write.
#pragma once

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TestImages {

// RGBA pixels that differ per position and per `seed`, so that two images of one size differ.
inline std::vector<std::uint8_t> Pixels(int width, int height, int seed = 0) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(x * 37 + seed * 11));
            rgba.push_back(static_cast<std::uint8_t>(y * 53 + seed * 7));
            rgba.push_back(static_cast<std::uint8_t>((x + y) * 19 + seed));
            rgba.push_back(static_cast<std::uint8_t>(255 - x * 3));
        }
    }
    return rgba;
}

namespace Detail {
inline void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace Detail

inline std::string Png(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string bytes;
    stbi_write_png_to_func(&Detail::Append, &bytes, width, height, 4, rgba.data(), width * 4);
    return bytes;
}
inline std::string Png(int width, int height, int seed = 0) { return Png(width, height, Pixels(width, height, seed)); }

inline std::string Jpeg(int width, int height, int seed = 0) {
    std::string bytes;
    const auto rgba = Pixels(width, height, seed);
    stbi_write_jpg_to_func(&Detail::Append, &bytes, width, height, 4, rgba.data(), 95);
    return bytes;
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace TestImages
