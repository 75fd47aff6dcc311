// The desktop window of the front end: an SDL window with an OpenGL context and an immediate-mode GUI
// frame around each frame of the scene. It turns the window's mouse, wheel and keys into the engine's input
// and keeps the frame it drew last, so that it can be saved as a PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;

namespace Platform {

class GlyphAtlas;

// The window cannot be opened: no display, or no GL context on it.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where text is drawn: any of the fonts, or only the regular one (synopses and other prose, whose many
// distinct characters then need no glyphs in the larger sizes).
enum class GlyphUse { AnyFont, RegularOnly };

struct WindowFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;   // headings
    ImFont* title = nullptr;  // a screen's own title
};

// Pixels read back from the window: RGBA, 4 bytes a pixel, top row first.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class DesktopWindow {
public:
    struct Options {
        std::string title = "Flickvane";
        int width = 1280;
        int height = 720;
    };

    // Opens the window; throws WindowUnavailable with a one-line reason.
    explicit DesktopWindow(const Options& options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Handles the window's events (input goes to the engine and the GUI) and starts a GUI frame.
    void BeginFrame();
    // Draws the GUI frame and shows it.
    void EndFrame();

    // The frame drawn last, drawn again and read back; empty before the first frame.
    WindowPixels ReadLastFrame();
    // Writes ReadLastFrame as a PNG; throws std::runtime_error when nothing was drawn or the file fails.
    void SaveLastFrame(const std::string& pngPath);

    bool CloseRequested() const noexcept { return closeRequested_; }
    // The fonts keep their addresses for the window's lifetime, across new glyphs.
    const WindowFonts& fonts() const noexcept { return fonts_; }
    // Makes the window able to draw the code points of the UTF-8 `text` from the next frame on (the glyph atlas
    // is built again once, before that frame, when any of them is new).
    void AddGlyphs(std::string_view text, GlyphUse use = GlyphUse::AnyFont);
    const GlyphAtlas& glyphs() const noexcept { return *glyphs_; }
    int width() const noexcept;
    int height() const noexcept;
    // The GL context and its function lookup, for a video player that draws into it.
    void* GlContext() const noexcept { return glContext_; }
    static void* GetProcAddress(void* context, const char* name);
    // Hands `url` to the desktop's handler for links (browser, mail program); on failure logs an error that
    // names the link, so that a user can still follow it.
    static void OpenUrl(const std::string& url);

    // Mean time a frame took from its events to its display (sleeping between frames excluded), over all
    // frames, or over the last `lastFrames` of them.
    double MeanFrameMilliseconds(long long lastFrames = -1) const noexcept;
    long long FramesDrawn() const noexcept { return frames_; }
    // Each frame's time, in seconds, oldest first.
    const std::vector<float>& FrameSeconds() const noexcept { return frameSeconds_; }

private:
    void HandleEvents();
    void BuildGlyphs();

    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
    void* glContext_ = nullptr;
    std::unique_ptr<GlyphAtlas> glyphs_;
    WindowFonts fonts_;
    bool closeRequested_ = false;
    bool mouseSeen_ = false;
    float lastMouseX_ = 0;
    float lastMouseY_ = 0;
    bool frameOpen_ = false;
    bool drawnOnce_ = false;
    long long frames_ = 0;
    std::vector<float> frameSeconds_;
    double frameStart_ = 0;
};

}  // namespace Platform
