// The screen of one movie: its texts, picture, bookmark toggle, play and trailer buttons and up to six
// related movies, with a history that the back key walks through.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "app/catalogue/ContentService.h"
#include "app/screens/Tiles.h"
#include "platform/tasks/Event.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Popups.h"

namespace Flickvane::App {

struct MovieDetailsPageModel : Platform::StateRecord {};

class MovieDetailsPage : public Platform::View<MovieDetailsPageModel> {
public:
    struct Widgets {
        Platform::NotificationPopup* popup = nullptr;
        Platform::Toggle* toggle = nullptr;
        Platform::ScrollRect* scrollRect = nullptr;
        Platform::GameObject* previewButton = nullptr;
        Platform::TextLabel *title = nullptr, *year = nullptr, *description = nullptr, *director = nullptr,
                            *cast = nullptr, *genres = nullptr;
        Platform::Picture* picture = nullptr;
        Platform::GameObject* moreLikeThisLabel = nullptr;
        Platform::GameObject* moreLikeThisContainer = nullptr;
        const MovieTile* moreLikeThisTemplate = nullptr;
        Platform::TextLabel *triviaHeading = nullptr, *trivia = nullptr;
    };

    explicit MovieDetailsPage(const Widgets& widgets) : widgets(widgets) {}
    static MovieDetailsPage& Create(Platform::Scene& scene, Platform::GameObject* parent,
                                    Platform::NotificationPopup* popup);

    Platform::Event<> OnPlayMovie;
    Platform::Event<> OnPlayPreview;
    std::vector<MovieDetailsPageModel> history;

    const Widgets widgets;
    Platform::ListView<MovieTileState>* moreLikeThisList = nullptr;
    bool ignoreToggle = false;

    // Draws the trivia entry; tests seed it.
    std::mt19937 random{std::random_device{}()};

    static constexpr std::size_t MaxRelatedMovies = 6;

    // Appends a copy of the current state to the history; returns its index.
    int RecordHistory();
    void PlayMovie();
    void PlayPreview();
    void ToggleBookmark(bool value);

protected:
    void Awake() override;
    void Update() override;
    void Render() override;

private:
    Platform::Task<> ShowBookmarkNotice(bool added);
    // Writes every field of the screen for `movie` (all empty for none), so nothing of an earlier movie stays.
    void Show(const CMS::Entity<CMS::Movie>* found, const ContentService* catalogue);
};

}  // namespace Flickvane::App
