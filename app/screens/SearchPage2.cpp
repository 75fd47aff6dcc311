/*
 * Searches movies and people from one query field and shows the results in three sections: people
 * whose name equals the query, movies, and other people. RunSearch reads the field, asks the
 * engine with an index kept between searches and stores the result as the state; Render then
 * refills the lists. Render reads the field's current text as well as the state, so code that
 * changes both sets the field first.
 */
#include "app/screens/SearchPage2.h"

#include "app/screens/HomePage.h"
#include "app/screens/PageSupport.h"
#include "platform/services/Analytics.h"

using namespace Platform;

namespace Flickvane::App {

SearchPage2& SearchPage2::Create(Scene& scene, GameObject* parent) {
    GameObject& object = PageObject(scene, "Search", parent);
    Widgets w;
    w.inputField = &scene.CreateObject("Query", &object).AddComponent<InputField>();
    w.suggestions = &scene.CreateObject("Suggestions", &object);
    w.suggestions->AddComponent<TextLabel>().text = "Search by title, person, genre or theme.";
    w.emptyNotice = &scene.CreateObject("NothingFound", &object);
    w.emptyNotice->AddComponent<TextLabel>().text = "Nothing found.";
    w.resultCountText = &scene.CreateObject("ResultCount", &object).AddComponent<TextLabel>();
    w.exactPersonResultsGO = &scene.CreateObject("People", &object);
    w.exactPersonResultsContainer = &scene.CreateObject("Rows", w.exactPersonResultsGO);
    w.mainResultsGO = &scene.CreateObject("Movies", &object);
    w.mainResultsContainer = &Declare(scene.CreateObject("Grid", w.mainResultsGO), LayoutRole::Grid);
    ListView<MovieTileState>::For(*w.mainResultsContainer).LimitViews(GridTilesAtFirst);
    w.personResultsGO = &scene.CreateObject("MorePeople", &object);
    w.personResultsContainer = &scene.CreateObject("Rows", w.personResultsGO);
    GameObject& templates = TemplateHolder(scene, object);
    w.mainResultsTemplate = &MovieTile::Create(scene, &templates);
    w.personResultTemplate = &MovieTileList::Create(scene, &templates);
    // The page is added after the widgets it is given and before the Clear button, whose handler
    // keeps a reference to it.
    auto& page = object.AddComponent<SearchPage2>(w);
    Declare(scene.CreateObject("Clear", &object), LayoutRole::Flow, "Clear")
        .AddComponent<Button>()
        .onClick.Subscribe([&page] { page.ClearSearch(); });
    return page;
}

// The three list pointers must be set before the Render at the end, which calls Clear through
// them.
void SearchPage2::Awake() {
    exactPersonResultsList = &ListView<MovieTileListState>::For(*widgets.exactPersonResultsContainer);
    exactPersonResultsList->SetTemplate(widgets.personResultTemplate);
    mainResultsList = &ListView<MovieTileState>::For(*widgets.mainResultsContainer);
    mainResultsList->SetTemplate(widgets.mainResultsTemplate);
    personResultsList = &ListView<MovieTileListState>::For(*widgets.personResultsContainer);
    personResultsList->SetTemplate(widgets.personResultTemplate);
    // The handler ignores the text it is passed, since RunSearch reads the field itself.
    widgets.inputField->onEndEdit.Subscribe([this](const std::string&) { RunSearch(); });
    Render();  // a screen that has not searched yet shows the suggestions, not the empty notice
}

namespace {
// The scene's single home screen (the one the start-up behaviour holds).
HomePage* HomeScreen(const Scene& scene) { return scene.FindObjectOfType<HomePage>(); }

std::vector<MovieTileState> Tiles(const std::vector<const MovieEntity*>& movies) {
    std::vector<MovieTileState> tiles;
    tiles.reserve(movies.size());
    for (const MovieEntity* movie : movies) tiles.push_back(*MovieTileState::From(movie));
    return tiles;
}

// Makes the tile states of a person's movies at once, unlike the movie grid, which makes them on
// demand.
std::vector<MovieTileListState> Rows(const std::vector<const SearchPage2State::PersonResult*>& people) {
    std::vector<MovieTileListState> rows;
    for (const auto* person : people) {
        MovieTileListState row;
        row.title = std::string(PersonName(*person->first));
        row.movieTileStates = Tiles(person->second);
        rows.push_back(std::move(row));
    }
    return rows;
}
}  // namespace

void SearchPage2::Update() {
    if (!BackKeyPressedWhileOpen(*this)) return;
    if (HomePage* home = HomeScreen(scene())) home->window()->Open();
}

void SearchPage2::RunSearch() {
    const ContentService* catalogue = LoadedCatalogue(scene());
    if (catalogue == nullptr) {
        ModifyState([](SearchPage2State& s) { s.nameResults.clear(); });
        return;
    }
    // The title results are emptied with the new state below, in one render: a render of the old results
    // without them would make tiles only to drop them again.
    if (!index_) index_.emplace(*catalogue);
    // Qualified because the member RunSearch hides the engine's function of the same name.
    SearchOutcome outcome = Flickvane::App::RunSearch(widgets.inputField->text, *index_);
    // Sent before the check for an empty query, so that search is reported too, as the bare
    // prefix. A field text " Blue Moon" is reported as "search:query:blue moon".
    Analytics::NewDesignEvent(std::string(SearchQueryEventPrefix) + outcome.query);
    if (!outcome.searched) {
        // An empty query shows no results of the search before, beside the suggestions.
        ClearResults();
        return;
    }
    widgets.inputField->text = outcome.fieldText;
    SetState(std::move(outcome.state));
}

// Works in two stages: with text in the field it empties the field and the results, and with an
// empty field it opens the home screen. The text goes first because Render chooses between
// suggestions and empty notice by it.
void SearchPage2::ClearSearch() {
    if (widgets.inputField->text.empty()) {
        if (HomePage* home = HomeScreen(scene())) home->window()->Open();
        return;
    }
    widgets.inputField->text.clear();
    ClearResults();
}

void SearchPage2::ClearResults() {
    // Empties the three lists in one change of state. movieIds may stay, as counts over empty
    // lists are 0.
    ModifyState([](SearchPage2State& s) {
        s.nameResults.clear();
        s.themeResults.clear();
        s.personResults.clear();
    });
}

void SearchPage2::Render() {
    const std::string& text = widgets.inputField->text;
    // Counts distinct movies, not tiles. If the title finds A and B and the theme finds B, the
    // grid gets three tiles but counts 2; if a person's list also holds B, the total is 3.
    const int total = state().TotalResultCount();
    widgets.emptyNotice->SetActive(!text.empty() && total == 0);
    widgets.suggestions->SetActive(text.empty());
    exactPersonResultsList->Clear();
    mainResultsList->Clear();
    personResultsList->Clear();
    widgets.resultCountText->text.clear();
    if (total == 0) return;
    widgets.resultCountText->text = ResultCountText(total);

    // The rows point into the state's personResults, so they are used only within this render. For
    // the text "jane doe", a person named "Jane Doe" goes to exact and "Jane Doering" to others.
    const PersonRows people = SplitPersonResults(state(), text);
    exactPersonResultsList->AddMany(Rows(people.exact));
    widgets.exactPersonResultsGO->SetActive(!people.exact.empty());
    // Thousands of results: the tiles' states are made with the tiles, as the grid scrolls to them.
    const auto main = state().MainResults();
    // The callback captures its own copy of the pointer list, because it can be called after this
    // function has returned.
    mainResultsList->AddMany(main.size(), [main](std::size_t i) { return *MovieTileState::From(main[i]); });
    widgets.mainResultsGO->SetActive(!main.empty());
    personResultsList->AddMany(Rows(people.others));
    widgets.personResultsGO->SetActive(!people.others.empty());
}

}  // namespace Flickvane::App
