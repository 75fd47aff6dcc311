#include "app/flow/AppManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/Analytics.h"
#include "platform/tasks/FrameDispatcher.h"
#include "settings/Settings.h"

using namespace Platform;

namespace Flickvane::App {

namespace {
AppManager* gInstance = nullptr;
RoutineOwner gInstanceAlive;
}  // namespace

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

AppManager* AppManager::Instance() {
    if (gInstance == nullptr || gInstanceAlive.expired()) {
        Scene* scene = Scene::Active();
        gInstance = scene != nullptr ? scene->FindObjectOfType<AppManager>() : nullptr;
        gInstanceAlive = gInstance != nullptr ? gInstance->gameObject().Owner() : RoutineOwner{};
    }
    return gInstance;
}

Bookmarks& AppManager::bookmarks() {
    static Bookmarks store;
    return store;
}

void AppManager::Awake() { splash->window()->Open(); }

void AppManager::Start() {
    StartCoroutine([this] { return StartupSequence(); });
}

Task<> AppManager::StartupSequence() {
    bool ready = false;
    bool stepFailed = false;
    try {
        Analytics::Initialize();
        bookmarks().Init();
        thumbnailCache = std::make_shared<ThumbnailCache>(ThumbnailLimit);
        Application::SetTargetFrameRate(30);
        Screen::SetFullScreen(false);
        Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
        contentService = std::make_shared<ContentService>(Settings::MoviesUrl(), Settings::PersonsUrl(),
                                                          Settings::HomeUrl(), Settings::MoviesBackupUrl(),
                                                          Settings::PersonsBackupUrl(), Settings::HomeBackupUrl());
        StartCoroutine([this] { return ShowSlowConnectionPopup(); });
    } catch (const std::exception& error) {
        // A step before the catalogue load failed: show the start-up failure rather than a frozen splash.
        Log::Exception(error);
        stepFailed = true;
    }
    if (stepFailed) {
        co_await ShowStartupFailure();
        co_return;
    }

    ready = co_await contentService->Init([this](int step, int steps) { splash->SetProgress(step, steps); });
    if (!ready) {
        co_await ShowStartupFailure();
        co_return;
    }

    Analytics::NewDesignEvent("time:content_download", Time::realtimeSinceStartup());
    splash->window()->Close();
    tabbar->Open();
    navigator->SetRule(std::make_shared<NavigationRule>());
    SetupFlow();
    bookmarkedMovies->ShowBookmarkedMovies();
    home->window()->Open();
}

Task<> AppManager::ShowStartupFailure() {
    Log::Error("Could not get content data");
    Analytics::NewErrorEvent(ErrorSeverity::Error, "Coult not get content data");
    AskPopup* popup = scene().FindObjectOfType<AskPopup>();
    if (popup == nullptr) {
        Log::Error("No ask popup in the scene");
        Application::Quit();
        co_return;
    }
    const bool quit = co_await popup->Show("Error", "Could not start the application.", "Quit", "Contact us");
    if (!quit) {
        Application::OpenURL("mailto:" + Settings::SupportAddress() + "?subject=Cannot%20start%20app");
        co_await EndOfFrame();
    }
    Application::Quit();
}

Task<> AppManager::ShowSlowConnectionPopup() {
    for (;;) {
        if (contentService->Inited) co_return;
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
    // The navigation between the screens is wired here once the screens exist.
}

}  // namespace Flickvane::App
