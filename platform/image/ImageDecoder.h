// Decoding encoded image files (PNG, JPEG and the other formats stb_image reads) into textures: the pixels are
// decoded on a pool thread and the texture is made and handed over on the main thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/image/Texture.h"
#include "platform/tasks/Task.h"

namespace Platform {

// Bytes that are not an image of a supported format.
class ImageDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes per pixel, top row first
};

// Decodes on the calling thread; throws ImageDecodeError.
DecodedImage DecodeImage(std::span<const std::uint8_t> bytes);

// Decodes on a pool thread; the texture is created, and the task completes, on the main thread at the frame
// loop's next posted step, so the frame loop must keep running. Fails with ImageDecodeError.
Task<std::shared_ptr<Texture>> DecodeImageAsync(std::vector<std::uint8_t> bytes);

// The same with callbacks, called on the main thread; exactly one of them (either may be empty) is called.
void DecodeImageAsync(std::vector<std::uint8_t> bytes, std::function<void(std::shared_ptr<Texture>)> onDecoded,
                      std::function<void(std::exception_ptr)> onError);

}  // namespace Platform
