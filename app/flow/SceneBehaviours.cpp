/*
 * Holds small independent behaviours that react to frames, toggles or calls and pass the work on
 * to the platform.
 */
#include "app/flow/SceneBehaviours.h"

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/services/Haptics.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/ui/Widgets.h"

using namespace Platform;

void AutoRotate::Update() {
    // Scaling by the frame time keeps the speed independent of the frame rate: 90 degrees per
    // second over 0.1 s turns 9 degrees.
    const auto delta = static_cast<float>(Time::deltaTime());
    gameObject().transform.Rotate(
        {rotateDegreesPerSecond.x * delta, rotateDegreesPerSecond.y * delta, rotateDegreesPerSecond.z * delta}, space);
}

void ToggleSwitchEventProvider::Awake() {
    if (auto* toggle = gameObject().GetComponent<Toggle>()) {
        toggle->onValueChanged.Subscribe([this](bool on) {
            if (on) {
                onSwitchOn.Raise();
            } else {
                onSwitchOff.Raise();
            }
        });
    }
}

namespace Flickvane::App {

void Haptics::Awake() { Instance = this; }

void Haptics::OnDestroy() {
    // Destroying an older instance must not clear a newer one that has replaced it.
    if (Instance == this) Instance = nullptr;
}

void Haptics::Gentle() {
    HapticsService::Play(HapticPulse{HapticKind::RigidImpact, true});
    StartCoroutine([this] { return StopRumbleLater(); });
}

Task<> Haptics::StopRumbleLater() {
    // The delay is in milliseconds: 0.1 s becomes 100.
    co_await DelayAwaiter(RumbleSeconds * 1000.0);
    HapticsService::StopRumble();
}

void OpenURL::Open() { Application::OpenURL(url); }

}  // namespace Flickvane::App
