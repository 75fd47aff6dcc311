// A link the app opens in a window run goes to the desktop's handler for links (xdg-open, here a stand-in on
// PATH that writes down what it was given).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/frontend/DesktopWindow.h"
#include "tests/support/ScopedEnvironment.h"

using namespace Platform;

namespace {

TEST(DesktopLink, TheAppsLinkGoesToTheDesktopsHandler) {
    const auto folder = std::filesystem::temp_directory_path() / ("flickvane-link-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto handler = folder / "xdg-open";
    std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << (folder / "opened.tmp").string() << "\"\nmv \""
                           << (folder / "opened.tmp").string() << "\" \"" << (folder / "opened.txt").string() << "\"\n";
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    environment.Set("PATH", folder.string() + ":/usr/bin:/bin");
    Application::Reset({});
    Application::State().openUrl = &DesktopWindow::OpenUrl;

    const std::string link = "mailto:help@flickvane.example?subject=Cannot%20start%20app";
    Application::OpenURL(link);
    EXPECT_EQ(Application::State().openedUrls, std::vector<std::string>{link});
    // The handler runs on its own, after the call has returned.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(folder / "opened.txt") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream opened(folder / "opened.txt");
    std::string line;
    std::getline(opened, line);
    EXPECT_EQ(line, link);

    Application::Reset({});
    std::filesystem::remove_all(folder);
}

}  // namespace
