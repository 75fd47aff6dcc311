// The frame loop: advances the clocks, then runs one frame of the scene in a fixed order.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/tasks/FrameDispatcher.h"

namespace Platform {

// Where a frame's real time comes from.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds of real time since start-up at the start of the next frame.
    virtual double Advance() = 0;
};

// Advances by a fixed step per frame: deterministic, for tests.
class ManualClock : public FrameClock {
public:
    explicit ManualClock(double stepSeconds) : step_(stepSeconds) {}
    // Counted rather than summed, so that N steps of a step are exactly N times the step.
    double Advance() override { return static_cast<double>(++ticks_) * step_ + skipped_; }
    // Moves real time on without a frame, as a slow frame would.
    void Skip(double seconds) { skipped_ += seconds; }
    // Later frames advance by `stepSeconds`.
    void SetStep(double stepSeconds) {
        skipped_ += static_cast<double>(ticks_) * step_;
        ticks_ = 0;
        step_ = stepSeconds;
    }

private:
    double step_;
    long long ticks_ = 0;
    double skipped_ = 0;
};

// Reads the monotonic clock.
class SteadyClock : public FrameClock {
public:
    double Advance() override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class FrameLoop {
public:
    FrameLoop(Scene& scene, std::unique_ptr<FrameClock> clock);
    ~FrameLoop();

    // One frame: clocks, start pending behaviours, the user's events, updates, posted work and routines, GUI,
    // end of frame.
    void RunFrame();

    // What the user did to a widget a front end drew (a tap, an edit, a scroll), delivered in the update step
    // of the next frame, before the updates, unless `target` has been destroyed by then.
    void PostUserEvent(RoutineOwner target, std::function<void()> deliver);

    Scene& scene() { return scene_; }
    FrameDispatcher& dispatcher() { return dispatcher_; }
    FrameClock& clock() { return *clock_; }

private:
    Scene& scene_;
    std::unique_ptr<FrameClock> clock_;
    FrameDispatcher dispatcher_;
    std::vector<std::pair<RoutineOwner, std::function<void()>>> userEvents_;
};

}  // namespace Platform
