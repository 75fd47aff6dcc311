#include "app/flow/AppScene.h"

#include <string>

#include "platform/ui/Widgets.h"

using namespace Platform;

namespace Flickvane::App {

namespace {

// An object with a closed window, titled after the object.
GameObject& WindowObject(Scene& scene, const std::string& name, GameObject* parent) {
    GameObject& object = scene.CreateObject(name, parent);
    object.AddComponent<Window>().title = name;
    return object;
}

template <class Page>
Page& PageObject(Scene& scene, const std::string& name, GameObject* parent) {
    return WindowObject(scene, name, parent).AddComponent<Page>();
}

}  // namespace

AppManager& BuildAppScene(Scene& scene) {
    GameObject& canvas = scene.CreateObject("Canvas");

    AppManager::SceneReferences references;
    references.navigator = &scene.CreateObject("Navigator", &canvas).AddComponent<Navigator>();

    GameObject& splashObject = WindowObject(scene, "Splash", &canvas);
    auto& splashText = scene.CreateObject("Text", &splashObject).AddComponent<TextLabel>();
    references.splash = &splashObject.AddComponent<SplashPage>(&splashText);

    references.tabbar = WindowObject(scene, "TabBar", &canvas).GetComponent<Window>();
    references.home = &PageObject<HomePage>(scene, "Home", &canvas);
    references.genres = &PageObject<GenresPage>(scene, "Genres", &canvas);
    references.genreMovies = &PageObject<GenreMoviesPage>(scene, "GenreMovies", &canvas);
    references.bookmarkedMovies = &PageObject<BookmarkedMoviesPage>(scene, "MyList", &canvas);
    references.movieDetails = &PageObject<MovieDetailsPage>(scene, "MovieDetails", &canvas);
    references.playback = &PageObject<PlaybackPage>(scene, "Playback", &canvas);

    references.askPopup = &scene.CreateObject("AskPopup", &canvas).AddComponent<AskPopup>();
    scene.CreateObject("NotificationPopup", &canvas).AddComponent<NotificationPopup>();

    return scene.CreateObject("AppManager").AddComponent<AppManager>(references);
}

}  // namespace Flickvane::App
