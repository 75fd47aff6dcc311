// Windows of the view framework: opened and closed with a status and events at the start of opening, the
// start of closing and the end of opening.
#pragma once

#include <string>

#include "platform/engine/Scene.h"
#include "platform/tasks/Event.h"

namespace Platform {

enum class WindowStatus { Closed, Closing, Opened, Opening };

const char* ToString(WindowStatus status);

class Window : public Behaviour {
public:
    WindowStatus status() const { return status_; }
    bool IsOpen() const { return status_ == WindowStatus::Opened || status_ == WindowStatus::Opening; }

    // Opening shows the object; the headless framework has no transition time, so the window passes
    // through Opening to Opened at once. Opening an open window does nothing.
    void Open();
    void Close();

    std::string title;

    Event<Window&> onOpeningStarted;
    Event<Window&> onOpeningFinished;
    Event<Window&> onClosingStarted;

protected:
    void Awake() override;

private:
    WindowStatus status_ = WindowStatus::Closed;
};

}  // namespace Platform
