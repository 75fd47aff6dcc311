/*
 * Moves a window through its statuses and keeps a process-wide list of live windows. Open and
 * Close set the status before raising an event, so a handler may call the opposite method; the
 * check after the event then ends the outer call. Awake adds to the list and OnDestroy removes
 * from it, so Of returns windows between those two calls.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Navigator.h"

#include <algorithm>

namespace Platform {

const char* ToString(WindowStatus status) {
    switch (status) {
        case WindowStatus::Closed:
            return "Closed";
        case WindowStatus::Closing:
            return "Closing";
        case WindowStatus::Opened:
            return "Opened";
        case WindowStatus::Opening:
            return "Opening";
    }
    return "Closed";
}

void Window::Open() {
    if (IsOpen()) return;
    status_ = WindowStatus::Opening;
    if (auto* navigator = scene().FindObjectOfType<Navigator>()) navigator->WindowOpening(*this);
    onOpeningStarted.Raise(*this);
    if (status_ != WindowStatus::Opening) return;  // closed again by a handler
    status_ = WindowStatus::Opened;
    onOpeningFinished.Raise(*this);
}

void Window::Close() {
    if (!IsOpen()) return;
    status_ = WindowStatus::Closing;
    onClosingStarted.Raise(*this);
    // A handler that reopened the window has left it Opened, which must not be overwritten with
    // Closed.
    if (status_ != WindowStatus::Closing) return;
    status_ = WindowStatus::Closed;
}

}  // namespace Platform

namespace Platform {

namespace {
std::vector<Window*>& Registry() {
    static std::vector<Window*> windows;
    return windows;
}
}  // namespace

std::vector<Window*> Window::Of(const Scene& scene) {
    std::vector<Window*> windows;
    for (Window* window : Registry()) {
        // The list spans scenes, hence the filter by address.
        if (&window->scene() == &scene) windows.push_back(window);
    }
    return windows;
}

void Window::Awake() { Registry().push_back(this); }

void Window::OnDestroy() {
    std::erase(Registry(), this);
    if (auto* navigator = scene().FindObjectOfType<Navigator>()) navigator->WindowDestroyed(*this);
}

}  // namespace Platform
