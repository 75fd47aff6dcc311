// The asset content operation group: an asset's file, by id or by slug, as a streamed file result, with the
// server-side resize, crop and re-encoding options as query values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"
#include "cms/management/core/JsonConversion.h"

namespace Zavuzod::Morlo {

// Each enumerator also needs a pair in the EnumNames specialisation below, which holds its text
// form.
enum class ResizeMode { Crop = 0, CropUpsize = 1, Pad = 2, BoxPad = 3, Max = 4, Min = 5, Stretch = 6 };

// Numbered independently of ResizeMode, so the same number means different things in the two: 3 is
// JPEG here and BoxPad there.
enum class ImageFormat { AVIF = 0, BMP = 1, GIF = 2, JPEG = 3, PNG = 4, TGA = 5, TIFF = 6, WEBP = 7 };

}  // namespace Zavuzod::Morlo

// The namespace is closed above and reopened further down because a specialisation of a
// Platform::Contracts template cannot be declared inside Zavuzod::Morlo. It must also come before
// the first use that would instantiate EnumNames for this enum.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::ResizeMode> {
    using E = Zavuzod::Morlo::ResizeMode;
    // The 7 must equal the number of pairs. More pairs do not compile, but too large a size does:
    // with 8 and these seven pairs, the last element would be value-initialised to Crop with an
    // empty text.
    static constexpr std::array<std::pair<E, std::string_view>, 7> values{{{E::Crop, "Crop"},
                                                                           {E::CropUpsize, "CropUpsize"},
                                                                           {E::Pad, "Pad"},
                                                                           {E::BoxPad, "BoxPad"},
                                                                           {E::Max, "Max"},
                                                                           {E::Min, "Min"},
                                                                           {E::Stretch, "Stretch"}}};
};

template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::ImageFormat> {
    using E = Zavuzod::Morlo::ImageFormat;
    // Here the count is 8, one pair per image format. The texts are written by hand and not
    // derived from the enumerators, so renaming an enumerator leaves its text as it was.
    static constexpr std::array<std::pair<E, std::string_view>, 8> values{{{E::AVIF, "AVIF"},
                                                                           {E::BMP, "BMP"},
                                                                           {E::GIF, "GIF"},
                                                                           {E::JPEG, "JPEG"},
                                                                           {E::PNG, "PNG"},
                                                                           {E::TGA, "TGA"},
                                                                           {E::TIFF, "TIFF"},
                                                                           {E::WEBP, "WEBP"}}};
};

namespace Zavuzod::Morlo {

// The two lookups return a FileResponse, not a DTO. As in the other groups, the core is a virtual
// base, so a client class combining them holds it once.
class AssetContentOperations : public virtual ManagementClientCore {
public:
    // `more` is the last parameter although it fills the path's third segment (one segment: "/" is escaped).
    Task<FileResponse> AssetContent_GetAssetContentBySlugAsync(
        std::optional<std::string> app, std::optional<std::string> idOrSlug, std::optional<std::int64_t> version,
        std::optional<std::int64_t> cache, std::optional<int> download, std::optional<int> width,
        std::optional<int> height, std::optional<int> quality, std::optional<ResizeMode> mode,
        std::optional<std::string> bg, std::optional<float> focusX, std::optional<float> focusY,
        std::optional<bool> nofocus, std::optional<bool> auto_, std::optional<bool> force, std::optional<bool> deleted,
        std::optional<ImageFormat> format, std::optional<std::string> more) {
        // Passes all eighteen arguments on in declaration order and adds the token as the
        // nineteenth. Order matters because many neighbours share a type: download, width, height
        // and quality are all optional ints, so a swap compiles and sends the wrong option. The
        // moves help only the strings; for numbers, flags and enums they amount to copies.
        return AssetContent_GetAssetContentBySlugAsync(
            std::move(app), std::move(idOrSlug), std::move(version), std::move(cache), std::move(download),
            std::move(width), std::move(height), std::move(quality), std::move(mode), std::move(bg), std::move(focusX),
            std::move(focusY), std::move(nofocus), std::move(auto_), std::move(force), std::move(deleted),
            std::move(format), std::move(more), std::stop_token{});
    }
    // An override has to repeat this parameter list exactly, or it declares a new function;
    // writing override lets the compiler catch a mismatch.
    virtual Task<FileResponse> AssetContent_GetAssetContentBySlugAsync(
        std::optional<std::string> app, std::optional<std::string> idOrSlug, std::optional<std::int64_t> version,
        std::optional<std::int64_t> cache, std::optional<int> download, std::optional<int> width,
        std::optional<int> height, std::optional<int> quality, std::optional<ResizeMode> mode,
        std::optional<std::string> bg, std::optional<float> focusX, std::optional<float> focusY,
        std::optional<bool> nofocus, std::optional<bool> auto_, std::optional<bool> force, std::optional<bool> deleted,
        std::optional<ImageFormat> format, std::optional<std::string> more, std::stop_token cancellationToken);

    // The macro pair surrounds the short overload because its body calls the other deprecated
    // overload, a call that could otherwise raise a deprecation warning inside this header.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    [[deprecated]] Task<FileResponse> AssetContent_GetAssetContentAsync(
        std::optional<std::string> id, std::optional<std::int64_t> version, std::optional<std::int64_t> cache,
        std::optional<int> download, std::optional<int> width, std::optional<int> height, std::optional<int> quality,
        std::optional<ResizeMode> mode, std::optional<std::string> bg, std::optional<float> focusX,
        std::optional<float> focusY, std::optional<bool> nofocus, std::optional<bool> auto_, std::optional<bool> force,
        std::optional<bool> deleted, std::optional<ImageFormat> format) {
        // Sixteen arguments plus the token. The first is the asset's id, not an app, so arguments
        // cannot be carried over by position to the lookup by slug, which starts with app and
        // idOrSlug and ends with more.
        return AssetContent_GetAssetContentAsync(
            std::move(id), std::move(version), std::move(cache), std::move(download), std::move(width),
            std::move(height), std::move(quality), std::move(mode), std::move(bg), std::move(focusX), std::move(focusY),
            std::move(nofocus), std::move(auto_), std::move(force), std::move(deleted), std::move(format),
            std::stop_token{});
    }
    // Ends before the virtual overload, which is only declared here and calls nothing. Callers
    // outside the bracketed lines still see the deprecated mark on both overloads.
    ZAVUZOD_ALLOW_DEPRECATED_END
    [[deprecated]] virtual Task<FileResponse> AssetContent_GetAssetContentAsync(
        std::optional<std::string> id, std::optional<std::int64_t> version, std::optional<std::int64_t> cache,
        std::optional<int> download, std::optional<int> width, std::optional<int> height, std::optional<int> quality,
        std::optional<ResizeMode> mode, std::optional<std::string> bg, std::optional<float> focusX,
        std::optional<float> focusY, std::optional<bool> nofocus, std::optional<bool> auto_, std::optional<bool> force,
        std::optional<bool> deleted, std::optional<ImageFormat> format, std::stop_token cancellationToken);

protected:
    // Protected like the destructor-free interface above it suggests no use alone: the group is a
    // base for a client class, which constructs the shared core.
    AssetContentOperations() = default;
};

}  // namespace Zavuzod::Morlo
