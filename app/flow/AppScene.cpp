/*
 * Builds the object tree of the app in code and connects the screens to the services they read.
 * The builder creates the helper objects first, then the navigator, popups and pages below one
 * canvas, collecting their pointers in a single reference struct that it finally hands to the
 * start-up behaviour. The tab buttons are connected last among the views, since they need the
 * windows of pages that already exist. The service class forwards catalogue and bookmark requests
 * to the static stores of AppManager.
 */
#include "app/flow/AppScene.h"

#include <string>
#include <vector>

#include "app/catalogue/InternetConectivity.h"
#include "app/catalogue/NetUtils.h"
#include "app/flow/AppState.h"
#include "app/playback/PlaybackPage.h"
#include "app/screens/BookmarkedMoviesPage.h"
#include "app/screens/GenresPage.h"
#include "app/screens/HomePage.h"
#include "app/screens/MovieDetailsPage.h"
#include "app/screens/PageSupport.h"
#include "app/screens/SearchPage.h"
#include "app/screens/SearchPage2.h"
#include "platform/ui/Widgets.h"

using namespace Platform;

namespace Flickvane::App {

namespace {

// The genres of the genres screen: the lower-case genre names the catalogue uses.
std::vector<std::string> SceneGenres() {
    return {"drama", "comedy", "film-noir", "western", "sci-fi", "horror", "mystery", "romance"};
}

}  // namespace

// Gives null both before the loader is created and while it is still loading, so callers must
// handle null but never see a half-loaded catalogue. The pointer is not owning; the static
// shared_ptr in AppManager keeps the object alive.
const ContentService* AppScreenServices::Catalogue() const {
    const auto& service = AppManager::contentService;
    return service && service->Inited ? service.get() : nullptr;
}

Bookmarks& AppScreenServices::BookmarkStore() const { return AppManager::bookmarks(); }

Window* AppScreenServices::ReturnWindow() const { return AppState::DefaultWindow; }

void AppScreenServices::SetReturnWindow(Window* window) { AppState::DefaultWindow = window; }

AppManager& BuildAppScene(Scene& scene) {
    // Every view sits below the start-up behaviour's object, so that events emitted upwards reach it.
    GameObject& root = scene.CreateObject("App");
    GameObject& canvas = scene.CreateObject("Canvas", &root);
    // These three objects get no parent, so they stand outside the App tree that holds the views.
    scene.CreateObject("NetUtils").AddComponent<NetUtils>();
    scene.CreateObject("InternetConectivity").AddComponent<InternetConectivity>();
    scene.CreateObject("ScreenServices").AddComponent<AppScreenServices>();

    AppManager::SceneReferences references;
    references.navigator = &scene.CreateObject("Navigator", &canvas).AddComponent<Navigator>();

    GameObject& splashObject = PageObject(scene, "Splash", &canvas);
    // The label is created before the page because SplashPage takes it in its constructor and
    // writes the progress into it.
    auto& splashText = scene.CreateObject("Text", &splashObject).AddComponent<TextLabel>();
    references.splash = &splashObject.AddComponent<SplashPage>(&splashText);

    // Relies on PageObject having put a Window on the object; the next line dereferences the
    // result.
    references.tabbar = PageObject(scene, "TabBar", &canvas).GetComponent<Window>();
    references.tabbar->isPage = false;  // the tab bar stays open beside the pages
    references.askPopup = &scene.CreateObject("AskPopup", &canvas).AddComponent<AskPopup>();
    // Not part of the references: the details page receives it directly, and the slow-connection
    // routine finds it in the scene by type.
    auto& notice = scene.CreateObject("NotificationPopup", &canvas).AddComponent<NotificationPopup>();

    references.home = &HomePage::Create(scene, &canvas);
    references.genres = &GenresPage::Create(scene, &canvas, SceneGenres());
    references.genreMovies = &GenreMoviesPage::Create(scene, &canvas);
    references.bookmarkedMovies = &BookmarkedMoviesPage::Create(scene, &canvas);
    references.movieDetails = &MovieDetailsPage::Create(scene, &canvas, &notice);
    references.playback = &PlaybackPage::Create(scene, &canvas);
    // Kept in a local because only the tab bar needs it; AppManager has no reference to the search
    // screen.
    auto& search = SearchPage2::Create(scene, &canvas);
    SearchPage::Create(scene, &canvas);  // the title-only search; no navigation leads to it

    // The tab bar's buttons open the four top-level screens.
    GameObject& tabs = references.tabbar->gameObject();
    const std::pair<const char*, Window*> tabTargets[] = {{"HomeTab", references.home->window()},
                                                          {"GenresTab", references.genres->window()},
                                                          {"SearchTab", search.window()},
                                                          {"MyListTab", references.bookmarkedMovies->window()}};
    for (const auto& [name, target] : tabTargets) {
        // Captures a copy of the window pointer, since the table and the loop variables are gone
        // by the time a button is clicked.
        scene.CreateObject(name, &tabs).AddComponent<Button>().onClick.Subscribe([window = target] { window->Open(); });
    }

    // The constructor copies each pointer, so the local struct may end with this function.
    return root.AddComponent<AppManager>(references);
}

}  // namespace Flickvane::App
