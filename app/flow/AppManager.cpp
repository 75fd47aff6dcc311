/*
 * Takes the app from launch to its first usable screen, then connects the screens to each other.
 * Waking opens the splash, and starting launches a coroutine that sets up the services in order,
 * loads the catalogue while the splash shows progress, and finally opens the tab bar and the home
 * window. A failure on the way ends in a popup and then in quitting the application. The
 * navigation is wired only after a successful load, and the tokens of the class-wide tile events
 * are kept so that destruction can undo those subscriptions.
 */
#include "app/flow/AppManager.h"

#include "app/playback/PlaybackPage.h"
#include "app/screens/BookmarkedMoviesPage.h"
#include "app/screens/GenresPage.h"
#include "app/screens/HomePage.h"
#include "app/screens/MovieDetailsPage.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/Analytics.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/text/CaseMapping.h"
#include "platform/ui/Picture.h"
#include "settings/Settings.h"

using namespace Platform;

namespace Flickvane::App {

// Copies the scene's pointers without checking them for null, so they must be filled in
// beforehand: Awake already dereferences splash.
AppManager::AppManager(const SceneReferences& references)
    : navigator(references.navigator),
      home(references.home),
      splash(references.splash),
      genres(references.genres),
      playback(references.playback),
      movieDetails(references.movieDetails),
      genreMovies(references.genreMovies),
      bookmarkedMovies(references.bookmarkedMovies),
      askPopup(references.askPopup),
      tabbar(references.tabbar) {}

void AppManager::Awake() { splash->window()->Open(); }

void AppManager::Start() {
    StartCoroutine([this] { return StartupSequence(); });
}

Task<> AppManager::StartupSequence() {
    bool ready = false;
    // The step under way, so that a failure before the catalogue load says what failed.
    const char* step = "the analytics service";
    // Carries the message out of the catch block, because C++ does not allow co_await inside a
    // handler and the failure popup has to be awaited.
    std::optional<std::string> stepFailure;
    try {
        Analytics::Initialize();
        step = "the bookmark store";
        bookmarks().Init();
        step = "the picture cache";
        thumbnailCache = std::make_shared<ThumbnailCache>(ThumbnailLimit);
        Picture::SetCache(thumbnailCache);
        step = "the display settings";
        Application::SetTargetFrameRate(30);
        Screen::SetFullScreen(false);
        Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
        step = "the catalogue loader";
        contentService = std::make_shared<ContentService>(Settings::MoviesUrl(), Settings::PersonsUrl(),
                                                          Settings::HomeUrl(), Settings::MoviesBackupUrl(),
                                                          Settings::PersonsBackupUrl(), Settings::HomeBackupUrl());
        // Started after contentService is assigned, because the routine reads
        // contentService->Inited, and before Init is awaited, so that it runs alongside the load.
        StartCoroutine([this] { return ShowSlowConnectionPopup(); });
    } catch (const std::exception& error) {
        // Show the start-up failure rather than a frozen splash, and name the step, not the catalogue.
        Log::Exception(error);
        stepFailure = std::string("Could not start the application: ") + step + " failed";
    }
    // Must return here: after a failed step contentService may still be null, and the next
    // statement dereferences it.
    if (stepFailure) {
        co_await ShowStartupFailure(*stepFailure);
        co_return;
    }

    ready = co_await contentService->Init([this](int step, int steps) { splash->SetProgress(step, steps); });
    if (!ready) {
        co_await ShowStartupFailure("Could not get content data");
        co_return;
    }

    // Measured from launch, so the value also includes the set-up steps before the download.
    Analytics::NewDesignEvent("time:content_download", Time::realtimeSinceStartup());
    splash->window()->Close();
    tabbar->Open();
    navigator->SetRule(std::make_shared<NavigationRule>());
    // Subscribes the handlers and sets the default window before the home window opens, so the
    // first tap on a tile already has a listener.
    SetupFlow();
    bookmarkedMovies->ShowBookmarkedMovies();
    home->window()->Open();
}

Task<> AppManager::ShowStartupFailure(std::string what) {
    Log::Error(what);
    // The catalogue failure keeps its event text as the event's consumers know it.
    Analytics::NewErrorEvent(ErrorSeverity::Error,
                             what == "Could not get content data" ? "Coult not get content data" : what);
    // Looked up in the scene instead of taken from askPopup. Without a popup there is no way to
    // ask, so the app quits at once.
    AskPopup* popup = scene().FindObjectOfType<AskPopup>();
    if (popup == nullptr) {
        Log::Error("No ask popup in the scene");
        Application::Quit();
        co_return;
    }
    const bool quit = co_await popup->Show("Error", "Could not start the application.", "Quit", "Contact us");
    if (!quit) {
        Application::OpenURL("mailto:" + Settings::SupportAddress() + "?subject=Cannot%20start%20app");
        // Lets the current frame finish after the mail link is opened; both answers then end in
        // Quit.
        co_await EndOfFrame();
    }
    Application::Quit();
}

Task<> AppManager::ShowSlowConnectionPopup() {
    for (;;) {
        if (contentService->Inited) co_return;
        // Checked once per frame, after Inited, so a load that has just finished shows no notice.
        // At exactly 30 s the routine still waits; at 30.1 s it shows the notice once and ends.
        if (Time::realtimeSinceStartup() <= SlowConnectionSeconds) {
            co_await NextFrame();
            continue;
        }
        if (auto* popup = scene().FindObjectOfType<NotificationPopup>()) {
            FireAndForget(popup->Show("Slow internet!", "Consider switching to another network.", 5),
                          "Slow-connection notice");
        }
        co_return;
    }
}

void AppManager::SetupFlow() {
    // Other event IDs return false. For the quit request the handler returns true straight away,
    // while the answer is awaited in a separate coroutine.
    eventListener().Subscribe([this](const UIEvent& event) {
        if (event.ID != "ask-to-quit") return false;
        StartCoroutine([this]() -> Task<> {
            const bool quit = co_await askPopup->Show("Quit?", "Do you want to quit?", "Yes", "No");
            if (quit) Application::Quit();
        });
        return true;
    });

    SetDefaultWindow(home->window());

    // The ID goes into the details model before the history is recorded and the window opens, so
    // both steps find the chosen movie already in place.
    movieTileToken_ = MovieTile::Clicked.Subscribe([this](MovieTile& tile) {
        SetDefaultWindow(home->window());
        const auto id = tile.state().ID;
        movieDetails->ModifyState([&](MovieDetailsPageModel& model) { model.ID = id; });
        movieDetails->RecordHistory();
        movieDetails->window()->Open();
    });

    // Only the window title uses the title-cased name; the query and the analytics event keep the
    // genre as the tile sent it.
    genreTileToken_ = GenreTile::Clicked.Subscribe([this](const std::string& genre) {
        Analytics::NewDesignEvent("explore_genre:" + genre);
        genreMovies->window()->title = ToTitleCase(genre);
        genreMovies->ShowMoviesByGenre(genre);
        genreMovies->window()->Open();
    });

    // Tied to the start of each transition, so the tab bar leaves as playback begins to open and
    // returns as it begins to close.
    playback->window()->onOpeningStarted.Subscribe([this](Window&) { tabbar->Close(); });
    playback->window()->onClosingStarted.Subscribe([this](Window&) { tabbar->Open(); });

    // Playback is given the movie before its window opens. A details page without an ID passes an
    // empty string.
    movieDetails->OnPlayMovie.Subscribe([this] {
        playback->PlayMovie(movieDetails->state().ID.value_or(""));
        playback->window()->Open();
        SetDefaultWindow(movieDetails->window());
    });
    movieDetails->OnPlayPreview.Subscribe([this] {
        playback->PlayPreview(movieDetails->state().ID.value_or(""));
        playback->window()->Open();
        SetDefaultWindow(movieDetails->window());
    });
}

}  // namespace Flickvane::App

namespace Flickvane::App {

// The tile events are class-wide: they must not call into a start-up behaviour that is gone.
void AppManager::OnDestroy() {
    // The tokens are set only in SetupFlow, so they are empty when start-up failed or did not get
    // that far.
    if (movieTileToken_) MovieTile::Clicked.Unsubscribe(*movieTileToken_);
    if (genreTileToken_) GenreTile::Clicked.Unsubscribe(*genreTileToken_);
}

}  // namespace Flickvane::App
