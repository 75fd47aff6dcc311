// The "My List" screen: the tiles of the bookmarked movies in catalogue order, or an empty-list notice.
#pragma once

#include <vector>

#include "app/screens/Tiles.h"

namespace Flickvane::App {

struct BookmarkedMoviesPageModel : Platform::StateRecord {
    std::vector<MovieTileState> movies;
};

class BookmarkedMoviesPage : public Platform::View<BookmarkedMoviesPageModel> {
public:
    BookmarkedMoviesPage(Platform::GameObject* empty, Platform::GameObject* container, const MovieTile* tileTemplate)
        : empty(empty), container(container), template_(tileTemplate) {}
    static BookmarkedMoviesPage& Create(Platform::Scene& scene, Platform::GameObject* parent);

    Platform::GameObject* empty;
    Platform::GameObject* container;
    const MovieTile* template_;

    // Rebuilds the list from the bookmark store and the loaded catalogue.
    void ShowBookmarkedMovies();

protected:
    void Update() override;
    void Render() override;

private:
    bool registered_ = false;
};

}  // namespace Flickvane::App
