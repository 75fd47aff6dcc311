// The app's executable: runs the app's scene on the headless host in real time, printing the log on stderr.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/flow/AppScene.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Log.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Popups.h"
#include "tools/AppWindow.h"
#include "tools/ScriptRunner.h"

namespace {

constexpr int ExitReady = 0;
constexpr int ExitStartupFailed = 1;
constexpr int ExitUsage = 2;

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return (std::filesystem::path(xdg) / "flickvane").string();
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return (std::filesystem::path(home) / ".local" / "share" / "flickvane").string();
    }
    return (std::filesystem::temp_directory_path() / "flickvane").string();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Flickvane: a catalogue of old films."};
    cli.footer(
        "Exit codes:\n"
        "  0  the run ended normally; with --exit-when-ready: the home screen opened\n"
        "  1  with --exit-when-ready: start-up failed and showed its error popup\n"
        "  2  bad command line, a script line that cannot run, or no display for the window\n"
        "\n"
        "The catalogue URLs and the support address are build settings; each can be overridden by the\n"
        "environment variable of the same name: FLICKVANE_MOVIES_URL, FLICKVANE_PERSONS_URL, FLICKVANE_HOME_URL,\n"
        "FLICKVANE_MOVIES_BACKUP_URL, FLICKVANE_PERSONS_BACKUP_URL, FLICKVANE_HOME_BACKUP_URL,\n"
        "FLICKVANE_SUPPORT_ADDRESS, FLICKVANE_PROBE_URL.\n"
        "\n"
        "With --script the app runs on frame-loop time (1/30 s a frame, as fast as the machine allows) and the\n"
        "script drives it. " + std::string(FlickvaneTools::ScriptHelp()));
    bool headless = false;
    long long frames = -1;
    bool exitWhenReady = false;
    std::string dataFolder = DefaultDataFolder();
    std::string scriptPath;
    cli.add_flag("--headless", headless, "Run without a window (the window is the default)");
    cli.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_flag("--exit-when-ready", exitWhenReady,
                 "Exit 0 as soon as the home screen has opened, 1 as soon as start-up has failed");
    cli.add_option("--data-dir", dataFolder, "The app's persistent data folder")->capture_default_str();
    cli.add_option("--script", scriptPath, "Drive the app with the commands of this file (see below)")
        ->check(CLI::ExistingFile);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = cli.exit(error);
        return code == 0 ? 0 : ExitUsage;
    }
    std::unique_ptr<FlickvaneTools::AppWindow> window;
    if (!headless) {
        try {
            window = std::make_unique<FlickvaneTools::AppWindow>();
        } catch (const Platform::WindowUnavailable& error) {
            std::fprintf(stderr, "flickvane: %s\n", error.what());
            return ExitUsage;
        }
    }

    Platform::Log::AddSink(std::make_shared<Platform::StderrLogSink>());
    Platform::SetUnobservedFailureHandler([](const std::string& what, std::exception_ptr error) {
        Platform::Log::Error(what + " failed: " + Platform::Log::Describe(error));
    });

    Platform::HeadlessHost::Options options;
    options.realTime = scriptPath.empty();
    options.pacingSeconds = 0.002;  // scripted frames leave real sockets time to answer
    options.persistentDataPath = dataFolder;
    if (window) window->HookInto(options);
    Platform::HeadlessHost host(options);
    Flickvane::App::AppManager& app = Flickvane::App::BuildAppScene(host.scene());
    if (window) window->Attach(app);

    if (!scriptPath.empty()) {
        std::ifstream script(scriptPath);
        FlickvaneTools::ScriptRunner runner(host, app, std::cout);
        if (window) runner.screenshot = [&window](const std::string& path) { window->Screenshot(path); };
        try {
            runner.Run(script);
        } catch (const FlickvaneTools::ScriptError& error) {
            std::cout.flush();
            std::fprintf(stderr, "%s\n", error.what());
            return ExitUsage;
        }
        return ExitReady;
    }

    int exitCode = ExitReady;
    auto finished = [&] {
        if (!exitWhenReady) return false;
        if (app.home->window()->status() == Platform::WindowStatus::Opened) {
            exitCode = ExitReady;
            return true;
        }
        if (app.askPopup->current().has_value()) {
            exitCode = ExitStartupFailed;
            return true;
        }
        return false;
    };
    for (long long frame = 0; frames < 0 || frame < frames; ++frame) {
        host.RunFrames(1);
        if (finished() || host.QuitRequested()) break;
    }
    if (window && frames >= 0) std::fprintf(stderr, "%s\n", window->FrameTimeReport().c_str());
    return exitCode;
}
