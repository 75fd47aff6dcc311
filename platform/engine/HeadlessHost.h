// Runs a scene without a window: deterministically on a manual clock (tests), or in real time (the app).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace Platform {

class HeadlessHost {
public:
    struct Options {
        bool realTime = false;
        double frameSeconds = 1.0 / 30.0;  // the manual clock's step
        // Real time slept after each manual frame, so that real sockets can answer while frames run.
        double pacingSeconds = 0;
        // A manual frame that ends while a download is in flight waits for work posted to the loop (its answer,
        // or anything else), up to one frame step of real time, so that frame-loop time keeps pace with the
        // network the app is waiting for; with nothing in flight frames run as fast as the machine allows.
        bool waitForDownloads = false;
        std::string persistentDataPath;
        std::string dataPath;
        bool isEditor = false;
        bool logAnalytics = true;  // write each analytics event to the log
        // Run around every frame by a front end that draws each one (a window); empty for none.
        std::function<void()> beforeFrame;
        std::function<void()> afterFrame;
    };

    HeadlessHost();
    explicit HeadlessHost(Options options);
    ~HeadlessHost();

    Scene& scene() { return *scene_; }
    FrameLoop& loop() { return *loop_; }
    ManualClock* manualClock() { return manualClock_; }

    // Runs `count` frames (in real-time mode paced at the target frame rate); stops early once the app
    // has asked to quit.
    void RunFrames(int count);
    // Runs frames until `done` holds (checked after each frame) or `maxFrames` have run; true when it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    bool QuitRequested() const { return Application::State().quitRequested; }

private:
    void RunOneFrame();

    Options options_;
    ManualClock* manualClock_ = nullptr;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    std::function<void()> unsubscribeAnalytics_;
};

}  // namespace Platform
