/*
 * Records pulses in one process-wide state and drives no hardware itself. Play also raises a
 * rumble flag, which has no timeout and stays up until StopRumble or Reset lowers it.
 */
#include "platform/services/Haptics.h"

namespace Platform {

namespace {
struct HapticsState {
    bool hasEngine = true;
    bool rumbling = false;
    std::vector<HapticPulse> pulses;
};
HapticsState& State() {
    static HapticsState state;
    return state;
}
}  // namespace

void HapticsService::SetHasHapticEngine(bool has) { State().hasEngine = has; }
bool HapticsService::HasHapticEngine() { return State().hasEngine; }

void HapticsService::Play(HapticPulse pulse) {
    // Replaced before storing, so the log holds the fallback kind; a later SetHasHapticEngine does
    // not alter earlier entries.
    if (!State().hasEngine) pulse.kind = HapticKind::Vibration;
    if (pulse.controllerRumble) State().rumbling = true;
    State().pulses.push_back(pulse);
}

void HapticsService::StopRumble() { State().rumbling = false; }
const std::vector<HapticPulse>& HapticsService::Pulses() { return State().pulses; }
bool HapticsService::IsRumbling() { return State().rumbling; }
void HapticsService::Reset() { State() = HapticsState{}; }

}  // namespace Platform
