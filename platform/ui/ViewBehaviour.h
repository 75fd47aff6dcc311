// The base of the app's view behaviours: access to the window of the behaviour's object, to an event listener
// on it, and upward emission of framework events.
#pragma once

#include <any>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/Window.h"

namespace Platform {

class ViewBehaviour : public Behaviour {
public:
    // The window on this behaviour's object, or null when the object has none.
    Window* window() const { return gameObject().GetComponent<Window>(); }

    // The event listener of this behaviour's object, added on first use.
    EventListener& eventListener() const {
        if (auto* listener = gameObject().GetComponent<EventListener>()) return *listener;
        return gameObject().AddComponent<EventListener>();
    }

    // Emits a framework event upwards from this behaviour's object.
    bool EmitEvent(std::string id, std::any data = {}) const {
        return EmitUpwards(gameObject(), UIEvent{std::move(id), std::move(data), &gameObject()});
    }
};

}  // namespace Platform
