// The base of the app's screen behaviours: access to the window of the behaviour's object.
#pragma once

#include "platform/engine/Scene.h"
#include "platform/ui/Window.h"

namespace Platform {

class ViewBehaviour : public Behaviour {
public:
    // The window on this behaviour's object, or null when the object has none.
    Window* window() const { return gameObject().GetComponent<Window>(); }
};

}  // namespace Platform
