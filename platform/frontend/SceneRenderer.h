// Draws the scene's retained UI tree into the window's GUI frame, once a frame: the open windows (fading in
// as they open), laid out by the roles their screens declared (platform/ui/LayoutRole.h): titles, headings,
// rows and grids of tiles, a leading picture, the tab bar, the video page; then popups. The renderer only
// reads the tree. What the user does with the drawn widgets, and which pictures came near the screen or went
// far from it, goes to the frame loop as user events, delivered in the next frame's update step.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/frontend/DesktopWindow.h"
#include "platform/media/VideoSurface.h"
#include "platform/ui/Window.h"

namespace Platform {

class Sprite;
class Picture;
class ImGuiImmediateGui;

class SceneRenderer {
public:
    // Call with the window's GL context current.
    SceneRenderer(Scene& scene, FrameLoop& loop, const WindowFonts& fonts);
    // Frees every uploaded texture; with the GL context current.
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The GUI that behaviours draw through in their GUI pass, ended before the scene is drawn.
    void SetImmediateGui(std::shared_ptr<ImGuiImmediateGui> gui) { gui_ = std::move(gui); }

    // Draws the frame into the current GUI frame and posts what the user did.
    void Draw();

    // Textures on the GPU now, and uploads so far. A sprite is uploaded when drawn; its texture goes with the
    // sprite, or once the sprite has not been drawn for a while.
    std::size_t TextureCount() const noexcept { return textures_.size(); }
    long long TextureUploads() const noexcept { return uploads_; }
    // The pictures reported near the screen after the last frame.
    std::size_t ShownPictureCount() const noexcept { return shown_.size(); }
    // Of those, the ones still waiting for their picture.
    std::size_t LoadingPictureCount() const;

    // Frames a texture stays uploaded without being drawn.
    static constexpr long long TextureIdleFrames = 90;

private:
    struct Uploaded;
    struct Frame;

    unsigned TextureOf(const std::shared_ptr<Sprite>& sprite);
    void FreeGoneTextures();
    void Post(const GameObject& target, std::function<void()> deliver);
    void ReportShownPictures();

    Scene& scene_;
    FrameLoop& loop_;
    WindowFonts fonts_;
    std::shared_ptr<ImGuiImmediateGui> gui_;
    std::unordered_map<const Sprite*, std::unique_ptr<Uploaded>> textures_;
    long long uploads_ = 0;
    long long frame_ = 0;
    std::unordered_map<const Window*, double> openedAt_;
    // Each page's scroll view: the position the app last had, and the one the user moved it to last.
    struct Scroll {
        float app = 1;
        float posted = -1;
    };
    std::unordered_map<const void*, Scroll> scrolls_;
    // How far the user scrolled each row sideways, for the rows drawn again after a while off screen.
    std::unordered_map<const GameObject*, float> rowScroll_;
    std::unordered_map<const void*, bool> hovered_;
    // Pictures near the screen: after the last frame, and found during this one.
    std::unordered_map<Picture*, RoutineOwner> shown_, nearNow_;
};

}  // namespace Platform
