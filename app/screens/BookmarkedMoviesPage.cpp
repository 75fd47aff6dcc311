/*
 * Builds the "My List" window and keeps its tiles in step with the bookmarks. Update waits for the
 * catalogue, then hooks the window's opening so that each later opening runs ShowBookmarkedMovies.
 * That method puts the new list into the state, from which Render fills the grid and switches the
 * empty notice. The Back key leads to the home screen.
 */
#include "app/screens/BookmarkedMoviesPage.h"

#include <algorithm>

#include "app/screens/GenresPage.h"
#include "app/screens/HomePage.h"
#include "app/screens/PageSupport.h"

using namespace Platform;

namespace Flickvane::App {

BookmarkedMoviesPage& BookmarkedMoviesPage::Create(Scene& scene, GameObject* parent) {
    GameObject& object = Declare(PageObject(scene, "MyList", parent), LayoutRole::TitledPage);
    object.GetComponent<Window>()->title = "My List";
    GameObject& empty = scene.CreateObject("Empty", &object);
    empty.AddComponent<TextLabel>().text = "Your list is empty.";
    GameObject& grid = Declare(scene.CreateObject("Grid", &object), LayoutRole::Grid);
    ListView<MovieTileState>::For(grid).LimitViews(GridTilesAtFirst);
    const MovieTile& tileTemplate = MovieTile::Create(scene, &TemplateHolder(scene, object));
    return object.AddComponent<BookmarkedMoviesPage>(&empty, &grid, &tileTemplate);
}

void BookmarkedMoviesPage::Update() {
    // Once the catalogue has loaded, every opening of the window rebuilds the list.
    if (!registered_ && LoadedCatalogue(scene()) != nullptr) {
        // Set once so that later frames do not subscribe again, which would rebuild the list
        // several times per opening.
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
        // Found by id, shown in catalogue order (the place in the movie list), each once.
        std::vector<const Flickvane::CMS::Entity<Flickvane::CMS::Movie>*> found;
        for (const auto& id : store->Get()) {
            if (const auto* movie = catalogue->FindMovie(id)) found.push_back(movie);
        }
        // Comparing addresses gives catalogue order provided the pointers lead into one contiguous
        // movie list. Sorting must come before unique, which drops only neighbouring duplicates:
        // movies 5, 2, 5 become 2, 5.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (const auto* movie : found) movies.push_back(*MovieTileState::From(movie));
    }
    // Also reached without a store or a catalogue, so an earlier list gives way to an empty one.
    ModifyState([&](BookmarkedMoviesPageModel& model) { model.movies = std::move(movies); });
}

void BookmarkedMoviesPage::Render() {
    empty->SetActive(state().movies.empty());
    ShowIn(*container, template_, state().movies);
}

}  // namespace Flickvane::App
