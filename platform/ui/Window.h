// Windows of the view framework: opened and closed with a status and events at the start of opening, the
// start of closing and the end of opening.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/tasks/Event.h"

namespace Platform {

enum class WindowStatus { Closed, Closing, Opened, Opening };

const char* ToString(WindowStatus status);

class Window : public Behaviour {
public:
    WindowStatus status() const { return status_; }
    bool IsOpen() const { return status_ == WindowStatus::Opened || status_ == WindowStatus::Opening; }

    // The headless framework has no transition time: a window passes through Opening to Opened at once.
    // A closed window's object stays active (hidden, not disabled), so its behaviours can still be found.
    // Opening an open window, or closing a closed one, does nothing.
    void Open();
    void Close();

    std::string title;
    // A page is one screen: opening it closes the other pages once the navigator has its rule. Overlays
    // (the tab bar, popups) are not pages.
    bool isPage = true;

    Event<Window&> onOpeningStarted;
    Event<Window&> onOpeningFinished;
    Event<Window&> onClosingStarted;

    // The windows of `scene`, in the order they were made: what a front end draws, found without a walk
    // through every object of the scene.
    static std::vector<Window*> Of(const Scene& scene);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    WindowStatus status_ = WindowStatus::Closed;
};

}  // namespace Platform
