// The glyphs the window can draw: one font atlas with the window's three fonts, holding Latin and the UI's own
// marks plus every code point of the text it was given (a catalogue's titles, names and synopses). DejaVu draws
// what it covers and a CJK font the scripts it lacks; a code point that no font has, or that lies outside the
// Basic Multilingual Plane, is drawn as a box. The fonts keep their addresses when the atlas is built again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/DesktopWindow.h"

struct ImFontAtlas;

namespace Platform {

class GlyphAtlas {
public:
    // U+25A1 WHITE SQUARE, drawn for a code point no font has.
    static constexpr char32_t MissingGlyph = 0x25A1;

    struct FontFiles {
        std::string regular;
        std::string bold;
        std::string fallback;   // for the scripts the first two lack; empty or missing: none
        int fallbackIndex = 0;  // the face within a font collection
    };
    // DejaVu Sans and its bold face, with WenQuanYi Micro Hei for CJK (the Debian packages fonts-dejavu-core and
    // fonts-wqy-microhei).
    static FontFiles DebianFonts();

    // Adds the fonts to `atlas` and builds it. Without the regular face, text uses the GUI's built-in font (and
    // an error is logged).
    explicit GlyphAtlas(ImFontAtlas& atlas, FontFiles files = DebianFonts());
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    const WindowFonts& fonts() const noexcept { return fonts_; }

    // Adds the code points of the UTF-8 `text` (an invalid sequence adds nothing) for the fonts `use` names;
    // true when one of them was not in the atlas yet.
    bool Add(std::string_view text, GlyphUse use = GlyphUse::AnyFont);
    // True when text was added since the last build.
    bool NeedsBuild() const noexcept { return pending_; }
    // Builds the atlas's pixels again with every code point added so far; outside a GUI frame. The caller
    // uploads the new texture.
    void Build();

    // True when the regular font has a glyph of its own for `codePoint` (not the box).
    bool Draws(char32_t codePoint) const;
    int TextureWidth() const noexcept;
    int TextureHeight() const noexcept;

private:
    void SetRanges();
    static std::vector<unsigned short> Ranges(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

    ImFontAtlas& atlas_;
    WindowFonts fonts_;
    std::vector<std::vector<unsigned char>> files_;  // the font files, shared by the three sizes
    // A bit per code point of the Basic Multilingual Plane: for every font, and for the regular one only.
    std::vector<std::uint32_t> used_;
    std::vector<std::uint32_t> regularOnly_;
    std::vector<unsigned short> ranges_;         // the glyph ranges of every font, from `used_`
    std::vector<unsigned short> regularRanges_;  // the regular font's, from both
    bool pending_ = false;
};

}  // namespace Platform
