// The host of a scene in a desktop window: each frame of the loop runs between the window's events and the
// drawing of the scene's UI tree into the window.
#pragma once

#include <memory>

#include "platform/engine/Host.h"
#include "platform/frontend/DesktopWindow.h"
#include "platform/frontend/SceneRenderer.h"

namespace Platform {

class ImGuiImmediateGui;

class WindowHost : public Host {
public:
    // Takes the open window. Picture widgets of lists load once the renderer finds them near the screen.
    WindowHost(std::unique_ptr<DesktopWindow> window, Options options);
    ~WindowHost() override;

    DesktopWindow& window() { return *window_; }
    const DesktopWindow& window() const { return *window_; }
    SceneRenderer& renderer() { return *renderer_; }
    const SceneRenderer& renderer() const { return *renderer_; }

protected:
    void RunLoopFrame() override;

private:
    std::unique_ptr<DesktopWindow> window_;
    std::shared_ptr<ImGuiImmediateGui> gui_;
    std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace Platform
