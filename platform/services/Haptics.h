// The device's haptics: short pulses, recorded in order so that a host can play them and tests can read them.
#pragma once

#include <vector>

namespace Platform {

enum class HapticKind { RigidImpact, Vibration };

struct HapticPulse {
    HapticKind kind = HapticKind::RigidImpact;
    bool controllerRumble = false;  // connected game controllers rumble with it
};

class HapticsService {
public:
    // Without a haptic engine the device falls back to a plain vibration.
    static void SetHasHapticEngine(bool has);
    static bool HasHapticEngine();
    static void Play(HapticPulse pulse);
    static void StopRumble();
    static const std::vector<HapticPulse>& Pulses();
    static bool IsRumbling();
    static void Reset();
};

}  // namespace Platform
