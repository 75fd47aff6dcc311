/*
 * Builds the movie screen's widgets and fills them from the movie whose id is in the page state.
 * Create hands the complete widget set to the page, and Awake connects the related list, the
 * toggle and the window events. Render looks the id up in the catalogue and passes the result to
 * Show, which writes the widgets. History is separate from this: code that sets a state must call
 * RecordHistory itself if the back key is to return to it.
 */
#include "app/screens/MovieDetailsPage.h"

#include <algorithm>

#include "app/screens/HomePage.h"
#include "app/screens/PageSupport.h"
#include "platform/engine/Log.h"
#include "platform/services/Analytics.h"
#include "platform/text/CaseMapping.h"

using namespace Platform;
using Flickvane::CMS::Entity;
using Flickvane::CMS::Movie;

namespace Flickvane::App {

MovieDetailsPage& MovieDetailsPage::Create(Scene& scene, GameObject* parent, NotificationPopup* popup) {
    GameObject& object = PageObject(scene, "MovieDetails", parent);
    Widgets w;
    w.popup = popup;
    w.scrollRect = &object.AddComponent<ScrollRect>();
    auto label = [&](const char* name, GameObject& under) -> TextLabel* {
        return &scene.CreateObject(name, &under).AddComponent<TextLabel>();
    };
    w.picture = &Declare(scene.CreateObject("Picture", &object), LayoutRole::HeroPicture).AddComponent<Picture>();
    w.title = label("Title", object);
    Declare(w.title->gameObject(), LayoutRole::Title);
    w.year = label("Year", object);
    w.genres = label("Genres", object);
    w.description = label("Description", object);
    w.director = label("Director", object);
    w.cast = label("Cast", object);
    w.toggle = &Declare(scene.CreateObject("MyList", &object), LayoutRole::Flow, "My List").AddComponent<Toggle>();
    GameObject& play = Declare(scene.CreateObject("Play", &object), LayoutRole::Flow, "Play");
    GameObject& preview = Declare(scene.CreateObject("Trailer", &object), LayoutRole::Flow, "Trailer");
    w.previewButton = &preview;
    w.triviaHeading = label("TriviaHeading", object);
    Declare(w.triviaHeading->gameObject(), LayoutRole::Heading);
    w.triviaHeading->text = "Trivia";
    w.trivia = label("Trivia", object);
    w.moreLikeThisLabel = &Declare(scene.CreateObject("MoreLikeThis", &object), LayoutRole::Section);
    w.moreLikeThisLabel->AddComponent<TextLabel>().text = "More like this";
    // A child of the section label, so hiding the label in Show hides the related tiles as well.
    w.moreLikeThisContainer = &Declare(scene.CreateObject("Related", w.moreLikeThisLabel), LayoutRole::Row);
    w.moreLikeThisTemplate = &MovieTile::Create(scene, &TemplateHolder(scene, object));
    // The page keeps a const copy of w, so every widget pointer has to be set before this call.
    // The buttons come after it because their handlers capture the page.
    auto& page = object.AddComponent<MovieDetailsPage>(w);
    play.AddComponent<Button>().onClick.Subscribe([&page] { page.PlayMovie(); });
    preview.AddComponent<Button>().onClick.Subscribe([&page] { page.PlayPreview(); });
    return page;
}

void MovieDetailsPage::Awake() {
    moreLikeThisList = &ListView<MovieTileState>::For(*widgets.moreLikeThisContainer);
    moreLikeThisList->SetTemplate(widgets.moreLikeThisTemplate);
    // Show also sets the toggle, to display the stored bookmark. The flag keeps that write from
    // being handled as a user's choice, which would change the store and start a notice.
    widgets.toggle->onValueChanged.Subscribe([this](bool value) {
        if (!ignoreToggle) ToggleBookmark(value);
    });
    // The next visit starts with an empty history, so the back key cannot lead to a movie from an
    // earlier visit.
    window()->onClosingStarted.Subscribe([this](Window&) { history.clear(); });
    window()->onOpeningStarted.Subscribe([this](Window&) { widgets.scrollRect->verticalNormalizedPosition = 1; });
}

int MovieDetailsPage::RecordHistory() {
    history.push_back(state());  // the record holds only values, so a copy is a deep copy
    return static_cast<int>(history.size()) - 1;
}

void MovieDetailsPage::PlayMovie() {
    if (!OnPlayMovie.Empty()) OnPlayMovie.Raise();
}

void MovieDetailsPage::PlayPreview() {
    if (!OnPlayPreview.Empty()) OnPlayPreview.Raise();
}

void MovieDetailsPage::ToggleBookmark(bool value) {
    const std::string id = state().ID.value_or("");
    if (Bookmarks* store = BookmarkStore(scene())) {
        if (value) {
            store->Add(id);
        } else {
            store->Remove(id);
        }
    }
    StartCoroutine([this, value] { return ShowBookmarkNotice(value); });
}

// The flag is passed by value, so the coroutine frame keeps its own copy after the lambda that
// started it has returned. Without a popup the task ends at once.
Task<> MovieDetailsPage::ShowBookmarkNotice(bool added) {
    if (widgets.popup == nullptr) co_return;
    co_await widgets.popup->Show(
        "My List", added ? "This movie has been added to My List." : "This movie has been removed from My List.", 2);
}

void MovieDetailsPage::Update() {
    if (!BackKeyPressedWhileOpen(*this)) return;
    // The last entry stands for the movie on show, so with one entry or none there is nothing to
    // step back to and the home window opens instead.
    if (history.size() <= 1) {
        if (auto* home = scene().FindObjectOfType<HomePage>()) home->window()->Open();
        return;
    }
    // With the history A, B, C the state becomes B and C is then dropped, leaving A, B. The index
    // counts from the history before it is shortened, so the state is set first.
    SetState(history[history.size() - 2]);
    history.pop_back();
}

namespace {

// The entries joined with ", ". An empty entry stays an empty entry, wherever it is.
std::string Joined(const std::vector<std::string>& entries) {
    // The entries "a", "" and "b" give "a, , b"; no entries give "".
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) joined += ", ";
        joined += entries[i];
    }
    return joined;
}

