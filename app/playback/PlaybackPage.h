// The playback screen. It has its window and no content yet.
#pragma once

#include <string>

#include "platform/ui/ViewBehaviour.h"

namespace Flickvane::App {

class PlaybackPage : public Platform::ViewBehaviour {
public:
    void PlayMovie(const std::string& id) { (void)id; }
    void PlayPreview(const std::string& id) { (void)id; }
};

}  // namespace Flickvane::App
