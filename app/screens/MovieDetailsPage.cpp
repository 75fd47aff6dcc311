#include "app/screens/MovieDetailsPage.h"

#include <algorithm>

#include "app/screens/HomePage.h"
#include "app/screens/PageSupport.h"
#include "platform/services/Analytics.h"
#include "platform/text/CaseMapping.h"

using namespace Platform;
using Flickvane::CMS::Entity;
using Flickvane::CMS::Movie;

namespace Flickvane::App {

MovieDetailsPage::MovieDetailsPage(const Widgets& w)
    : popup(w.popup),
      toggle(w.toggle),
      scrollRect(w.scrollRect),
      previewButton(w.previewButton),
      title(w.title),
      year(w.year),
      description(w.description),
      director(w.director),
      cast(w.cast),
      genres(w.genres),
      picture(w.picture),
      moreLikeThisLabel(w.moreLikeThisLabel),
      moreLikeThisContainer(w.moreLikeThisContainer),
      moreLikeThisTemplate(w.moreLikeThisTemplate),
      triviaHeading(w.triviaHeading),
      trivia(w.trivia) {}

MovieDetailsPage& MovieDetailsPage::Create(Scene& scene, GameObject* parent, NotificationPopup* popup) {
    GameObject& object = PageObject(scene, "MovieDetails", parent);
    Widgets w;
    w.popup = popup;
    w.scrollRect = &object.AddComponent<ScrollRect>();
    auto label = [&](const char* name, GameObject& under) -> TextLabel* {
        return &scene.CreateObject(name, &under).AddComponent<TextLabel>();
    };
    w.picture = &scene.CreateObject("Picture", &object).AddComponent<Picture>();
    w.title = label("Title", object);
    w.year = label("Year", object);
    w.genres = label("Genres", object);
    w.description = label("Description", object);
    w.director = label("Director", object);
    w.cast = label("Cast", object);
    w.toggle = &scene.CreateObject("MyList", &object).AddComponent<Toggle>();
    GameObject& play = scene.CreateObject("Play", &object);
    GameObject& preview = scene.CreateObject("Trailer", &object);
    w.previewButton = &preview;
    w.triviaHeading = label("TriviaHeading", object);
    w.triviaHeading->text = "Trivia";
    w.trivia = label("Trivia", object);
    w.moreLikeThisLabel = &scene.CreateObject("MoreLikeThis", &object);
    w.moreLikeThisLabel->AddComponent<TextLabel>().text = "More like this";
    w.moreLikeThisContainer = &scene.CreateObject("Related", w.moreLikeThisLabel);
    w.moreLikeThisTemplate = &MovieTile::Create(scene, &TemplateHolder(scene, object));
    auto& page = object.AddComponent<MovieDetailsPage>(w);
    play.AddComponent<Button>().onClick.Subscribe([&page] { page.PlayMovie(); });
    preview.AddComponent<Button>().onClick.Subscribe([&page] { page.PlayPreview(); });
    return page;
}

void MovieDetailsPage::Awake() {
    moreLikeThisList = &ListView<MovieTileState>::For(*moreLikeThisContainer);
    moreLikeThisList->SetTemplate(moreLikeThisTemplate);
    toggle->onValueChanged.Subscribe([this](bool value) {
        if (!ignoreToggle) ToggleBookmark(value);
    });
    window()->onClosingStarted.Subscribe([this](Window&) { history.clear(); });
    window()->onOpeningStarted.Subscribe([this](Window&) { scrollRect->verticalNormalizedPosition = 1; });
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

Task<> MovieDetailsPage::ShowBookmarkNotice(bool added) {
    if (popup == nullptr) co_return;
    co_await popup->Show(
        "My List", added ? "This movie has been added to My List." : "This movie has been removed from My List.", 2);
}

void MovieDetailsPage::Update() {
    if (!BackKeyPressedWhileOpen(*this)) return;
    if (history.size() <= 1) {
        if (auto* home = scene().FindObjectOfType<HomePage>()) home->window()->Open();
        return;
    }
    SetState(history[history.size() - 2]);
    history.pop_back();
}

namespace {

// The names of the persons with the given ids, joined with ", ".
std::string Names(const std::vector<std::string>& ids, const ContentService& catalogue) {
    std::string joined;
    for (const auto& id : ids) {
        if (!joined.empty()) joined += ", ";
        for (const auto& person : catalogue.Persons) {
            if (person.id == id) {
                if (person.data) joined += TextOf(person.data->name);
                break;
            }
        }
    }
    return joined;
}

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
    Analytics::NewDesignEvent("see_movie_details:" + id);
    const ContentService* catalogue = LoadedCatalogue(scene());
    if (catalogue == nullptr) return;
    const auto& movies = catalogue->Movies();
    const auto found = std::find_if(movies.begin(), movies.end(), [&](const auto& m) { return m.id == id; });
    if (found == movies.end() || !found->data) return;  // an unknown movie leaves the screen as it was
    const Movie& movie = *found->data;

    ignoreToggle = true;
    const Bookmarks* store = BookmarkStore(scene());
    toggle->SetIsOn(store != nullptr && store->Has(id));
    ignoreToggle = false;

    previewButton->SetActive(!TextOf(movie.trailerUrl).empty());
    title->text = TextOf(movie.title);
    year->text = movie.releaseYear && movie.releaseYear->iv ? std::to_string(*movie.releaseYear->iv) : "";
    description->text = TextOf(movie.synopsis);
    if (movie.directors) director->text = Names(ListOf(movie.directors), *catalogue);
    if (movie.cast) cast->text = Names(ListOf(movie.cast), *catalogue);

    std::string genreLine;
    for (const auto& genre : ListOf(movie.genres)) {
        if (!genreLine.empty()) genreLine += ", ";
        genreLine += UpperFirst(genre);
    }
    genres->text = genreLine;

    const auto& entries = ListOf(movie.trivia);
    triviaHeading->gameObject().SetActive(!entries.empty());
    trivia->gameObject().SetActive(!entries.empty());
    if (!entries.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, entries.size() - 1);
        trivia->text = entries[pick(random)].element.value_or("");
    }

    picture->SetPath(TextOf(movie.previewImgUrl));

    std::vector<MovieTileState> related;
    const auto& castIds = ListOf(movie.cast);
    for (const auto& other : movies) {
        if (related.size() == MaxRelatedMovies) break;
        if (&other != &*found && SharesCast(castIds, other)) related.push_back(*MovieTileState::From(&other));
    }
    moreLikeThisLabel->SetActive(!related.empty());
    if (!related.empty()) moreLikeThisList->ReplaceAll(related);
}

}  // namespace Flickvane::App
