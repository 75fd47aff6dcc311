// The app in a desktop window: the window drawn around every frame of the app's host, the scene drawn into
// it, and the libmpv player in place of the playback screen's headless one.
#pragma once

#include <memory>
#include <string>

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
    // Links the app opens go to the desktop's handler from now on (a run that no script drives).
    void OpenLinksOnTheDesktop();

    // The window as last drawn, as a PNG; throws std::runtime_error.
    void Screenshot(const std::string& pngPath);
    // "mean frame time ..." for the frames drawn so far.
    std::string FrameTimeReport() const;

private:
    void AfterFrame();
    // Once the catalogue has loaded: its text's glyphs, for the frames that show it.
    void AddCatalogueGlyphs();

    std::unique_ptr<Platform::DesktopWindow> window_;
    std::shared_ptr<Platform::ImGuiImmediateGui> gui_;
    std::unique_ptr<Platform::SceneRenderer> renderer_;
    Platform::MpvVideoPlayer* player_ = nullptr;
    bool catalogueGlyphsAdded_ = false;
};

}  // namespace FlickvaneTools
