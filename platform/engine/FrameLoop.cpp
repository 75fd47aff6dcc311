/*
 * Turns one clock reading per frame into the shared Time values, then drives input, scene and
 * dispatcher from them. The clocks come first because the dispatcher is handed the new scaled
 * time. User events wait in a queue until the scene's pending starts have run.
 */
#include "platform/engine/FrameLoop.h"

#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Time.h"

namespace Platform {

double SteadyClock::Advance() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

FrameLoop::FrameLoop(Scene& scene, std::unique_ptr<FrameClock> clock) : scene_(scene), clock_(std::move(clock)) {
    Time::Reset();
    Input::Reset();
}

FrameLoop::~FrameLoop() = default;

void FrameLoop::PostUserEvent(RoutineOwner target, std::function<void()> deliver) {
    userEvents_.emplace_back(std::move(target), std::move(deliver));
}

void FrameLoop::RunFrame() {
    Clocks& clocks = Time::Current();
    const double now = clock_->Advance();
    // With timeScale 0.5, readings of 2.0 and then 2.1 give 0.1 unscaled and 0.05 scaled seconds.
    clocks.unscaledDeltaTime = now - clocks.realtimeSinceStartup;
    clocks.realtimeSinceStartup = now;
    clocks.deltaTime = clocks.unscaledDeltaTime * clocks.timeScale;
    clocks.time += clocks.deltaTime;
    // Rounds down to a whole fixed step; the small term keeps a quotient like 2.9999999999 from
    // losing a step.
    clocks.fixedTime = std::floor(clocks.time / clocks.fixedDeltaTime + 1e-9) * clocks.fixedDeltaTime;
    ++clocks.frameCount;

    dispatcher_.BeginFrame(clocks.time);
    Input::BeginFrame();
    scene_.StartPending();
    // Events posted while they are delivered wait for the next frame.
    auto events = std::move(userEvents_);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    userEvents_.clear();
    for (auto& [target, deliver] : events) {
        if (!target.expired()) deliver();
    }
    scene_.RunUpdates();
    dispatcher_.RunPosted();
    dispatcher_.RunFrameWaiters();
    scene_.RunOnGUI();
    dispatcher_.RunEndOfFrame();
}

}  // namespace Platform
