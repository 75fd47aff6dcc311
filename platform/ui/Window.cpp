#include "platform/ui/Window.h"

#include "platform/ui/Navigator.h"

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
    if (status_ != WindowStatus::Closing) return;
    status_ = WindowStatus::Closed;
}

}  // namespace Platform

namespace Platform {

void Window::OnDestroy() {
    if (auto* navigator = scene().FindObjectOfType<Navigator>()) navigator->WindowDestroyed(*this);
}

}  // namespace Platform
