// The app's entry point: opens the splash, runs the start-up sequence, and on success hands over to the
// screens. It is also where the rest of the app finds the catalogue loader and the bookmark store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/catalogue/Bookmarks.h"
#include "app/catalogue/ContentService.h"
#include "app/catalogue/ThumbnailCache.h"
#include "app/flow/SplashPage.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Navigator.h"
#include "platform/ui/Popups.h"
#include "platform/ui/ViewBehaviour.h"
#include "platform/ui/Window.h"

namespace Flickvane::App {

class HomePage;
class GenresPage;
class GenreMoviesPage;
class MovieDetailsPage;
class BookmarkedMoviesPage;
class PlaybackPage;

class AppManager : public Platform::ViewBehaviour {
public:
    // What the scene wires into the behaviour.
    struct SceneReferences {
        Platform::Navigator* navigator = nullptr;
        HomePage* home = nullptr;
        SplashPage* splash = nullptr;
        GenresPage* genres = nullptr;
        PlaybackPage* playback = nullptr;
        MovieDetailsPage* movieDetails = nullptr;
        GenreMoviesPage* genreMovies = nullptr;
        BookmarkedMoviesPage* bookmarkedMovies = nullptr;
        Platform::AskPopup* askPopup = nullptr;
        Platform::Window* tabbar = nullptr;
    };

    explicit AppManager(const SceneReferences& references);

    // The remembered instance, or the scene's single AppManager when none is remembered or it was destroyed.
    // Defined here so that the screens, which the start-up behaviour knows, need no link to it.
    static AppManager* Instance() {
        if (instance_ == nullptr || instanceAlive_.expired()) {
            Platform::Scene* scene = Platform::Scene::Active();
            instance_ = scene != nullptr ? scene->FindObjectOfType<AppManager>() : nullptr;
            instanceAlive_ = instance_ != nullptr ? instance_->gameObject().Owner() : Platform::RoutineOwner{};
        }
        return instance_;
    }

    // The catalogue loader: null until the start-up sequence creates it.
    static inline std::shared_ptr<ContentService> contentService;
    // The bookmark store: empty and unloaded until the start-up sequence loads it.
    static Bookmarks& bookmarks() {
        static Bookmarks store;
        return store;
    }
    // The picture cache installed by the start-up sequence.
    static inline std::shared_ptr<ThumbnailCache> thumbnailCache;

    Platform::Navigator* navigator;
    HomePage* home;
    SplashPage* splash;
    GenresPage* genres;
    PlaybackPage* playback;
    MovieDetailsPage* movieDetails;
    GenreMoviesPage* genreMovies;
    BookmarkedMoviesPage* bookmarkedMovies;
    Platform::AskPopup* askPopup;
    Platform::Window* tabbar;

    // The slow-connection routine: once the catalogue is still loading 30 s after launch, one notice.
    Platform::Task<> ShowSlowConnectionPopup();
    // Wires the navigation between the screens; called once, on success.
    void SetupFlow();

    // The window the playback screen opens when the user leaves playback. The flow sets it as the user moves
    // between the screens; the screens reach it through their services.
    Platform::Window* DefaultWindow() const { return defaultWindow_; }
    void SetDefaultWindow(Platform::Window* window) { defaultWindow_ = window; }

    static constexpr int ThumbnailLimit = 1000;
    static constexpr double SlowConnectionSeconds = 30;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline AppManager* instance_ = nullptr;
    static inline Platform::RoutineOwner instanceAlive_;
    std::optional<std::uint64_t> movieTileToken_, genreTileToken_;
    Platform::Window* defaultWindow_ = nullptr;

    Platform::Task<> StartupSequence();
    // Logs `what` (the failed part), reports it and asks the user to quit or to write to support.
    Platform::Task<> ShowStartupFailure(std::string what);
};

}  // namespace Flickvane::App
