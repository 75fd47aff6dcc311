// The app in a desktop window: the window host that draws the app's scene after every frame, the libmpv
// player the playback screen is built with, and the script commands that need the window.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/flow/AppScene.h"
#include "platform/frontend/DesktopWindow.h"
#include "platform/frontend/WindowHost.h"
#include "tools/ScriptRunner.h"

namespace FlickvaneTools {

class AppWindow {
public:
    // Opens the window; throws Platform::WindowUnavailable with a one-line reason.
    AppWindow();
    ~AppWindow();

    // The host that runs the app in the window; once, before the scene is built.
    Platform::Host& StartHost(Platform::Host::Options options);
    // The players to build the scene with: libmpv drawing into the window, or the headless player (with an
    // error line) when libmpv cannot start.
    Flickvane::App::ScenePlayers Players();

    // screenshot, scroll, frame-times, wait-pictures and time.
    void AddCommands(ScriptRunner& runner);

    // The window as last drawn, as a PNG; throws std::runtime_error.
    void Screenshot(const std::string& pngPath);
    // "mean frame time ..." for the frames drawn so far, with the peak memory.
    std::string FrameTimeReport() const;
    // The window can draw `text` from the next frame on.
    void AddGlyphs(std::string_view text, Platform::GlyphUse use);

private:
    std::unique_ptr<Platform::DesktopWindow> opened_;  // until the host takes it
    std::unique_ptr<Platform::WindowHost> host_;
    long long framesReported_ = 0;
};

}  // namespace FlickvaneTools
