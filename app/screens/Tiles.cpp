/*
 * Builds the tile objects of the browsing screens in code and fills them from their state records.
 * Each Create assembles the object and its child widgets first, then adds the view component that
 * keeps pointers to them. Render copies the state into those widgets; a tile list hands its movie
 * states on to a ListView, which works from a template tile under an inactive object. A click on a
 * tile goes from its Button to OnClick and from there to the class-wide Clicked event.
 */
#include "app/screens/Tiles.h"

#include "platform/engine/Input.h"
#include "platform/text/CaseMapping.h"

using namespace Platform;

namespace Flickvane::App {

// A movie without data still gives a tile: it carries the ID, with empty text and picture URL.
std::optional<MovieTileState> MovieTileState::From(const CMS::Entity<CMS::Movie>* movie) {
    if (movie == nullptr) return std::nullopt;
    MovieTileState state;
    state.ID = movie->id;
    if (movie->data) {
        state.text = TextOf(movie->data->title);
        state.pictureUrl = TextOf(movie->data->thumbUrl);
    }
    return state;
}

namespace {
// An object named `name` with a behaviour of type T built from `args`, under `parent`.
template <class T, class... Args>
T& Child(Scene& scene, GameObject& parent, const char* name, Args&&... args) {
    return scene.CreateObject(name, &parent).AddComponent<T>(std::forward<Args>(args)...);
}
}  // namespace

MovieTile& MovieTile::Create(Scene& scene, GameObject* parent) {
    GameObject& object = Declare(scene.CreateObject("MovieTile", parent), LayoutRole::PosterTile);
    auto& label = Child<TextLabel>(scene, object, "Text");
    auto& image = Child<Image>(scene, object, "Image");
    auto& picture = image.gameObject().AddComponent<Picture>();
    // A tile's poster is held only while the tile is near the screen, so that the picture cache's limit holds.
    picture.loadsWhenShown = true;
    auto& tile = object.AddComponent<MovieTile>(&label, &image, &picture);
    object.AddComponent<Button>().onClick.Subscribe([&tile] { tile.OnClick(); });
    return tile;
}

void MovieTile::OnClick() {
    if (!Clicked.Empty()) Clicked.Raise(*this);
}

// Render leaves the image alone when the new state has no picture URL, so without this a view used
// again would keep the poster of its former movie.
void MovieTile::ResetView() { image->sprite.reset(); }

void MovieTile::Render() {
    gameObject().name = state().text;
    text->text = state().text;
    if (!state().pictureUrl.empty()) {
        picture->SetPath(state().pictureUrl);
        picture->Refresh();
    }
}

MovieTileList& MovieTileList::Create(Scene& scene, GameObject* parent) {
    GameObject& object = Declare(scene.CreateObject("MovieTileList", parent), LayoutRole::Section);
    auto& label = Child<TextLabel>(scene, object, "Title");
    Declare(label.gameObject(), LayoutRole::Heading);
    GameObject& container = Declare(scene.CreateObject("Tiles", &object), LayoutRole::Row);
    ListView<MovieTileState>::For(container).LimitViews(RowTilesAtFirst);
    // The tile to copy from sits under an inactive object, so it is not itself shown in the row.
    GameObject& templates = scene.CreateObject("Template", &object);
    templates.SetActive(false);
    const MovieTile& tileTemplate = MovieTile::Create(scene, &templates);
    return object.AddComponent<MovieTileList>(&label, &container, &tileTemplate);
}

void MovieTileList::Render() {
    gameObject().name = state().title;
    title->text = state().title;
    auto& tiles = ListView<MovieTileState>::For(*container);
    tiles.SetTemplate(template_);
    // Emptied before adding, so that a second Render replaces the tiles instead of appending to
    // them.
    tiles.Clear();
    tiles.AddMany(state().movieTileStates);
}

GenreTile& GenreTile::Create(Scene& scene, GameObject* parent) {
    GameObject& object = Declare(scene.CreateObject("GenreTile", parent), LayoutRole::CardTile);
    auto& label = Child<TextLabel>(scene, object, "Text");
    auto& image = Child<Image>(scene, object, "Image");
    auto& tile = object.AddComponent<GenreTile>(&label, &image);
    object.AddComponent<Button>().onClick.Subscribe([&tile] { tile.OnClick(); });
    return tile;
}

void GenreTile::OnClick() {
    if (!Clicked.Empty()) Clicked.Raise(state().text);
}

void GenreTile::Render() {
    gameObject().name = state().text;
    // Only the label is upper-cased: a genre stored as "Drama" shows as "DRAMA", while a click
    // still raises "Drama".
    text->text = ToUpper(state().text);
    image->sprite = state().sprite;
}

bool BackKeyPressedWhileOpen(const ViewBehaviour& view) {
    const Window* window = view.window();
    return Input::GetKeyDown(KeyCode::Escape) && window != nullptr && window->status() == WindowStatus::Opened;
}

}  // namespace Flickvane::App
