/*
 * Tests at a fixed interval whether the probe URL can be fetched, and publishes each result. Start
 * launches ProbeLoop, which calls the task form of Check; that goes through the callback form to
 * CheckInternal, where the request is made. The static entry points work on the shared `instance`,
 * which Awake sets and OnDestroy clears.
 */
#include "app/catalogue/InternetConectivity.h"

#include <stdexcept>
#include <vector>

#include "platform/net/UrlDownload.h"
#include "platform/tasks/FrameDispatcher.h"
#include "settings/Settings.h"

using namespace Platform;

namespace Flickvane::App {

void InternetConectivity::Awake() {
    // The newest object wins. The others are collected first, so that nothing is destroyed while
    // the scene's object list is being walked.
    std::vector<GameObject*> others;
    for (GameObject* object : scene().Objects()) {
        if (object != &gameObject() && object->GetComponent<InternetConectivity>() != nullptr) others.push_back(object);
    }
    for (GameObject* object : others) scene().Destroy(*object);
    instance = this;
    scene().DontDestroyOnLoad(gameObject());
}

void InternetConectivity::OnDestroy() {
    // An older object that is destroyed after a newer one took over must not clear the newer one's
    // pointer.
    if (instance == this) instance = nullptr;
}

void InternetConectivity::Start() {
    StartCoroutine([this] { return ProbeLoop(); });
}

Task<> InternetConectivity::ProbeLoop() {
    for (;;) {
        (void)Check();  // not awaited: the next probe is due 2 s later either way
        co_await DelayAwaiter(IntervalMilliseconds);
    }
}

Task<bool> InternetConectivity::Check() {
    if (instance == nullptr) throw std::logic_error("No connectivity probe in the scene.");
    if (instance->inFlight_) return instance->inFlight_->GetTask();
    InternetConectivity* self = instance;
    self->inFlight_.emplace();
    // Taken before the probe starts, because the callback below empties inFlight_.
    Task<bool> result = self->inFlight_->GetTask();
    Check([self](bool connected) {
        // The slot is emptied before the result is set, so a waiter that calls Check() on resuming
        // starts a new probe instead of joining the finished one.
        auto done = std::move(*self->inFlight_);
        self->inFlight_.reset();
        done.TrySetResult(connected);
    });
    return result;
}

void InternetConectivity::Check(std::function<void(bool)> callback) {
    if (instance == nullptr) throw std::logic_error("No connectivity probe in the scene.");
    instance->StartCoroutine([callback = std::move(callback)] { return CheckInternal(callback); });
}

Task<> InternetConectivity::CheckInternal(std::function<void(bool)> callback) {
    auto request = UrlDownload::Get(Settings::ProbeUrl());
    co_await request->SendWebRequest();
    while (!request->IsDone()) co_await NextFrame();
    const bool connected = !request->Error() || request->Error()->empty();
    // The callback goes before the event, so a subscriber of Changed that calls Check() already
    // finds the slot free.
    if (callback) callback(connected);
    if (!Changed.Empty()) Changed.Raise(connected);
}

}  // namespace Flickvane::App
