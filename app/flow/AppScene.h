// The app's scene, built in code: every object, window and widget the start-up behaviour is wired to.
#pragma once

#include "app/flow/AppManager.h"
#include "app/playback/PlaybackPage.h"
#include "app/screens/BookmarkedMoviesPage.h"
#include "app/screens/GenresPage.h"
#include "app/screens/HomePage.h"
#include "app/screens/MovieDetailsPage.h"
#include "app/screens/ScreenServices.h"
#include "platform/engine/Scene.h"

namespace Flickvane::App {

// The app's services as the screens see them: the start-up behaviour's catalogue loader and bookmark store,
// and the navigation flow's return window.
class AppScreenServices : public ScreenServices {
public:
    // The flow whose return window the screens use; set once the scene is built.
    AppManager* flow = nullptr;

    const ContentService* Catalogue() const override;
    Bookmarks& BookmarkStore() const override;
    Platform::Window* ReturnWindow() const override;
    void SetReturnWindow(Platform::Window* window) override;
};

// The players the scene is built with. `movie` makes the playback screen's video player on the object given;
// without it the screen plays headless.
struct ScenePlayers {
    PlaybackPage::PlayerMaker movie;
};

// Builds the scene and returns its AppManager (added last, so that its references are in place when it
// wakes and opens the splash).
AppManager& BuildAppScene(Platform::Scene& scene, const ScenePlayers& players = {});

}  // namespace Flickvane::App
