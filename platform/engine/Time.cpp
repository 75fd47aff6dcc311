/*
 * One process-wide set of clocks backs the getters, and Current() hands it out by reference, so a
 * write through it shows in the next getter call.
 */
#include "platform/engine/Time.h"

namespace Platform {

namespace {
Clocks gClocks;
}

Clocks& Time::Current() { return gClocks; }
void Time::Reset(Clocks clocks) { gClocks = clocks; }

double Time::realtimeSinceStartup() { return gClocks.realtimeSinceStartup; }
double Time::time() { return gClocks.time; }
double Time::deltaTime() { return gClocks.deltaTime; }
double Time::fixedTime() { return gClocks.fixedTime; }
double Time::fixedDeltaTime() { return gClocks.fixedDeltaTime; }
double Time::timeScale() { return gClocks.timeScale; }
// A negative scale is stored as 0: -0.5 becomes 0, 1.5 stays.
void Time::SetTimeScale(double scale) { gClocks.timeScale = scale < 0 ? 0 : scale; }
std::int64_t Time::frameCount() { return gClocks.frameCount; }

}  // namespace Platform
