// What the screens use of the app around them: the loaded catalogue, the bookmark store and the window the
// playback screen returns to. The app's flow puts one provider in the scene and the screens find it there, so
// the screens never depend on the flow that links them.
#pragma once

#include "app/catalogue/Bookmarks.h"
#include "app/catalogue/ContentService.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Window.h"

namespace Flickvane::App {

class ScreenServices : public Platform::Behaviour {
public:
    // The scene's provider, or null in a scene without one.
    static ScreenServices* Of(const Platform::Scene& scene) { return scene.FindObjectOfType<ScreenServices>(); }

    // The catalogue loader once it has loaded, else null.
    virtual const ContentService* Catalogue() const = 0;
    virtual Bookmarks& BookmarkStore() const = 0;
    // The window the playback screen opens when the user leaves playback.
    virtual Platform::Window* ReturnWindow() const = 0;
    virtual void SetReturnWindow(Platform::Window* window) = 0;
};

}  // namespace Flickvane::App
