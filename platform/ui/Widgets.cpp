/*
 * Stores the new state before raising the event, so handlers already see it.
 */
#include "platform/ui/Widgets.h"

namespace Platform {

void InputField::SubmitText(std::string typed) {
    text = std::move(typed);
    onEndEdit.Raise(text);
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    isOn_ = value;
    onValueChanged.Raise(value);
}

}  // namespace Platform
