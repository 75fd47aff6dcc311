// The playback screen's captions: the menu of the languages found beside a movie's stream, and the chosen
// language downloaded, converted and loaded into the player. The screen owns one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/catalogue/FileDownloader.h"
#include "app/records/Records.h"
#include "platform/tasks/Task.h"
#include "platform/ui/View.h"
#include "platform/ui/Widgets.h"

namespace Flickvane::App {

class PlaybackPage;

// One entry of the caption menu: `ID` is a language code, or "X" for the entry that switches captions off.
struct SubtitleButtonState : Platform::StateRecord {
    std::string Label;
};

class SubtitleButton : public Platform::ViewOf<SubtitleButton, SubtitleButtonState> {
public:
    explicit SubtitleButton(Platform::TextLabel* text) : text(text) {}
    // An entry object with its button and label under `parent`.
    static SubtitleButton& Create(Platform::Scene& scene, Platform::GameObject* parent);

    Platform::TextLabel* text;

    static constexpr const char* ClickedEventId = "subtitle-button-clicked";
    // Emits ClickedEventId upwards with the data {ID, Label}.
    void OnClick();

protected:
    void Render() override;
};

// What the scene wires into the caption menu; any of it may be missing.
struct PlaybackCaptionsWidgets {
    Platform::GameObject* subtitleButton2 = nullptr;
    Platform::TextLabel* subtitleButtonText = nullptr;
    Platform::GameObject* subtitleButtonListParent = nullptr;
    const SubtitleButton* subtitleButtonTemplate = nullptr;
    Platform::GameObject* subtitleButtonContainer = nullptr;
};

// The widgets are the component's own members, under the names the scene knows them by.
class PlaybackCaptions : public PlaybackCaptionsWidgets {
public:
    using Widgets = PlaybackCaptionsWidgets;
    PlaybackCaptions(PlaybackPage& page, const Widgets& widgets) : Widgets(widgets), page_(page) {}
    PlaybackCaptions(const PlaybackCaptions&) = delete;
    PlaybackCaptions& operator=(const PlaybackCaptions&) = delete;

    static constexpr const char* DisableCode = "X";

    std::vector<std::string> langCodes{"EN", "SP", "PT"};
    std::vector<std::string> languages{"English", "Spanish", "Portuguese"};
    Platform::ListView<SubtitleButtonState>* subtitleButtonList = nullptr;
    FileDownloader downloader;

    // Subscribes the caption button; the screen calls it when it starts.
    void Start();
    // Hides the caption button and the menu.
    void Hide();
    // Empties the menu, then probes `movie`'s caption files in order and offers the ones found, then "Disable",
    // switching captions off. Stops when another movie or trailer starts meanwhile.
    Platform::Task<> FillMenu(CMS::Entity<CMS::Movie> movie, std::uint64_t generation);
    // Switches captions to language `code` shown as `label`, or off for "X". The latest choice wins.
    Platform::Task<> SetSubtitles(std::string code, std::string label);
    void OnNewSubtitleButtonClicked();
    Platform::ListView<SubtitleButtonState>& SubtitleList();

private:
    PlaybackPage& page_;
    // Counts the choices: a download for an earlier choice never loads.
    std::uint64_t choice_ = 0;
    bool downloadRunning_ = false;
};

}  // namespace Flickvane::App
