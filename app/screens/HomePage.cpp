/*
 * Fills the home screen once from the catalogue and then answers the back key. Update polls until
 * LoadedCatalogue gives a catalogue, and ShowHome turns its home lists into row states in the
 * model. Render passes these rows to the list view that Start prepares, so the model is the only
 * path from catalogue to screen.
 */
#include "app/screens/HomePage.h"

#include "app/screens/PageSupport.h"
#include "platform/engine/Application.h"
#include "platform/ui/Popups.h"

using namespace Platform;

namespace Flickvane::App {

HomePage& HomePage::Create(Scene& scene, GameObject* parent) {
    GameObject& object = PageObject(scene, "Home", parent);
    GameObject& rows = Declare(scene.CreateObject("Rows", &object), LayoutRole::Column);
    const MovieTileList& rowTemplate = MovieTileList::Create(scene, &TemplateHolder(scene, object));
    return object.AddComponent<HomePage>(&rows, &rowTemplate);
}

void HomePage::Start() {
    allLists = &ListView<MovieTileListState>::For(*container);
    allLists->SetTemplate(template_);
    allLists->LimitViews(RowsAtFirst);
}

void HomePage::Update() {
    // Filled once, in the first update after the catalogue has loaded.
    if (!shown_ && LoadedCatalogue(scene()) != nullptr) {
        shown_ = true;
        ShowHome();
    }
    if (BackKeyPressedWhileOpen(*this)) ShowQuitPopup();
}

// Checks the catalogue itself because it is public and may be called before loading; the model
// then stays as it was.
void HomePage::ShowHome() {
    const ContentService* catalogue = LoadedCatalogue(scene());
    if (catalogue == nullptr) return;
    ModifyState([&](HomePageModel& model) {
        // Without this, a second call would append the rows again.
        model.movieLists.clear();
        for (const auto& list : catalogue->HomeMovieLists) {
            MovieTileListState row;
            row.title = list.title.value_or("");
            // A list with null movies still gives a row with its title and no tiles.
            for (const auto& id : list.movies.value_or(std::vector<std::string>{})) {
                // An id that names no published movie has no tile; the rest of the row stays.
                if (const auto* movie = catalogue->FindMovie(id))
                    row.movieTileStates.push_back(*MovieTileState::From(movie));
            }
            model.movieLists.push_back(std::move(row));
        }
    });
}

void HomePage::ShowQuitPopup() {
    auto* popup = scene().FindObjectOfType<AskPopup>();
    if (popup == nullptr) return;
    // The answer arrives in a later step, so Update does not wait for it.
    StartCoroutine([popup]() -> Task<> {
        const bool yes = co_await popup->Show("Exit App?", "", "Yes", "No");
        if (yes) Application::Quit();
    });
}

void HomePage::Render() {
    if (allLists == nullptr) Start();  // a state set before the first frame renders all the same
    allLists->ReplaceAll(state().movieLists);
}

}  // namespace Flickvane::App
