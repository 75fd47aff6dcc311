#include "platform/frontend/DesktopWindow.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb/stb_image_write.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/frontend/GlyphAtlas.h"
#include "platform/frontend/Layout.h"

namespace Platform {

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

int EngineKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_m:
            return KeyCode::M;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return 0;
    }
}

}  // namespace

struct DesktopWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false;
    bool imguiSdl = false;
    bool imguiGl = false;
    GLsync lastFrame = nullptr;  // signalled once the driver has drawn the last frame handed over

    ~Sdl() {
        if (lastFrame != nullptr) glDeleteSync(lastFrame);
        if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
        if (imguiSdl) ImGui_ImplSDL2_Shutdown();
        if (imgui) ImGui::DestroyContext();
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

DesktopWindow::DesktopWindow(const Options& options) : sdl_(std::make_unique<Sdl>()) {
    // Without a display SDL falls back to drawing off screen on its own; a user who asked for a window
    // must hear that there is none. The offscreen driver chosen by name is how tests draw without one.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreenChosen = driver != nullptr && std::string_view(driver) == "offscreen";
    if (!offscreenChosen && !EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY")) {
        throw WindowUnavailable(
            "no display to open the window on (DISPLAY is not set): run with --headless, or set "
            "SDL_VIDEODRIVER=offscreen");
    }
    if (driver == nullptr || *driver == '\0') {
        // Only the displays the environment names: an unreachable one fails here instead of SDL trying the
        // others (and printing their complaints).
        std::string drivers;
        if (EnvironmentSet("WAYLAND_DISPLAY")) drivers = "wayland";
        if (EnvironmentSet("DISPLAY")) drivers += drivers.empty() ? "x11" : ",x11";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw WindowUnavailable(std::string("no display to open the window on (") + SDL_GetError() +
                                "): run with --headless");
    }
    if (!offscreenChosen && std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen") {
        throw WindowUnavailable("no display to open the window on: run with --headless");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sdl_->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdl_->window == nullptr) {
        throw WindowUnavailable(std::string("the window cannot be opened: ") + SDL_GetError());
    }
    sdl_->context = SDL_GL_CreateContext(sdl_->window);
    if (sdl_->context == nullptr) {
        throw WindowUnavailable(std::string("the window has no OpenGL 3.3 context: ") + SDL_GetError());
    }
    glContext_ = sdl_->context;
    SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
    SDL_GL_SetSwapInterval(0);  // the frame loop paces the frames

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    sdl_->imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the layout is the scene's, not a saved one
    // No keyboard navigation: space, m and the arrows belong to the app (a focused button would take space too).
    ImGui::StyleColorsDark();
    ApplyCatalogueStyle(ImGui::GetStyle());
    glyphs_ = std::make_unique<GlyphAtlas>(*io.Fonts);
    fonts_ = glyphs_->fonts();
    io.FontDefault = fonts_.regular;
    sdl_->imguiSdl = ImGui_ImplSDL2_InitForOpenGL(sdl_->window, sdl_->context);
    sdl_->imguiGl = ImGui_ImplOpenGL3_Init("#version 330");
    if (!sdl_->imguiSdl || !sdl_->imguiGl) throw WindowUnavailable("the window's GUI cannot start on this OpenGL");
    Input::SetMousePresent(true);
}

DesktopWindow::~DesktopWindow() {
    if (frameOpen_) ImGui::EndFrame();
    SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
}

void DesktopWindow::AddGlyphs(std::string_view text, GlyphUse use) { glyphs_->Add(text, use); }

// Between frames: the atlas cannot change inside one.
void DesktopWindow::BuildGlyphs() {
    if (!glyphs_->NeedsBuild()) return;
    glyphs_->Build();
    if (frames_ == 0) return;  // the first frame's GUI start uploads the texture
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

int DesktopWindow::width() const noexcept {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
    return w;
}

int DesktopWindow::height() const noexcept {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
    return h;
}

void* DesktopWindow::GetProcAddress(void*, const char* name) { return SDL_GL_GetProcAddress(name); }

void DesktopWindow::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Error("Cannot open " + url + " on the desktop: " + SDL_GetError());
}

void DesktopWindow::HandleEvents() {
    const ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl_->window, &w, &h);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        switch (event.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                break;
            case SDL_KEYDOWN:
                // Keys typed into a text field are the field's.
                if (!io.WantTextInput) {
                    if (const int key = EngineKey(event.key.keysym.sym); key != 0) Input::PressKey(key);
                }
                break;
            case SDL_MOUSEMOTION:
                lastMouseX_ = static_cast<float>(event.motion.x);
                lastMouseY_ = static_cast<float>(event.motion.y);
                mouseSeen_ = true;
                Input::MoveMouse(ToEngineScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                                                static_cast<float>(w), static_cast<float>(h)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                                   : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                             : 2;
                Input::SetMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL:
                Input::ScrollMouse({static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
                break;
            default:
                break;
        }
    }
    if (closeRequested_) Application::Quit();
}

void DesktopWindow::BeginFrame() {
    frameStart_ = Now();
    SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
    HandleEvents();
    BuildGlyphs();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Without the pointer's focus (off screen, or a virtual display) the GUI learns nothing of where the
    // pointer is; the window's own motion events tell it.
    if (mouseSeen_ && SDL_GetMouseFocus() != sdl_->window) ImGui::GetIO().MousePos = {lastMouseX_, lastMouseY_};
    ImGui::NewFrame();
    frameOpen_ = true;
}

void DesktopWindow::EndFrame() {
    if (!frameOpen_) return;
    ImGui::Render();
    frameOpen_ = false;
    // The atlas's pixels are on the GPU now; the CPU copies (one byte and four bytes a pixel) go.
    if (ImGui::GetIO().Fonts->TexPixelsAlpha8 != nullptr || ImGui::GetIO().Fonts->TexPixelsRGBA32 != nullptr)
        ImGui::GetIO().Fonts->ClearTexData();
    const ImGuiIO& io = ImGui::GetIO();
    glViewport(0, 0, static_cast<int>(io.DisplaySize.x * io.DisplayFramebufferScale.x),
               static_cast<int>(io.DisplaySize.y * io.DisplayFramebufferScale.y));
    const ImVec4 background = CatalogueBackground();
    glClearColor(background.x, background.y, background.z, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(sdl_->window);
    // Without a display to pace it, a driver that draws on its own threads queues the frames handed over, each
    // with its copy of the draw state, for as long as the app outruns it: hundreds of megabytes. One frame
    // at most is left to draw while the next is built.
    if (sdl_->lastFrame != nullptr) {
        glClientWaitSync(sdl_->lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(sdl_->lastFrame);
    }
    sdl_->lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    drawnOnce_ = true;
    ++frames_;
    frameSeconds_.push_back(static_cast<float>(Now() - frameStart_));
}

WindowPixels DesktopWindow::ReadLastFrame() {
    WindowPixels pixels;
    ImDrawData* data = ImGui::GetDrawData();
    if (!drawnOnce_ || frameOpen_ || data == nullptr || !data->Valid) return pixels;
    SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
    pixels.width = width();
    pixels.height = height();
    // The same draw lists again, into the back buffer, which is read before anything replaces it.
    glViewport(0, 0, pixels.width, pixels.height);
    const ImVec4 background = CatalogueBackground();
    glClearColor(background.x, background.y, background.z, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(data);
    glFinish();
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    pixels.rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(pixels.width) * 4;
    for (int y = 0; y < pixels.height; ++y) {
        std::memcpy(pixels.rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(pixels.height - 1 - y) * row, row);
    }
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;  // the window is opaque
    return pixels;
}

void DesktopWindow::SaveLastFrame(const std::string& pngPath) {
    const WindowPixels pixels = ReadLastFrame();
    if (pixels.rgba.empty()) throw std::runtime_error("the window has not drawn a frame yet");
    if (stbi_write_png(pngPath.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4) == 0) {
        throw std::runtime_error("cannot write " + pngPath);
    }
}

double DesktopWindow::MeanFrameMilliseconds(long long lastFrames) const noexcept {
    const auto count = static_cast<long long>(frameSeconds_.size());
    const long long from = lastFrames < 0 || lastFrames > count ? 0 : count - lastFrames;
    if (count - from == 0) return 0;
    double total = 0;
    for (long long i = from; i < count; ++i) total += frameSeconds_[static_cast<std::size_t>(i)];
    return total * 1000.0 / static_cast<double>(count - from);
}

}  // namespace Platform
