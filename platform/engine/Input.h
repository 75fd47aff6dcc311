// Keyboard, mouse and touch input as the frame loop sees it: a key pressed by the host counts as "down" during
// the next frame; the mouse and touches keep the state the host last gave them.
#pragma once

#include <set>

#include "platform/engine/Vectors.h"

namespace Platform {

namespace KeyCode {
inline constexpr int Escape = 27;  // also the device's back button
inline constexpr int Space = 32;
inline constexpr int M = 109;
inline constexpr int UpArrow = 273;
inline constexpr int DownArrow = 274;
inline constexpr int RightArrow = 275;
inline constexpr int LeftArrow = 276;
}  // namespace KeyCode

class Input {
public:
    // True during the frame after the host pressed `key`.
    static bool GetKeyDown(int key);
    // The host (a test, a script, a front end) presses a key; it is down during the next frame.
    static void PressKey(int key);

    // The mouse: whether one is connected, where it is, how far its wheel turned this frame, and whether a
    // button (0 is the primary one) is held.
    static bool mousePresent();
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool GetMouseButton(int button);
    // Touches: whether the device has a touch screen and how many fingers are on it now.
    static bool touchSupported();
    static int touchCount();

    // The host drives the mouse and the touch screen. A scroll counts during the next frame only; everything
    // else holds until the host changes it.
    static void SetMousePresent(bool present);
    static void MoveMouse(Vector3 position);
    static void ScrollMouse(Vector2 delta);
    static void SetMouseButton(int button, bool held);
    static void SetTouchSupported(bool supported);
    static void SetTouchCount(int count);

    // The frame loop moves pressed keys into the frame that starts; every key is down for one frame only.
    static void BeginFrame();
    // Back to a phone at rest: no keys, no mouse, a touch screen without touches.
    static void Reset();

private:
    struct Pointers;
    static std::set<int>& Pending();
    static std::set<int>& Down();
    static Pointers& PointerState();
};

}  // namespace Platform
