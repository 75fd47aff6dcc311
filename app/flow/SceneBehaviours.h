// Small behaviours the scene wires up by configuration: a spinner, a toggle relay, a haptic pulse and a link
// opener.
#pragma once

#include <string>

#include "platform/engine/Scene.h"
#include "platform/tasks/Event.h"
#include "platform/tasks/Task.h"

// Spins its object by a rate in degrees per second about each axis.
class AutoRotate : public Platform::Behaviour {
public:
    Platform::Vector3 rotateDegreesPerSecond;
    Platform::Space space = Platform::Space::Self;

protected:
    void Update() override;
};

// Turns the value changes of the toggle on the same object into two separate events.
class ToggleSwitchEventProvider : public Platform::Behaviour {
public:
    Platform::Event<> onSwitchOn;
    Platform::Event<> onSwitchOff;

protected:
    void Awake() override;
};

namespace Flickvane::App {

class Haptics : public Platform::Behaviour {
public:
    // The last one created.
    static inline Haptics* Instance = nullptr;

    // One short rigid-impact pulse (a plain vibration without a haptic engine); controllers rumble too.
    void Gentle();

    static constexpr double RumbleSeconds = 0.1;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Task<> StopRumbleLater();
};

// A button target that opens a configured link with the platform's handler.
class OpenURL : public Platform::Behaviour {
public:
    std::string url;
    void Open();
};

}  // namespace Flickvane::App
