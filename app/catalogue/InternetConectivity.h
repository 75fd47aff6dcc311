// The connectivity probe: every 2 seconds of game time it fetches a small image from a CDN and announces
// whether that worked. Screens that care about a lost connection subscribe to `Changed`.
#pragma once

#include <functional>
#include <optional>

#include "platform/engine/Scene.h"
#include "platform/tasks/Event.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"

namespace Flickvane::App {

class InternetConectivity : public Platform::Behaviour {
public:
    // Raised after every probe with its result.
    static inline Platform::Event<bool> Changed;
    // The one live probe service.
    static inline InternetConectivity* instance = nullptr;

    static constexpr double IntervalMilliseconds = 2000;

    // Runs one probe; while one is already running, its result is shared instead of starting another.
    static Platform::Task<bool> Check();
    static void Check(std::function<void(bool)> callback);
    // The probe itself: true when the probe URL could be fetched.
    static Platform::Task<> CheckInternal(std::function<void(bool)> callback);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Task<> ProbeLoop();
    // The probe in flight, if any: at most one runs at a time.
    std::optional<Platform::TaskCompletionSource<bool>> inFlight_;
};

}  // namespace Flickvane::App
