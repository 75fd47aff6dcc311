#include "platform/frontend/WindowHost.h"

#include "platform/frontend/ImGuiImmediateGui.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Picture.h"

namespace Platform {

WindowHost::WindowHost(std::unique_ptr<DesktopWindow> window, Options options)
    : Host(std::move(options)),
      window_(std::move(window)),
      gui_(std::make_shared<ImGuiImmediateGui>()),
      renderer_(std::make_unique<SceneRenderer>(scene(), loop(), window_->fonts())) {
    ImmediateGui::Install(gui_);
    renderer_->SetImmediateGui(gui_);
    Picture::SetShowingReported(true);
}

WindowHost::~WindowHost() {
    // The scene goes while the window and its GL context still stand: a video player frees its GL objects.
    TearDown();
    Picture::SetShowingReported(false);
    ImmediateGui::Install(nullptr);
    renderer_.reset();
}

void WindowHost::RunLoopFrame() {
    window_->BeginFrame();
    loop().RunFrame();
    renderer_->Draw();
    window_->EndFrame();
}

}  // namespace Platform
