// Draws the scene's retained UI tree into the window's GUI frame, once a frame: the open windows (fading in
// as they open), their labels, poster tiles in scrolling rows and grids, input fields, toggles, buttons,
// sliders, the tab bar, popups and the video of the playback window. What the user does with the drawn
// widgets goes back to them as the engine's widget events, after the drawing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/frontend/DesktopWindow.h"
#include "platform/media/VideoSurface.h"
#include "platform/ui/Window.h"

namespace Platform {

class Sprite;
class ImGuiImmediateGui;

class SceneRenderer {
public:
    // Call with the window's GL context current.
    SceneRenderer(Scene& scene, const WindowFonts& fonts);
    // Frees every uploaded texture; with the GL context current.
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // `window`, while open, shows the video of `surface` behind its widgets.
    void ShowVideoIn(const Window* window, VideoSurface* surface);
    // The GUI that behaviours draw through in their GUI pass, ended before the scene is drawn.
    void SetImmediateGui(std::shared_ptr<ImGuiImmediateGui> gui) { gui_ = std::move(gui); }

    // Draws the frame into the current GUI frame, then delivers the user's clicks, edits and drags.
    void Draw();

    // Textures on the GPU now, and uploads so far: each sprite is uploaded once and freed with it.
    std::size_t TextureCount() const noexcept { return textures_.size(); }
    long long TextureUploads() const noexcept { return uploads_; }

private:
    struct Uploaded;
    struct Frame;

    unsigned TextureOf(const std::shared_ptr<Sprite>& sprite);
    void FreeGoneTextures();

    Scene& scene_;
    WindowFonts fonts_;
    std::shared_ptr<ImGuiImmediateGui> gui_;
    const Window* videoWindow_ = nullptr;
    VideoSurface* video_ = nullptr;
    std::unordered_map<const Sprite*, std::unique_ptr<Uploaded>> textures_;
    long long uploads_ = 0;
    std::unordered_map<const Window*, double> openedAt_;
    // What the app had in each scroll view after the last frame, to tell its own changes from the user's.
    std::unordered_map<const void*, float> scrollSeen_;
    std::unordered_map<const void*, bool> hovered_;
    std::vector<std::function<void()>> actions_;
    std::vector<std::pair<Window*, RoutineOwner>> windows_;
    std::size_t objectCountSeen_ = 0;
    int framesSinceScan_ = 0;
};

}  // namespace Platform
