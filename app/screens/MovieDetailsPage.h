// The screen of one movie: its texts, picture, bookmark toggle, play and trailer buttons and up to six
// related movies, with a history that the back key walks through.
#pragma once

#include <random>
#include <string>
#include <vector>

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

    explicit MovieDetailsPage(const Widgets& widgets);
    static MovieDetailsPage& Create(Platform::Scene& scene, Platform::GameObject* parent,
                                    Platform::NotificationPopup* popup);

    Platform::Event<> OnPlayMovie;
    Platform::Event<> OnPlayPreview;
    std::vector<MovieDetailsPageModel> history;

    Platform::NotificationPopup* popup;
    Platform::Toggle* toggle;
    Platform::ScrollRect* scrollRect;
    Platform::GameObject* previewButton;
    Platform::TextLabel *title, *year, *description, *director, *cast, *genres;
    Platform::Picture* picture;
    Platform::GameObject* moreLikeThisLabel;
    Platform::GameObject* moreLikeThisContainer;
    const MovieTile* moreLikeThisTemplate;
    Platform::ListView<MovieTileState>* moreLikeThisList = nullptr;
    Platform::TextLabel *triviaHeading, *trivia;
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
};

}  // namespace Flickvane::App
