// The frame loop's clocks: real time since start-up, scaled frame time, fixed-step time, delta and scale.
#pragma once

#include <cstdint>

namespace Platform {

struct Clocks {
    double realtimeSinceStartup = 0;
    double time = 0;  // scaled time of the current frame
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double fixedTime = 0;
    double fixedDeltaTime = 0.02;
    double timeScale = 1;
    std::int64_t frameCount = 0;
};

class Time {
public:
    static double realtimeSinceStartup();
    static double time();
    static double deltaTime();
    static double fixedTime();
    static double fixedDeltaTime();
    static double timeScale();
    static void SetTimeScale(double scale);
    static std::int64_t frameCount();

    // The frame loop owns the values; these give it access.
    static Clocks& Current();
    static void Reset(Clocks clocks = {});
};

}  // namespace Platform
