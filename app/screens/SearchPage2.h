// The search screen: people whose name is the query, movies found by title and by theme, and other matching
// people, all searched on the device in the loaded catalogue.
#pragma once

#include <optional>

#include "app/screens/SearchEngine.h"
#include "app/screens/Tiles.h"

namespace Flickvane::App {

class SearchPage2 : public Platform::View<SearchPage2State> {
public:
    struct Widgets {
        Platform::InputField* inputField = nullptr;
        Platform::GameObject *suggestions = nullptr, *emptyNotice = nullptr;
        Platform::TextLabel* resultCountText = nullptr;
        Platform::GameObject *mainResultsGO = nullptr, *mainResultsContainer = nullptr;
        const MovieTile* mainResultsTemplate = nullptr;
        const MovieTileList* personResultTemplate = nullptr;
        Platform::GameObject *exactPersonResultsGO = nullptr, *exactPersonResultsContainer = nullptr;
        Platform::GameObject *personResultsGO = nullptr, *personResultsContainer = nullptr;
    };

    explicit SearchPage2(const Widgets& widgets) : widgets(widgets) {}
    static SearchPage2& Create(Platform::Scene& scene, Platform::GameObject* parent);

    const Widgets widgets;
    Platform::ListView<MovieTileState>* mainResultsList = nullptr;
    Platform::ListView<MovieTileListState>* exactPersonResultsList = nullptr;
    Platform::ListView<MovieTileListState>* personResultsList = nullptr;

    // Searches for the field's text; runs when editing of the field ends.
    void RunSearch();
    // With an empty field opens the home screen; otherwise empties the field and the results.
    void ClearSearch();

protected:
    void Awake() override;
    void Update() override;
    void Render() override;

private:
    void ClearResults();
    // Built on the first search; the catalogue does not change once loaded.
    std::optional<SearchIndex> index_;
};

}  // namespace Flickvane::App
