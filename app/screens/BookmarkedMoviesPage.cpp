#include "app/screens/BookmarkedMoviesPage.h"

#include <algorithm>

#include "app/screens/GenresPage.h"
#include "app/screens/HomePage.h"
#include "app/screens/PageSupport.h"

using namespace Platform;

namespace Flickvane::App {

BookmarkedMoviesPage& BookmarkedMoviesPage::Create(Scene& scene, GameObject* parent) {
    GameObject& object = PageObject(scene, "MyList", parent);
    GameObject& empty = scene.CreateObject("Empty", &object);
    empty.AddComponent<TextLabel>().text = "Your list is empty.";
    GameObject& grid = scene.CreateObject("Grid", &object);
    const MovieTile& tileTemplate = MovieTile::Create(scene, &TemplateHolder(scene, object));
    return object.AddComponent<BookmarkedMoviesPage>(&empty, &grid, &tileTemplate);
}

void BookmarkedMoviesPage::Update() {
    // Once the catalogue has loaded, every opening of the window rebuilds the list.
    if (!registered_ && LoadedCatalogue(scene()) != nullptr) {
        registered_ = true;
        window()->onOpeningStarted.Subscribe([this](Window&) { ShowBookmarkedMovies(); });
    }
    if (!BackKeyPressedWhileOpen(*this)) return;
    if (auto* home = scene().FindObjectOfType<HomePage>()) home->window()->Open();
}

void BookmarkedMoviesPage::ShowBookmarkedMovies() {
    const Bookmarks* store = BookmarkStore(scene());
    const ContentService* catalogue = LoadedCatalogue(scene());
    std::vector<MovieTileState> movies;
    if (store != nullptr && catalogue != nullptr && !store->Get().empty()) {
        const auto& ids = store->Get();
        for (const auto& movie : catalogue->Movies()) {
            if (movie.id && std::find(ids.begin(), ids.end(), *movie.id) != ids.end()) {
                movies.push_back(*MovieTileState::From(&movie));
            }
        }
    }
    ModifyState([&](BookmarkedMoviesPageModel& model) { model.movies = std::move(movies); });
}

void BookmarkedMoviesPage::Render() {
    empty->SetActive(state().movies.empty());
    ShowIn(*container, template_, state().movies);
}

}  // namespace Flickvane::App
