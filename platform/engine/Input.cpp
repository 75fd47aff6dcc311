/*
 * Buffers what the host reports and shows it to the app frame by frame. Keys and scrolls are
 * collected on a pending side, and BeginFrame moves them to the side that the queries read.
 * Pointer position, buttons and touches skip that buffer and are visible at once. All of it is
 * static and unlocked, so host and frame loop share one state.
 */
#include "platform/engine/Input.h"

namespace Platform {

struct Input::Pointers {
    bool mousePresent = false;
    Vector3 mousePosition;
    Vector2 pendingScroll;
    Vector2 scroll;
    std::set<int> buttonsHeld;
    bool touchSupported = true;
    int touchCount = 0;
};

Input::Pointers& Input::PointerState() {
    static Pointers pointers;
    return pointers;
}

bool Input::mousePresent() { return PointerState().mousePresent; }
Vector3 Input::mousePosition() { return PointerState().mousePosition; }
Vector2 Input::mouseScrollDelta() { return PointerState().scroll; }
bool Input::GetMouseButton(int button) { return PointerState().buttonsHeld.count(button) != 0; }
bool Input::touchSupported() { return PointerState().touchSupported; }
int Input::touchCount() { return PointerState().touchCount; }

void Input::SetMousePresent(bool present) { PointerState().mousePresent = present; }
void Input::MoveMouse(Vector3 position) { PointerState().mousePosition = position; }
void Input::ScrollMouse(Vector2 delta) {
    Vector2& pending = PointerState().pendingScroll;
    // Scrolls between two frames add up: 1 and then 2 reads as 3 in the next frame.
    pending.x += delta.x;
    pending.y += delta.y;
}
void Input::SetMouseButton(int button, bool held) {
    if (held) {
        PointerState().buttonsHeld.insert(button);
    } else {
        PointerState().buttonsHeld.erase(button);
    }
}
void Input::SetTouchSupported(bool supported) { PointerState().touchSupported = supported; }
void Input::SetTouchCount(int count) { PointerState().touchCount = count < 0 ? 0 : count; }

std::set<int>& Input::Pending() {
    static std::set<int> keys;
    return keys;
}

std::set<int>& Input::Down() {
    static std::set<int> keys;
    return keys;
}

bool Input::GetKeyDown(int key) { return Down().count(key) != 0; }
// A set, so pressing a key twice before a frame counts as one press.
void Input::PressKey(int key) { Pending().insert(key); }

void Input::BeginFrame() {
    Down().swap(Pending());
    // After the swap this holds the previous frame's keys; left in place, they would be down again
    // a frame later.
    Pending().clear();
    Pointers& pointers = PointerState();
    pointers.scroll = pointers.pendingScroll;
    // Cleared so that the wheel reads zero in the next frame unless it turns again.
    pointers.pendingScroll = {};
}

void Input::Reset() {
    Pending().clear();
    Down().clear();
    PointerState() = Pointers{};
}

}  // namespace Platform
