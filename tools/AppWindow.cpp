#include "tools/AppWindow.h"

#include <SDL.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/media/mpv/MpvVideoPlayer.h"

using namespace Platform;

namespace FlickvaneTools {

namespace {

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Mean, 95th percentile and worst of `seconds`, in milliseconds, and how many went over 16.7 and 33 ms.
std::string Describe(std::vector<float> seconds) {
    if (seconds.empty()) return "no frames";
    double total = 0;
    int over16 = 0, over33 = 0;
    for (const float s : seconds) {
        total += s;
        over16 += s > 1.0f / 60 ? 1 : 0;
        over33 += s > 0.033f ? 1 : 0;
    }
    std::sort(seconds.begin(), seconds.end());
    const std::size_t p95 = std::min(seconds.size() - 1, seconds.size() * 95 / 100);
    return fmt::format("{} frames, mean {:.2f} ms, p95 {:.2f} ms, max {:.2f} ms, {} over 16.7 ms, {} over 33 ms",
                       seconds.size(), total * 1000 / static_cast<double>(seconds.size()), seconds[p95] * 1000.0,
                       seconds.back() * 1000.0, over16, over33);
}

}  // namespace

AppWindow::AppWindow() : opened_(std::make_unique<DesktopWindow>(DesktopWindow::Options{})) {}

AppWindow::~AppWindow() = default;

Host& AppWindow::StartHost(Host::Options options) {
    host_ = std::make_unique<WindowHost>(std::move(opened_), std::move(options));
    return *host_;
}

Flickvane::App::ScenePlayers AppWindow::Players() {
    Flickvane::App::ScenePlayers players;
    void* context = host_ != nullptr ? host_->window().GlContext() : nullptr;
    players.movie = [context](GameObject& screen) -> VideoPlayer* {
        try {
            GameObject& holder = screen.scene().CreateObject("MpvPlayer", &screen);
            auto& player = holder.AddComponent<MpvVideoPlayer>();
            // The renderer finds the player's video surface on the video page; a failure is logged by the player.
            (void)player.AttachGraphics(&DesktopWindow::GetProcAddress, context);
            return &player;
        } catch (const MpvUnavailable& error) {
            Log::Error(std::string("Videos play headless: ") + error.what());
            return nullptr;
        }
    };
    return players;
}

void AppWindow::AddCommands(ScriptRunner& runner) {
    runner.AddCommand({"screenshot", 1, "screenshot FILE", "save the window as last drawn as a PNG",
                       [this](const std::vector<std::string>& arguments, int line) {
                           try {
                               Screenshot(arguments[0]);
                           } catch (const std::runtime_error& error) {
                               throw ScriptError(line, std::string("screenshot failed: ") + error.what());
                           }
                       }});
    runner.AddCommand({"scroll", 1, "scroll LINES", "turn the mouse wheel over the page (down for a positive count)",
                       [this](const std::vector<std::string>& arguments, int line) {
                           float lines = 0;
                           try {
                               lines = std::stof(arguments[0]);
                           } catch (const std::exception&) {
                               throw ScriptError(line, "scroll: not a number: " + arguments[0]);
                           }
                           // Over the left margin of the page, where no row takes the wheel.
                           SDL_Event motion{};
                           motion.type = SDL_MOUSEMOTION;
                           motion.motion.x = 8;
                           motion.motion.y = host_->window().height() / 2;
                           SDL_PushEvent(&motion);
                           SDL_Event wheel{};
                           wheel.type = SDL_MOUSEWHEEL;
                           wheel.wheel.y = static_cast<Sint32>(-lines);
                           SDL_PushEvent(&wheel);
                           host_->RunFrames(1);
                       }});
    runner.AddCommand({"frame-times", 1, "frame-times NAME",
                       "print the frame times since the last frame-times line and the peak memory so far",
                       [this](const std::vector<std::string>& arguments, int) {
                           const auto& all = host_->window().FrameSeconds();
                           const auto from = static_cast<std::size_t>(
                               std::min<long long>(framesReported_, static_cast<long long>(all.size())));
                           std::printf("%s: %s; peak RSS %.0f MB\n", arguments[0].c_str(),
                                       Describe({all.begin() + static_cast<std::ptrdiff_t>(from), all.end()}).c_str(),
                                       PeakMegabytes());
                           std::fflush(stdout);
                           framesReported_ = static_cast<long long>(all.size());
                       }});
    runner.AddCommand({"wait-pictures", 1, "wait-pictures FRAMES",
                       "run frames until every picture near the screen shows, at most FRAMES; print the time taken",
                       [this](const std::vector<std::string>& arguments, int line) {
                           const int limit = std::stoi(arguments[0]);
                           const double start = Seconds();
                           const bool shown = host_->RunUntil(
                               [this] {
                                   const auto& r = host_->renderer();
                                   return r.ShownPictureCount() > 0 && r.LoadingPictureCount() == 0;
                               },
                               limit);
                           if (!shown) throw ScriptError(line, "wait-pictures: pictures still loading");
                           std::printf("%zu pictures shown in %.2f s\n", host_->renderer().ShownPictureCount(),
                                       Seconds() - start);
                           std::fflush(stdout);
                       }});
    runner.AddCommand({"time", 1, "time \"LINE\"", "run a script line and print the real time it took",
                       [&runner](const std::vector<std::string>& arguments, int line) {
                           const auto words = SplitScriptLine(arguments[0]);
                           if (words.empty()) throw ScriptError(line, "time: no line to run");
                           const double start = Seconds();
                           runner.RunLine(words, line);
                           std::printf("%s: %.2f ms\n", arguments[0].c_str(), (Seconds() - start) * 1000);
                           std::fflush(stdout);
                       }});
}

void AppWindow::Screenshot(const std::string& pngPath) { host_->window().SaveLastFrame(pngPath); }

std::string AppWindow::FrameTimeReport() const {
    const DesktopWindow& window = host_->window();
    const double ms = window.MeanFrameMilliseconds();
    const long long last = std::min<long long>(300, window.FramesDrawn() / 2);
    const double lastMs = window.MeanFrameMilliseconds(last);
    return fmt::format(
        "mean frame time {:.2f} ms over {} frames, {:.2f} ms over the last {} ({:.0f} frames per second possible); "
        "{} pictures uploaded, {} on the GPU; peak RSS {:.0f} MB",
        ms, window.FramesDrawn(), lastMs, last, lastMs > 0 ? 1000.0 / lastMs : 0.0, host_->renderer().TextureUploads(),
        host_->renderer().TextureCount(), PeakMegabytes());
}

void AppWindow::AddGlyphs(std::string_view text, GlyphUse use) { host_->window().AddGlyphs(text, use); }

}  // namespace FlickvaneTools
