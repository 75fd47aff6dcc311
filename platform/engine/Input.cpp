#include "platform/engine/Input.h"

namespace Platform {

std::set<int>& Input::Pending() {
    static std::set<int> keys;
    return keys;
}

std::set<int>& Input::Down() {
    static std::set<int> keys;
    return keys;
}

bool Input::GetKeyDown(int key) { return Down().count(key) != 0; }
void Input::PressKey(int key) { Pending().insert(key); }

void Input::BeginFrame() {
    Down().swap(Pending());
    Pending().clear();
}

void Input::Reset() {
    Pending().clear();
    Down().clear();
}

}  // namespace Platform
