/*
 * Runs a title search over the loaded catalogue and shows the matches as clickable tiles with
 * picture, title and year. A finished edit of the query field starts RunSearch, which turns the
 * engine's outcome into a series of states, and Render redraws the widgets from the current state
 * alone. Clicks travel the other way: a tile emits an event with itself as data, and the page's
 * listener raises it again as OnResultClick.
 */
#include "app/screens/SearchPage.h"

#include "app/screens/PageSupport.h"
#include "platform/engine/Log.h"

using namespace Platform;

namespace Flickvane::App {

SearchResultMovieTile& SearchResultMovieTile::Create(Scene& scene, GameObject* parent) {
    GameObject& object = Declare(scene.CreateObject("SearchResult", parent), LayoutRole::PosterTile);
    auto& picture = scene.CreateObject("Picture", &object).AddComponent<Picture>();
    auto& title = scene.CreateObject("Title", &object).AddComponent<TextLabel>();
    auto& year = scene.CreateObject("Year", &object).AddComponent<TextLabel>();
    auto& tile = object.AddComponent<SearchResultMovieTile>(&picture, &title, &year);
    object.AddComponent<Button>().onClick.Subscribe([&tile] { tile.OnClick(); });
    return tile;
}

void SearchResultMovieTile::OnClick() { EmitEvent(ClickEventId, this); }

void SearchResultMovieTile::Render() {
    gameObject().name = state().title;
    picture->SetPath(state().pictureUrl);
    title->text = state().title;
    year->text = std::to_string(state().year);
}

SearchPage& SearchPage::Create(Scene& scene, GameObject* parent) {
    GameObject& object = PageObject(scene, "TitleSearch", parent);
    Widgets w;
    w.inputField = &scene.CreateObject("Query", &object).AddComponent<InputField>();
    w.resultCountText = &scene.CreateObject("ResultCount", &object).AddComponent<TextLabel>();
    w.loader = &scene.CreateObject("Loader", &object);
    w.suggestions = &scene.CreateObject("Suggestions", &object);
    w.emptyNotice = &scene.CreateObject("NothingFound", &object);
    w.container = &Declare(scene.CreateObject("Results", &object), LayoutRole::Grid);
    // The template tile sits under a holder of its own, apart from the results grid, whose models
    // Render replaces as a whole.
    w.resultTemplate = &SearchResultMovieTile::Create(scene, &TemplateHolder(scene, object));
    return object.AddComponent<SearchPage>(w);
}

void SearchPage::Awake() {
    widgets.inputField->onEndEdit.Subscribe([this](const std::string& text) { RunSearch(text); });
    eventListener().Subscribe([this](const UIEvent& event) {
        if (event.ID != SearchResultMovieTile::ClickEventId) return false;
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, and it
        // matches the exact type only, so OnClick must keep sending a non-const
        // SearchResultMovieTile pointer.
        if (auto* const* tile = std::any_cast<SearchResultMovieTile*>(&event.data)) OnResultClick.Raise(**tile);
        return true;
    });
    Render();  // a screen that has not searched yet shows the suggestions, not the empty notice
}

void SearchPage::RunSearch(const std::string& query) {
    const ContentService* catalogue = LoadedCatalogue(scene());
    if (catalogue == nullptr) return;
    LegacySearchOutcome outcome = RunLegacySearch(query, *catalogue);
    if (!outcome.searched) return;
    // Drops the previous results and shows the loader before the outcome is handled; the leading
    // {} initialises the StateRecord base.
    SetState(SearchPageModel{{}, true, outcome.queryInput, {}});
    if (outcome.failed) {
        SetState(SearchPageModel{{}, false, outcome.queryInput, {}});
        Log::Info(std::string(LegacySearchErrorLine));
        return;
    }
    if (outcome.resultModels.empty()) {
        // A search without results ends the searching state, so that the empty notice shows.
        ModifyState([](SearchPageModel& model) { model.isSearching = false; });
        return;
    }
    // Three matches give three states, holding 1, 2 and 3 models; the first of them already ends
    // the searching state.
    for (auto& result : outcome.resultModels) {
        ModifyState([&](SearchPageModel& model) {
            model.isSearching = false;
            model.resultModels.push_back(result);
        });
    }
}

// The default state has an empty query, so Render empties the field and brings the suggestions
// back.
void SearchPage::Clear() { SetState(SearchPageModel{}); }

void SearchPage::Render() {
    const SearchPageModel& model = state();
    widgets.inputField->text = RemoveSecretKeyword(model.queryInput);
    widgets.loader->SetActive(model.isSearching);
    // Suggestions and empty notice exclude each other through queryInput, and neither shows while
    // searching. A query "zzz" without matches ends with isSearching false and no models, so only
    // the notice shows.
    widgets.suggestions->SetActive(!model.isSearching && model.queryInput.empty());
    widgets.emptyNotice->SetActive(!model.queryInput.empty() && model.resultModels.empty() && !model.isSearching);
    widgets.resultCountText->text = LegacyResultCountText(model.ResultCount());
    auto& results = ListView<SearchResultMovieTileModel>::For(*widgets.container);
    results.SetTemplate(widgets.resultTemplate);
    results.ReplaceAll(model.resultModels);
}

}  // namespace Flickvane::App
