// Retained widgets: each holds the state a renderer would draw, and raises the events a user would cause.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/tasks/Event.h"

namespace Platform {

class Sprite;

class TextLabel : public Behaviour {
public:
    std::string text;
};

class Image : public Behaviour {
public:
    std::shared_ptr<Sprite> sprite;
};

// A text field; the end of editing is raised by the user (or the host) finishing the input.
class InputField : public Behaviour {
public:
    std::string text;
    Event<const std::string&> onEndEdit;
    // The user finishes editing with `typed` in the field.
    void SubmitText(std::string typed);
};

class Button : public Behaviour {
public:
    Event<> onClick;
    // The user taps the button.
    void Click() { onClick.Raise(); }
};

// Setting the value raises the value-changed event when the value changes, as a tap would.
class Toggle : public Behaviour {
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    Event<bool> onValueChanged;

private:
    bool isOn_ = false;
};

class ScrollRect : public Behaviour {
public:
    float verticalNormalizedPosition = 1;  // 1 is the top
    float horizontalNormalizedPosition = 0;
};

}  // namespace Platform
