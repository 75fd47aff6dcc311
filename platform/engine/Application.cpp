/*
 * Holds one process-wide DeviceState that the static Application and Screen calls read and write
 * without locking. Most setters just store a value for the host to pick up through State().
 * OpenURL also calls out to the host, and Quit stamps the current frame from Time.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Time.h"

namespace Platform {

namespace {
DeviceState gState;
}

DeviceState& Application::State() { return gState; }
// Replaces everything, the openUrl callback included, so a host installs its callback after the
// reset.
void Application::Reset(DeviceState state) { gState = std::move(state); }

int Application::targetFrameRate() { return gState.targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { gState.targetFrameRate = framesPerSecond; }
void Application::OpenURL(const std::string& url) {
    gState.openedUrls.push_back(url);
    if (gState.openUrl) gState.openUrl(url);
}
void Application::Quit() {
    // The first request wins: quitting in frame 10 and again in 12 keeps quitFrame at 10.
    if (gState.quitRequested) return;
    gState.quitRequested = true;
    gState.quitFrame = Time::frameCount();
}
bool Application::isEditor() { return gState.isEditor; }
std::string Application::persistentDataPath() { return gState.persistentDataPath; }
std::string Application::dataPath() { return gState.dataPath; }

bool Screen::fullScreen() { return gState.fullScreen; }
void Screen::SetFullScreen(bool fullScreen) { gState.fullScreen = fullScreen; }
int Screen::sleepTimeout() { return gState.sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { gState.sleepTimeout = timeout; }
ScreenOrientation Screen::orientation() { return gState.orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { gState.orientation = orientation; }

}  // namespace Platform
