// The small views the browsing screens are built from: the movie tile, the titled row of movie tiles and the
// genre tile, the mapping from a catalogue movie to a tile, and the class-wide tile click events.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/records/RecordValues.h"
#include "app/records/Records.h"
#include "platform/tasks/Event.h"
#include "platform/ui/LayoutRole.h"
#include "platform/ui/Picture.h"
#include "platform/ui/View.h"
#include "platform/ui/Widgets.h"

namespace Flickvane::App {

struct MovieTileState : Platform::StateRecord {
    std::string text;
    std::string pictureUrl;

    // The tile of `movie`, or nothing for no movie. Every screen shows movies through this mapping.
    static std::optional<MovieTileState> From(const CMS::Entity<CMS::Movie>* movie);
};

struct MovieTileListState : Platform::StateRecord {
    std::string title;
    std::vector<MovieTileState> movieTileStates;
};

struct GenreTileModel : Platform::StateRecord {
    std::string text;
    std::shared_ptr<Platform::Sprite> sprite;
};

class MovieTile : public Platform::ViewOf<MovieTile, MovieTileState> {
public:
    MovieTile(Platform::TextLabel* text, Platform::Image* image, Platform::Picture* picture)
        : text(text), image(image), picture(picture) {}
    // A tile object with its label, image and picture under `parent`.
    static MovieTile& Create(Platform::Scene& scene, Platform::GameObject* parent);

    Platform::TextLabel* text;
    Platform::Image* image;
    Platform::Picture* picture;

    // Heard by one subscriber for every tile of every screen.
    static inline Platform::Event<MovieTile&> Clicked;
    void OnClick();
    void ResetView() override;

protected:
    void Render() override;
};

class MovieTileList : public Platform::ViewOf<MovieTileList, MovieTileListState> {
public:
    MovieTileList(Platform::TextLabel* title, Platform::GameObject* container, const MovieTile* tileTemplate)
        : title(title), container(container), template_(tileTemplate) {}
    static MovieTileList& Create(Platform::Scene& scene, Platform::GameObject* parent);

    Platform::TextLabel* title;
    Platform::GameObject* container;
    const MovieTile* template_;  // "template" is a C++ keyword

protected:
    void Render() override;
};

class GenreTile : public Platform::ViewOf<GenreTile, GenreTileModel> {
public:
    GenreTile(Platform::TextLabel* text, Platform::Image* image) : text(text), image(image) {}
    static GenreTile& Create(Platform::Scene& scene, Platform::GameObject* parent);

    Platform::TextLabel* text;
    Platform::Image* image;

    // Raised with the genre text as stored.
    static inline Platform::Event<const std::string&> Clicked;
    void OnClick();

protected:
    void Render() override;
};

// A row or grid makes tiles for this many movies at first; the window asks for more as it scrolls.
inline constexpr std::size_t RowTilesAtFirst = 12;
inline constexpr std::size_t GridTilesAtFirst = 60;
// The home screen makes this many rows at first, and more as its end comes near.
inline constexpr std::size_t RowsAtFirst = 6;

// The browsing screens' back-key test: the back key went down this frame while `view`'s window is open.
bool BackKeyPressedWhileOpen(const Platform::ViewBehaviour& view);

using CMS::ListOf;
using CMS::TextOf;

}  // namespace Flickvane::App
