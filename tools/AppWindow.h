// The app in a desktop window: the window drawn around every frame of the app's host, the scene drawn into
// it, and the libmpv player in place of the playback screen's headless one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/flow/AppScene.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/frontend/DesktopWindow.h"

namespace Platform {
class SceneRenderer;
class ImGuiImmediateGui;
class MpvVideoPlayer;
}  // namespace Platform

namespace FlickvaneTools {

class AppWindow {
public:
    // Opens the window; throws Platform::WindowUnavailable with a one-line reason.
    AppWindow();
    ~AppWindow();

    // Makes the host draw the window around each of its frames; before the host is made.
    void HookInto(Platform::HeadlessHost::Options& options);
    // Draws `app`'s scene from now on and gives its playback screen the real player.
    void Attach(Flickvane::App::AppManager& app);

    // The window as last drawn, as a PNG; throws std::runtime_error.
    void Screenshot(const std::string& pngPath);
    // "mean frame time ..." for the frames drawn so far.
    std::string FrameTimeReport() const;
    // The window can draw `text` from the next frame on.
    void AddGlyphs(std::string_view text, Platform::GlyphUse use);

private:
    void AfterFrame();

    std::unique_ptr<Platform::DesktopWindow> window_;
    std::shared_ptr<Platform::ImGuiImmediateGui> gui_;
    std::unique_ptr<Platform::SceneRenderer> renderer_;
    Platform::MpvVideoPlayer* player_ = nullptr;
};

}  // namespace FlickvaneTools
