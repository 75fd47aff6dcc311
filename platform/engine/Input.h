// Keyboard input as the frame loop sees it: a key pressed by the host counts as "down" during the next frame.
#pragma once

#include <set>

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

    // The frame loop moves pressed keys into the frame that starts; every key is down for one frame only.
    static void BeginFrame();
    static void Reset();

private:
    static std::set<int>& Pending();
    static std::set<int>& Down();
};

}  // namespace Platform
