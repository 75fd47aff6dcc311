/*
 * Builds the grid of genre tiles and the page listing the movies of one genre. The genre tiles
 * enter the state once, at creation, while the movie list is replaced on each call of
 * ShowMoviesByGenre. Both Render methods hand their state to ShowIn. Back leads from the movies to
 * the genres and from the genres to the home screen.
 */
#include "app/screens/GenresPage.h"

#include <algorithm>

#include "app/screens/HomePage.h"
#include "app/screens/PageSupport.h"
#include "platform/text/CaseMapping.h"

using namespace Platform;

namespace Flickvane::App {

GenresPage& GenresPage::Create(Scene& scene, GameObject* parent, const std::vector<std::string>& genres) {
    GameObject& object = PageObject(scene, "Genres", parent);
    GameObject& grid = Declare(scene.CreateObject("Grid", &object), LayoutRole::Grid);
    const GenreTile& tileTemplate = GenreTile::Create(scene, &TemplateHolder(scene, object));
    auto& page = object.AddComponent<GenresPage>(&grid, &tileTemplate);
    GenresPageModel model;
    for (const auto& genre : genres) {
        GenreTileModel tile;
        tile.text = genre;
        model.genreIconModels.push_back(tile);
    }
    page.SetState(model);
    return page;
}

void GenresPage::Update() {
    if (!BackKeyPressedWhileOpen(*this)) return;
    if (auto* home = scene().FindObjectOfType<HomePage>()) home->window()->Open();
}

void GenresPage::Render() { ShowIn(*container, template_, state().genreIconModels); }

GenreMoviesPage& GenreMoviesPage::Create(Scene& scene, GameObject* parent) {
    // The flow titles the window after the genre; the page shows that title.
    GameObject& object = Declare(PageObject(scene, "GenreMovies", parent), LayoutRole::TitledPage);
    GameObject& grid = Declare(scene.CreateObject("Grid", &object), LayoutRole::Grid);
    ListView<MovieTileState>::For(grid).LimitViews(GridTilesAtFirst);
    const MovieTile& tileTemplate = MovieTile::Create(scene, &TemplateHolder(scene, object));
    return object.AddComponent<GenreMoviesPage>(&grid, &tileTemplate);
}

void GenreMoviesPage::ShowMoviesByGenre(const std::string& genre) {
    // Cleared before the catalogue check, so the previous genre's tiles do not stay under the new
    // title when no catalogue is loaded.
    ModifyState([](GenreMoviesPageModel& model) { model.movies.clear(); });
    const ContentService* catalogue = LoadedCatalogue(scene());
    if (catalogue == nullptr) return;
    // Only the requested name is lower-cased. "Drama" becomes "drama" and matches a movie listing
    // "drama", but not one listing "Drama".
    const std::string wanted = ToLower(genre);
    std::vector<MovieTileState> results;
    for (const auto& movie : catalogue->Movies()) {
        // An item without a payload uses the shared empty list. Both branches yield references to
        // lists that outlive the loop pass, so nothing is copied.
        const auto& genres = movie.data ? ListOf(movie.data->genres) : ListOf<std::string>(std::nullopt);
        // The search stops at the first match, so a movie that names the genre twice still gets
        // one tile.
        if (std::find(genres.begin(), genres.end(), wanted) != genres.end()) {
            results.push_back(*MovieTileState::From(&movie));
        }
    }
    ModifyState([&](GenreMoviesPageModel& model) { model.movies = std::move(results); });
}

void GenreMoviesPage::Update() {
    if (!BackKeyPressedWhileOpen(*this)) return;
    if (auto* genres = scene().FindObjectOfType<GenresPage>()) genres->window()->Open();
}

void GenreMoviesPage::Render() { ShowIn(*container, template_, state().movies); }

}  // namespace Flickvane::App
