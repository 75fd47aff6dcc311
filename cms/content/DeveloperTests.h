// Developer test behaviours: a title search through the hand-written CMS access, and a display of how a text
// looks escaped for a regular expression and URL-encoded inside a title filter.
#pragma once

#include <memory>
#include <string>

#include "cms/content/TrackedRoutine.h"
#include "platform/engine/Scene.h"
#include "platform/tasks/Task.h"

// When it starts: searches the titles for "Murder" and logs the titles found, joined with ", ".
class Test : public Platform::Behaviour {
public:
    std::shared_ptr<Flickvane::CMS::RoutineState> startRoutine;

protected:
    void Start() override;
};

class EscapeTest : public Platform::Behaviour {
public:
    std::string input;  // typed into the behaviour's field

    // Menu item "Display": logs `input`, then `input` escaped for a regular expression, then the title filter
    // "$filter=contains(data/title/iv, '" + `input` form-URL-encoded + "')".
    void Display();
};
