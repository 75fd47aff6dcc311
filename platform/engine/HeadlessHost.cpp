/*
 * Builds a scene and its frame loop from the options, and steps them until a frame count, a
 * condition or a quit request ends the run. Construction first resets the process-wide device,
 * analytics, ads and haptics state, so two hosts alive together would share it. RunFrames and
 * RunUntil both go through RunOneFrame, which runs the hooks and then paces the frame.
 */
#include "platform/engine/HeadlessHost.h"

#include <chrono>
#include <thread>

#include "platform/engine/Time.h"
#include "platform/services/AdsService.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"

namespace Platform {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : options_(std::move(options)) {
    DeviceState device;
    device.persistentDataPath = options_.persistentDataPath;
    device.dataPath = options_.dataPath;
    device.isEditor = options_.isEditor;
    Application::Reset(std::move(device));
    Analytics::Reset();
    AdsService::Reset();
    HapticsService::Reset();
    if (options_.logAnalytics) {
        auto token = Analytics::OnEvent().Subscribe([](const AnalyticsEvent& e) { Log::Info(Analytics::Describe(e)); });
        // The token is captured by value, so the destructor can unsubscribe without keeping it in
        // a member.
        unsubscribeAnalytics_ = [token] { Analytics::OnEvent().Unsubscribe(token); };
    }

    std::unique_ptr<FrameClock> clock;
    if (options_.realTime) {
        clock = std::make_unique<SteadyClock>();
    } else {
        auto manual = std::make_unique<ManualClock>(options_.frameSeconds);
        // A borrowed pointer: the loop owns the clock. It stays null in real-time mode.
        manualClock_ = manual.get();
        clock = std::move(manual);
    }
    scene_ = std::make_unique<Scene>();
    loop_ = std::make_unique<FrameLoop>(*scene_, std::move(clock));
}

HeadlessHost::~HeadlessHost() {
    // Pending operations are reclaimed while the scene still stands, so that routines unwind against live
    // objects; then once more for what the scene's destruction started.
    loop_->dispatcher().Shutdown();
    scene_.reset();  // behaviours go before the loop whose dispatcher their routines wait on
    loop_->dispatcher().Shutdown();
    loop_.reset();
    // Comes last, so that analytics events raised during teardown are still logged.
    if (unsubscribeAnalytics_) unsubscribeAnalytics_();
}

void HeadlessHost::RunOneFrame() {
    const auto frameStart = std::chrono::steady_clock::now();
    if (options_.beforeFrame) options_.beforeFrame();
    loop_->RunFrame();
    if (options_.afterFrame) options_.afterFrame();
    if (!options_.realTime) {
        if (options_.pacingSeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(options_.pacingSeconds));
        if (options_.waitForDownloads)
            loop_->dispatcher().WaitForPostedWork(std::chrono::duration<double>(options_.frameSeconds));
        return;
    }
    // A target of zero or less, such as the default -1, falls back to 60 frames per second.
    const int rate = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    // Measured from the frame's start, so work counts towards the budget: at 50 frames per second
    // a frame that took 15 ms sleeps about 5 ms, and one that overran does not sleep.
    std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / rate));
}

void HeadlessHost::RunFrames(int count) {
    for (int i = 0; i < count && !QuitRequested(); ++i) RunOneFrame();
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // After a quit no further frame runs, but the condition gets a last check.
        if (QuitRequested()) return done();
        RunOneFrame();
        if (done()) return true;
    }
    return false;
}

}  // namespace Platform
