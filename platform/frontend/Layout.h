// The look of the front end and the mapping between window pixels and the engine's screen, whose layout is
// made for a 1920 x 1080 landscape screen with its origin at the bottom left.
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

#include "platform/engine/Vectors.h"

namespace Platform {

inline constexpr float ReferenceWidth = 1920;
inline constexpr float ReferenceHeight = 1080;

// A window point (origin top left) in the engine's screen coordinates.
inline Vector3 ToEngineScreen(float x, float y, float windowWidth, float windowHeight) {
    const float sx = windowWidth > 0 ? ReferenceWidth / windowWidth : 1;
    const float sy = windowHeight > 0 ? ReferenceHeight / windowHeight : 1;
    return {x * sx, (windowHeight - y) * sy, 0};
}

// The near-black of a film catalogue, behind everything.
inline ImVec4 CatalogueBackground() { return {0.078f, 0.078f, 0.086f, 1}; }
inline ImU32 AccentColour() { return IM_COL32(229, 9, 20, 255); }

// Rounded controls, dark panels and the accent colour.
void ApplyCatalogueStyle(ImGuiStyle& style);

// The tab bar across the top and the margin of a page's content.
inline constexpr float TabBarHeight = 60;
inline constexpr float PagePadding = 36;

// Poster tiles: a 2:3 picture with its title under it.
inline constexpr float PosterWidth = 150;
inline constexpr float PosterHeight = 225;
inline constexpr float TileSpacing = 14;
inline constexpr float TileCaptionHeight = 44;
inline constexpr float TileHeight = PosterHeight + TileCaptionHeight;

// `text` as it fits in `width` on one line: whole, or cut at a character boundary and ended with an ellipsis.
std::string FitLine(ImFont* font, float size, const std::string& text, float width);
// `text` in at most two lines of `width`, broken between words; the second is cut with an ellipsis.
std::vector<std::string> FitTwoLines(ImFont* font, float size, const std::string& text, float width);

}  // namespace Platform
