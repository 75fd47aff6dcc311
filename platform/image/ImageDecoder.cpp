/*
 * Turns encoded image bytes into RGBA pixels and then into a Texture. The synchronous decoder does
 * the stb_image work and throws on bad input; the callback form runs it on the shared pool and
 * carries either the pixels or the exception to the main thread, where the texture is built. The
 * task form wraps the callback form, so both follow one path.
 */
#include "platform/image/ImageDecoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>

#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/ThreadPool.h"

namespace Platform {

DecodedImage DecodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw ImageDecodeError("Cannot decode an empty image.");
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw ImageDecodeError("The image is too large.");
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, STBI_rgb_alpha);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        throw ImageDecodeError(std::string("Cannot decode the image: ") + (reason != nullptr ? reason : "unknown"));
    }
    DecodedImage image;
    image.width = width;
    image.height = height;
    // STBI_rgb_alpha yields four bytes per pixel whatever the file holds, so the size uses 4 and
    // not channels: 3 by 2 pixels give 24 bytes.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
}

void DecodeImageAsync(std::vector<std::uint8_t> bytes, std::function<void(std::shared_ptr<Texture>)> onDecoded,
                      std::function<void(std::exception_ptr)> onError) {
    // Checked on the caller's thread before anything is queued, so this failure is thrown here and
    // neither callback runs.
    if (FrameDispatcher::Main() == nullptr) throw std::logic_error("Decoding needs a running frame loop.");
    ThreadPool::Shared().Post(
        [bytes = std::move(bytes), onDecoded = std::move(onDecoded), onError = std::move(onError)]() mutable {
            std::optional<DecodedImage> image;
            std::exception_ptr error;
            try {
                image = DecodeImage(bytes);
            } catch (...) {
                error = std::current_exception();
            }
            // The loop may have gone while the pixels were decoded; then nobody is left to hand them to.
            FrameDispatcher::PostToMain([image = std::move(image), error, onDecoded = std::move(onDecoded),
                                         onError = std::move(onError)]() mutable {
                // When error is set, image is still empty, so this branch must return before image
                // is dereferenced.
                if (error) {
                    if (onError) onError(error);
                    return;
                }
                auto texture = std::make_shared<Texture>(image->width, image->height, std::move(image->rgba));
                if (onDecoded) onDecoded(std::move(texture));
            });
        });
}

Task<std::shared_ptr<Texture>> DecodeImageAsync(std::vector<std::uint8_t> bytes) {
    TaskCompletionSource<std::shared_ptr<Texture>> done;
    try {
        DecodeImageAsync(
            std::move(bytes), [done](std::shared_ptr<Texture> texture) { done.TrySetResult(std::move(texture)); },
            [done](std::exception_ptr error) { done.TrySetException(std::move(error)); });
    } catch (...) {
        // Catches what the callback form throws directly, such as the missing frame loop, and
        // turns it into a failed task.
        done.TrySetException(std::current_exception());
    }
    return done.GetTask();
}

}  // namespace Platform
