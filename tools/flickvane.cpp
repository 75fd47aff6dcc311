// The app's executable: runs the app's scene on the headless host in real time, printing the log on stderr.
// Built twice: flickvane-window has the window and the player; flickvane has neither, so that a headless run and
// --help load none of their libraries, and it hands a run with the window over to flickvane-window beside it.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "app/flow/AppScene.h"
#include "platform/engine/Application.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Log.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Popups.h"
#include "tools/ScriptRunner.h"
#ifdef FLICKVANE_WITH_WINDOW
#include "tools/AppWindow.h"
#include "tools/CatalogueText.h"
#endif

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

#ifndef FLICKVANE_WITH_WINDOW
// Replaces this process with flickvane-window from this program's folder, with the same arguments; returns the
// exit code of a failure to do so.
int RunWindowProgram(char** argv) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto program = (error ? std::filesystem::path(argv[0]) : self).parent_path() / "flickvane-window";
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "flickvane: cannot run the window program %s: %s\n", program.c_str(), std::strerror(errno));
    return ExitUsage;
}
#endif

// At the end of a run the catalogue is most of the heap: freeing it record by record only delays the exit, so
// it is left to the system, with one more owner that is never released.
struct CatalogueLeftToTheSystem {
    ~CatalogueLeftToTheSystem() {
        // Built in static storage, never destroyed; placement allocates nothing.
        alignas(std::shared_ptr<ContentService>) static unsigned char storage[sizeof(std::shared_ptr<ContentService>)];
        new (storage) std::shared_ptr<ContentService>(Flickvane::App::AppManager::contentService);
    }
};

// A quit before the catalogue was loaded is the start-up failure popup's answer.
int QuitExitCode() {
    const auto& catalogue = Flickvane::App::AppManager::contentService;
    return catalogue != nullptr && catalogue->Inited ? ExitReady : ExitStartupFailed;
}

}  // namespace

static int Run(int argc, char** argv) {
    CLI::App cli{"Flickvane: a catalogue of old films."};
    cli.footer(
        "Exit codes:\n"
        "  0  the run ended normally, or the app quit; with --exit-when-ready: the home screen opened\n"
        "  1  start-up failed: with --exit-when-ready, it showed its error popup; else the app quit from it\n"
        "  2  bad command line, a script line that cannot run, or no display for the window\n"
        "\n"
        "The catalogue URLs and the support address are build settings; each can be overridden by the\n"
        "environment variable of the same name: FLICKVANE_MOVIES_URL, FLICKVANE_PERSONS_URL, FLICKVANE_HOME_URL,\n"
        "FLICKVANE_MOVIES_BACKUP_URL, FLICKVANE_PERSONS_BACKUP_URL, FLICKVANE_HOME_BACKUP_URL,\n"
        "FLICKVANE_SUPPORT_ADDRESS, FLICKVANE_PROBE_URL.\n"
        "\n"
        "With --script the app runs on frame-loop time (1/30 s a frame, as fast as the machine allows) and the\n"
        "script drives it.\n\n" +
        FlickvaneTools::ScriptHelp());
    bool headless = false;
    std::string framesText;
    bool exitWhenReady = false;
    std::string dataFolder = DefaultDataFolder();
    std::string scriptPath;
    cli.add_flag("--headless", headless, "Run without a window (the window is the default)");
    cli.add_option("--frames", framesText, "Stop after this many frames (a whole number, 0 or more)");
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
    long long frames = -1;  // no limit
    if (!framesText.empty() || cli.count("--frames") > 0) {
        const char* const end = framesText.data() + framesText.size();
        const auto [at, error] = std::from_chars(framesText.data(), end, frames);
        if (error != std::errc() || at != end || frames < 0) {
            std::fprintf(stderr, "--frames: not a whole number of frames, 0 or more: \"%s\"\n", framesText.c_str());
            return ExitUsage;
        }
    }
#ifdef FLICKVANE_WITH_WINDOW
    std::unique_ptr<FlickvaneTools::AppWindow> window;
    if (!headless) {
        try {
            window = std::make_unique<FlickvaneTools::AppWindow>();
        } catch (const Platform::WindowUnavailable& error) {
            std::fprintf(stderr, "flickvane: %s\n", error.what());
            return ExitUsage;
        }
    }
#else
    if (!headless) return RunWindowProgram(argv);
#endif

    Platform::Log::AddSink(std::make_shared<Platform::StderrLogSink>());
    Platform::SetUnobservedFailureHandler([](const std::string& what, std::exception_ptr error) {
        Platform::Log::Error(what + " failed: " + Platform::Log::DescribeFailure(error));
    });

    Platform::HeadlessHost::Options options;
    options.realTime = scriptPath.empty();
    if (!options.realTime) FlickvaneTools::UseScriptTime(options);
    options.persistentDataPath = dataFolder;
    const CatalogueLeftToTheSystem keepCatalogue;  // made before the host, so it outlives the scene
    std::unique_ptr<Platform::HeadlessHost> headlessHost;
#ifdef FLICKVANE_WITH_WINDOW
    Platform::Host& host =
        window ? window->StartHost(options) : *(headlessHost = std::make_unique<Platform::HeadlessHost>(options));
    Flickvane::App::AppManager& app =
        Flickvane::App::BuildAppScene(host.scene(), window ? window->Players() : Flickvane::App::ScenePlayers{});
    if (window) {
        // The glyphs of the catalogue's scripts, once it is there.
        FlickvaneTools::WhenTheCatalogueLoads(host.scene(), [&window](std::string_view text, bool prose) {
            window->AddGlyphs(text, prose ? Platform::GlyphUse::RegularOnly : Platform::GlyphUse::AnyFont);
        });
    }
#else
    headlessHost = std::make_unique<Platform::HeadlessHost>(options);
    Platform::Host& host = *headlessHost;
    Flickvane::App::AppManager& app = Flickvane::App::BuildAppScene(host.scene(), Flickvane::App::ScenePlayers{});
#endif
    // A script prints the links the app opens; a run without one hands them to the desktop, or, headless,
    // prints them the same way.
    if (scriptPath.empty()) {
#ifdef FLICKVANE_WITH_WINDOW
        if (window) {
            Platform::Application::State().openUrl = &Platform::DesktopWindow::OpenUrl;
        } else
#endif
        {
            Platform::Application::State().openUrl = [](const std::string& url) {
                std::printf("opened link \"%s\"\n", url.c_str());
                std::fflush(stdout);
            };
        }
    }

    if (!scriptPath.empty()) {
        std::ifstream script(scriptPath);
        FlickvaneTools::ScriptRunner runner(host, app, std::cout);
#ifdef FLICKVANE_WITH_WINDOW
        if (window) window->AddCommands(runner);
#endif
        try {
            const bool quit = runner.Run(script);
            return quit ? QuitExitCode() : ExitReady;
        } catch (const FlickvaneTools::ScriptError& error) {
            std::cout.flush();
            std::fprintf(stderr, "%s\n", error.what());
            return ExitUsage;
        }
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
        if (finished()) break;
        if (host.QuitRequested()) return QuitExitCode();
    }
#ifdef FLICKVANE_WITH_WINDOW
    if (window && frames >= 0) std::fprintf(stderr, "%s\n", window->FrameTimeReport().c_str());
#endif
    return exitCode;
}

// What escapes the run ends it with its message and exit code 1, rather than an abort.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "flickvane: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "flickvane: the run ended with an unknown error\n");
    }
    return 1;
}
