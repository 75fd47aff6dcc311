// Application and device services. Each call records what the app asked for, so that a host can act on it
// and tests can assert it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Platform {

enum class ScreenOrientation { Portrait, LandscapeLeft, AutoRotation };

struct DeviceState {
    int targetFrameRate = -1;  // -1: the platform's default
    bool fullScreen = true;
    int sleepTimeout = -2;  // SleepTimeout::SystemSetting
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    std::vector<std::string> openedUrls;
    // What the host does with a link the app opens, besides recording it (a window hands it to the desktop);
    // empty: nothing.
    std::function<void(const std::string& url)> openUrl;
    bool quitRequested = false;
    long long quitFrame = -1;
    std::string persistentDataPath;
    std::string dataPath;  // the project's asset folder when run inside the editor
    bool isEditor = false;
};

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static void OpenURL(const std::string& url);
    static void Quit();
    static bool isEditor();
    static std::string persistentDataPath();
    static std::string dataPath();

    // The recorded state; a host resets it when it starts.
    static DeviceState& State();
    static void Reset(DeviceState state);
};

class Screen {
public:
    static bool fullScreen();
    static void SetFullScreen(bool fullScreen);
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
};

}  // namespace Platform
