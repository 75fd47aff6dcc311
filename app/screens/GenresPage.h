// The genres screen (a fixed grid of genre tiles) and the genre movies screen (the published movies of one
// genre).
#pragma once

#include <string>
#include <vector>

#include "app/screens/Tiles.h"

namespace Flickvane::App {

struct GenresPageModel : Platform::StateRecord {
    std::vector<GenreTileModel> genreIconModels;
};

class GenresPage : public Platform::View<GenresPageModel> {
public:
    GenresPage(Platform::GameObject* container, const GenreTile* tileTemplate)
        : container(container), template_(tileTemplate) {}
    // The screen with the given genres; each name is the lower-case genre string of the catalogue.
    static GenresPage& Create(Platform::Scene& scene, Platform::GameObject* parent,
                              const std::vector<std::string>& genres);

    Platform::GameObject* container;
    const GenreTile* template_;

protected:
    void Update() override;
    void Render() override;
};

struct GenreMoviesPageModel : Platform::StateRecord {
    std::vector<MovieTileState> movies;
};

class GenreMoviesPage : public Platform::View<GenreMoviesPageModel> {
public:
    GenreMoviesPage(Platform::GameObject* container, const MovieTile* tileTemplate)
        : container(container), template_(tileTemplate) {}
    static GenreMoviesPage& Create(Platform::Scene& scene, Platform::GameObject* parent);

    Platform::GameObject* container;
    const MovieTile* template_;

    // Shows every published movie whose genres hold `genre` lower-cased, in catalogue order.
    void ShowMoviesByGenre(const std::string& genre);

protected:
    void Update() override;
    void Render() override;
};

// The tiles of `states` in the list view of `container`, replacing what it showed.
template <class TState>
void ShowIn(Platform::GameObject& container, const Platform::View<TState>* itemTemplate,
            const std::vector<TState>& states) {
    auto& list = Platform::ListView<TState>::For(container);
    list.SetTemplate(itemTemplate);
    list.ReplaceAll(states);
}

}  // namespace Flickvane::App
