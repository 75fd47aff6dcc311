// The simpler, title-only search screen with its own result tile. The app navigates to the other search
// screen; nothing listens to this one's result event.
#pragma once

#include <string>
#include <vector>

#include "app/screens/SearchEngine.h"
#include "app/screens/Tiles.h"

namespace Flickvane::App {

class SearchResultMovieTile : public Platform::ViewOf<SearchResultMovieTile, SearchResultMovieTileModel> {
public:
    SearchResultMovieTile(Platform::Picture* picture, Platform::TextLabel* title, Platform::TextLabel* year)
        : picture(picture), title(title), year(year) {}
    static SearchResultMovieTile& Create(Platform::Scene& scene, Platform::GameObject* parent);

    Platform::Picture* picture;
    Platform::TextLabel* title;
    Platform::TextLabel* year;

    static constexpr const char* ClickEventId = "search-result-tile-click";
    // Emits the click upwards; the search screen turns it into its result event.
    void OnClick();

protected:
    void Render() override;
};

struct SearchPageModel : Platform::StateRecord {
    bool isSearching = false;
    std::string queryInput;
    std::vector<SearchResultMovieTileModel> resultModels;
    int ResultCount() const { return static_cast<int>(resultModels.size()); }
};

class SearchPage : public Platform::View<SearchPageModel> {
public:
    struct Widgets {
        Platform::InputField* inputField = nullptr;
        Platform::TextLabel* resultCountText = nullptr;
        Platform::GameObject *loader = nullptr, *suggestions = nullptr, *emptyNotice = nullptr, *container = nullptr;
        const SearchResultMovieTile* resultTemplate = nullptr;
    };

    explicit SearchPage(const Widgets& widgets) : widgets(widgets) {}
    static SearchPage& Create(Platform::Scene& scene, Platform::GameObject* parent);

    Platform::Event<SearchResultMovieTile&> OnResultClick;
    const Widgets widgets;

    void RunSearch(const std::string& query);
    void Clear();

protected:
    void Awake() override;
    void Render() override;
};

}  // namespace Flickvane::App
