#include "app/flow/AppScene.h"

#include <string>
#include <vector>

#include "app/catalogue/InternetConectivity.h"
#include "app/catalogue/NetUtils.h"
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

const ContentService* AppScreenServices::Catalogue() const {
    const auto& service = AppManager::contentService;
    return service && service->Inited ? service.get() : nullptr;
}

Bookmarks& AppScreenServices::BookmarkStore() const { return AppManager::bookmarks(); }

Window* AppScreenServices::ReturnWindow() const { return flow != nullptr ? flow->DefaultWindow() : nullptr; }

void AppScreenServices::SetReturnWindow(Window* window) {
    if (flow != nullptr) flow->SetDefaultWindow(window);
}

AppManager& BuildAppScene(Scene& scene, const ScenePlayers& players) {
    // Every view sits below the start-up behaviour's object, so that events emitted upwards reach it.
    GameObject& root = scene.CreateObject("App");
    GameObject& canvas = scene.CreateObject("Canvas", &root);
    scene.CreateObject("NetUtils").AddComponent<NetUtils>();
    scene.CreateObject("InternetConectivity").AddComponent<InternetConectivity>();
    auto& services = scene.CreateObject("ScreenServices").AddComponent<AppScreenServices>();

    AppManager::SceneReferences references;
    references.navigator = &scene.CreateObject("Navigator", &canvas).AddComponent<Navigator>();

    GameObject& splashObject = PageObject(scene, "Splash", &canvas);
    auto& splashText = scene.CreateObject("Text", &splashObject).AddComponent<TextLabel>();
    references.splash = &splashObject.AddComponent<SplashPage>(&splashText);

    references.tabbar = Declare(PageObject(scene, "TabBar", &canvas), LayoutRole::TabBar).GetComponent<Window>();
    references.tabbar->isPage = false;  // the tab bar stays open beside the pages
    references.askPopup = &scene.CreateObject("AskPopup", &canvas).AddComponent<AskPopup>();
    auto& notice = scene.CreateObject("NotificationPopup", &canvas).AddComponent<NotificationPopup>();

    references.home = &HomePage::Create(scene, &canvas);
    references.genres = &GenresPage::Create(scene, &canvas, SceneGenres());
    references.genreMovies = &GenreMoviesPage::Create(scene, &canvas);
    references.bookmarkedMovies = &BookmarkedMoviesPage::Create(scene, &canvas);
    references.movieDetails = &MovieDetailsPage::Create(scene, &canvas, &notice);
    references.playback = &PlaybackPage::Create(scene, &canvas, players.movie);
    auto& search = SearchPage2::Create(scene, &canvas);
    SearchPage::Create(scene, &canvas);  // the title-only search; no navigation leads to it

    // The tab bar's buttons open the four top-level screens.
    GameObject& tabs = references.tabbar->gameObject();
    struct Tab {
        const char* name;
        const char* caption;
        Window* target;
    };
    const Tab tabTargets[] = {{"HomeTab", "Home", references.home->window()},
                              {"GenresTab", "Genres", references.genres->window()},
                              {"SearchTab", "Search", search.window()},
                              {"MyListTab", "My List", references.bookmarkedMovies->window()}};
    for (const auto& [name, caption, target] : tabTargets) {
        GameObject& tab = Declare(scene.CreateObject(name, &tabs), LayoutRole::Tab, caption);
        tab.GetComponent<Layout>()->target = target;
        tab.AddComponent<Button>().onClick.Subscribe([target = target] { target->Open(); });
    }

    AppManager& app = root.AddComponent<AppManager>(references);
    services.flow = &app;
    return app;
}

}  // namespace Flickvane::App
