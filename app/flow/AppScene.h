// The app's scene, built in code: every object, window and widget the start-up behaviour is wired to.
#pragma once

#include "app/flow/AppManager.h"
#include "app/playback/PlaybackPage.h"
#include "app/screens/BookmarkedMoviesPage.h"
#include "app/screens/GenresPage.h"
#include "app/screens/HomePage.h"
#include "app/screens/MovieDetailsPage.h"
#include "platform/engine/Scene.h"

namespace Flickvane::App {

// Builds the scene and returns its AppManager (added last, so that its references are in place when it
// wakes and opens the splash).
AppManager& BuildAppScene(Platform::Scene& scene);

}  // namespace Flickvane::App
