/*
 * Joins the desktop window to the app's frame loop: one hook begins a window frame before the
 * host's frame, the other draws the scene and ends it. HookInto comes before the host is made and
 * Attach once the app exists; frames in between are begun and ended with no scene drawn. The hooks
 * hold a pointer to this object, so it has to outlive the host's last frame.
 */
#include "tools/AppWindow.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/frontend/ImGuiImmediateGui.h"
#include "platform/frontend/SceneRenderer.h"
#include "platform/media/mpv/MpvVideoPlayer.h"
#include "platform/ui/ImmediateGui.h"

using namespace Platform;

namespace FlickvaneTools {

AppWindow::AppWindow() : window_(std::make_unique<DesktopWindow>(DesktopWindow::Options{})) {}

AppWindow::~AppWindow() {
    // Takes the gui out of its global place first, then drops the renderer while the window it
    // draws into still exists.
    ImmediateGui::Install(nullptr);
    renderer_.reset();
}

void AppWindow::HookInto(HeadlessHost::Options& options) {
    options.beforeFrame = [this] { window_->BeginFrame(); };
    options.afterFrame = [this] { AfterFrame(); };
}

void AppWindow::Attach(Flickvane::App::AppManager& app) {
    Scene& scene = app.gameObject().scene();
    renderer_ = std::make_unique<SceneRenderer>(scene, window_->fonts());
    gui_ = std::make_shared<ImGuiImmediateGui>();
    ImmediateGui::Install(gui_);
    renderer_->SetImmediateGui(gui_);

    auto* playback = app.playback;
    if (playback == nullptr) return;
    try {
        GameObject& holder = scene.CreateObject("MpvPlayer", &playback->gameObject());
        player_ = &holder.AddComponent<MpvVideoPlayer>();
        player_->AttachGraphics(&DesktopWindow::GetProcAddress, window_->GlContext());
        // The screen has not started yet: it takes the player it finds at its start.
        playback->controls._mediaPlayer = player_;
        renderer_->ShowVideoIn(playback->window(), player_);
    } catch (const MpvUnavailable& error) {
        // A throw before _mediaPlayer is assigned leaves the screen with the player it had, and
        // the app runs on.
        Log::Error(std::string("Videos play headless: ") + error.what());
    }
}

void AppWindow::AfterFrame() {
    if (renderer_) renderer_->Draw();
    window_->EndFrame();
}

void AppWindow::Screenshot(const std::string& pngPath) { window_->SaveLastFrame(pngPath); }

std::string AppWindow::FrameTimeReport() const {
    const double ms = window_->MeanFrameMilliseconds();
    // Averages the later half of the frames, 300 at most, to leave start-up out: 100 frames give
    // 50, 1000 give 300.
    const long long last = std::min<long long>(300, window_->FramesDrawn() / 2);
    const double lastMs = window_->MeanFrameMilliseconds(last);
    return fmt::format(
        "mean frame time {:.2f} ms over {} frames, {:.2f} ms over the last {} ({:.0f} frames per second possible); "
        "{} pictures uploaded, {} on the GPU",
        ms, window_->FramesDrawn(), lastMs, last, lastMs > 0 ? 1000.0 / lastMs : 0.0,
        renderer_ ? renderer_->TextureUploads() : 0, renderer_ ? renderer_->TextureCount() : 0);
}

void AppWindow::AddGlyphs(std::string_view text, GlyphUse use) { window_->AddGlyphs(text, use); }

}  // namespace FlickvaneTools
