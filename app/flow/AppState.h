// The window the playback screen opens when the user leaves playback; set by the navigation flow.
#pragma once

#include "platform/ui/Window.h"

namespace Flickvane::App {

struct AppState {
    static inline Platform::Window* DefaultWindow = nullptr;
};

}  // namespace Flickvane::App