// The names of the persons with the given ids, joined with ", ". An id that names no person is left out; a
// person without a name gives an empty entry.
std::string Names(const std::vector<std::string>& ids, const ContentService& catalogue) {
    std::vector<std::string> names;
    for (const auto& id : ids) {
        const auto* person = catalogue.FindPerson(id);
        if (person == nullptr) continue;
        names.push_back(person->data ? TextOf(person->data->name) : "");
    }
    return Joined(names);
}

// One common id is enough. A movie without data or with an empty cast matches nothing.
bool SharesCast(const std::vector<std::string>& cast, const Entity<Movie>& other) {
    if (!other.data) return false;
    for (const auto& id : ListOf(other.data->cast)) {
        if (std::find(cast.begin(), cast.end(), id) != cast.end()) return true;
    }
    return false;
}

}  // namespace

void MovieDetailsPage::Render() {
    const std::string id = state().ID.value_or("");
    // Sent before the lookup, so a render with an unknown id or without a catalogue is reported
    // too.
    Analytics::NewDesignEvent("see_movie_details:" + id);
    const ContentService* catalogue = LoadedCatalogue(scene());
    const Entity<Movie>* found = nullptr;
    if (catalogue != nullptr) {
        found = catalogue->FindMovie(id);
        // An unknown movie shows nothing rather than the previous movie under this id.
        if (found == nullptr) Log::Error("No published movie has the id " + id);
    }
    // Called with null as well, since only a call to Show clears what the previous movie left in
    // the widgets.
    Show(found, catalogue);
}

void MovieDetailsPage::Show(const Entity<Movie>* found, const ContentService* catalogue) {
    // An empty movie stands in when there is none or its data is null, so every field below takes
    // the same path and ends up empty.
    static const Movie none;
    const Movie& movie = found != nullptr && found->data ? *found->data : none;
    const std::string id = found != nullptr ? found->id.value_or("") : "";

    ignoreToggle = true;
    const Bookmarks* store = BookmarkStore(scene());
    widgets.toggle->SetIsOn(found != nullptr && store != nullptr && store->Has(id));
    ignoreToggle = false;

    widgets.previewButton->SetActive(!TextOf(movie.trailerUrl).empty());
    widgets.title->text = TextOf(movie.title);
    // The year can be null at two levels, the field and its iv value; either gives an empty text
    // instead of a dereferenced null.
    widgets.year->text = movie.releaseYear && movie.releaseYear->iv ? std::to_string(*movie.releaseYear->iv) : "";
    widgets.description->text = TextOf(movie.synopsis);
    widgets.director->text = catalogue != nullptr ? Names(ListOf(movie.directors), *catalogue) : "";
    widgets.cast->text = catalogue != nullptr ? Names(ListOf(movie.cast), *catalogue) : "";

    std::vector<std::string> genreNames;
    for (const auto& genre : ListOf(movie.genres)) genreNames.push_back(UpperFirst(genre));
    widgets.genres->text = Joined(genreNames);

    const auto& entries = ListOf(movie.trivia);
    widgets.triviaHeading->gameObject().SetActive(!entries.empty());
    widgets.trivia->gameObject().SetActive(!entries.empty());
    widgets.trivia->text.clear();
    // The bounds are inclusive, so three entries draw an index from 0 to 2. With no entries,
    // size() - 1 would wrap around to a huge index, hence the check.
    if (!entries.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, entries.size() - 1);
        widgets.trivia->text = entries[pick(random)].element.value_or("");
    }

    widgets.picture->SetPath(TextOf(movie.previewImgUrl));

    std::vector<MovieTileState> related;
    const auto& castIds = ListOf(movie.cast);
    // Takes the first matches in catalogue order, up to the maximum. The movie itself is excluded
    // by address, not by id, which relies on FindMovie returning an element of the list that
    // Movies() gives.
    if (found != nullptr && catalogue != nullptr) {
        for (const auto& other : catalogue->Movies()) {
            if (related.size() == MaxRelatedMovies) break;
            if (&other != found && SharesCast(castIds, other)) related.push_back(*MovieTileState::From(&other));
        }
    }
    widgets.moreLikeThisLabel->SetActive(!related.empty());
    // Runs for an empty list too, so the tiles of the previous movie are dropped and not just
    // hidden.
    moreLikeThisList->ReplaceAll(related);
}

}  // namespace Flickvane::App
