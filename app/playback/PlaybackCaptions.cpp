#include "app/playback/PlaybackCaptions.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "app/playback/PlaybackPage.h"
#include "app/playback/WebvttSubripConverter.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/tasks/FrameDispatcher.h"

using namespace Platform;
using Flickvane::CMS::Entity;
using Flickvane::CMS::Movie;

namespace Flickvane::App {

// ---- The caption menu entry ----

SubtitleButton& SubtitleButton::Create(Scene& scene, GameObject* parent) {
    GameObject& object = scene.CreateObject("SubtitleButton", parent);
    auto& label = scene.CreateObject("Text", &object).AddComponent<TextLabel>();
    auto& entry = object.AddComponent<SubtitleButton>(&label);
    object.AddComponent<Button>().onClick.Subscribe([&entry] { entry.OnClick(); });
    return entry;
}

void SubtitleButton::OnClick() {
    EmitEvent(ClickedEventId, std::vector<std::string>{state().ID.value_or(""), state().Label});
}

void SubtitleButton::Render() {
    text->text = state().Label;
    gameObject().name = state().Label;  // each entry its own name, as tiles are named after their text
}

// ---- The menu ----

void PlaybackCaptions::Start() {
    if (subtitleButton2 == nullptr) return;
    if (auto* button = subtitleButton2->GetComponent<Button>()) {
        button->onClick.Subscribe([this] { OnNewSubtitleButtonClicked(); });
    }
}

ListView<SubtitleButtonState>& PlaybackCaptions::SubtitleList() {
    if (subtitleButtonList == nullptr) {
        // A screen without a caption menu keeps its entries on its own object, never shown.
        GameObject& container = subtitleButtonContainer != nullptr ? *subtitleButtonContainer : page_.gameObject();
        subtitleButtonList = &ListView<SubtitleButtonState>::For(container);
        subtitleButtonList->SetTemplate(subtitleButtonTemplate);
    }
    return *subtitleButtonList;
}

void PlaybackCaptions::Hide() {
    if (subtitleButton2 != nullptr) subtitleButton2->SetActive(false);
    if (subtitleButtonListParent != nullptr) subtitleButtonListParent->SetActive(false);
}

void PlaybackCaptions::OnNewSubtitleButtonClicked() {
    if (subtitleButtonListParent != nullptr)
        subtitleButtonListParent->SetActive(!subtitleButtonListParent->activeSelf());
}

Task<> PlaybackCaptions::FillMenu(Entity<Movie> movie, std::uint64_t generation) {
    SubtitleList().Clear();
    if (subtitleButtonTemplate == nullptr) co_return;  // a screen without a caption menu has nothing to fill

    if (!PlaybackPage::IsSafeFileName(movie.id.value_or(""))) {
        Log::Error("Captions are not offered: the movie id is not a safe file name.");
        co_return;
    }
    int found = 0;
    for (std::size_t i = 0; i < langCodes.size(); ++i) {
        const bool exists = co_await PlaybackPage::IsURLOK(PlaybackPage::CaptionFileUrl(movie, langCodes[i]));
        // Another movie or trailer started meanwhile: the menu is its own now.
        if (generation != page_.PlayGeneration()) co_return;
        if (!exists) continue;
        SubtitleButtonState entry;
        entry.ID = langCodes[i];
        entry.Label = i < languages.size() ? languages[i] : langCodes[i];
        SubtitleList().Add(entry);
        ++found;
    }
    if (found == 0) co_return;
    if (subtitleButton2 != nullptr) subtitleButton2->SetActive(true);
    SubtitleButtonState off;
    off.ID = DisableCode;
    off.Label = "Disable";
    SubtitleList().Add(off);
    page_.SetSubtitles(DisableCode, "Disable");
}

// ---- Switching captions ----

Task<> PlaybackCaptions::SetSubtitles(std::string code, std::string label) {
    if (!page_.currentMovie) co_return;
    // The latest choice wins: a download of an earlier one is stopped, and never loads when it ends late.
    const std::uint64_t choice = ++choice_;
    if (downloadRunning_) downloader.Cancel(true);
    if (subtitleButtonListParent != nullptr) subtitleButtonListParent->SetActive(false);
    if (code == DisableCode) {
        page_.controls.DisableSubtitles();
        if (subtitleButtonText != nullptr) subtitleButtonText->text = "CC";
        co_return;
    }

    const Entity<Movie> movie = *page_.currentMovie;
    const std::string id = movie.id.value_or("");
    if (!PlaybackPage::IsSafeFileName(id)) {
        Log::Error("Captions are not loaded: the movie id is not a safe file name.");
        co_return;
    }
    const std::function<bool()> earlierStopped = [this] { return !downloadRunning_; };
    co_await WaitUntilAwaiter(&earlierStopped);
    if (choice != choice_) co_return;  // a later choice came while the earlier download stopped

    const std::uint64_t generation = page_.PlayGeneration();
    std::exception_ptr failure;
    try {
        const std::filesystem::path folder = std::filesystem::path(Application::persistentDataPath()) / "temp";
        const std::string url = PlaybackPage::CaptionFileUrl(movie, code);
        std::filesystem::create_directories(folder);
        downloadRunning_ = true;
        const FileDownloader::CompletionResult result =
            co_await downloader.Download(url, (folder / (id + ".vtt")).string());
        downloadRunning_ = false;
        if (result == FileDownloader::CompletionResult::Cancelled) co_return;
        // The captions of a movie that is no longer playing, or of a language no longer chosen, stay on disk
        // but out of the player.
        if (generation != page_.PlayGeneration() || choice != choice_) co_return;
        VttSrtConverter::Core::WebvttSubripConverter::ConvertToSubrip(folder / (id + ".vtt"), folder);
        const std::string subrip = std::filesystem::absolute(folder / (id + ".srt")).string();
        if (!page_.controls.EnableSubtitles(subrip)) {
            throw std::runtime_error("The player could not load the subtitles " + subrip);
        }
        if (subtitleButtonText != nullptr) subtitleButtonText->text = "CC: " + label;
    } catch (const OperationCanceledException&) {
        throw;  // the screen is gone
    } catch (...) {
        downloadRunning_ = false;
        failure = std::current_exception();
    }
    if (failure) Log::Error("Error download subtitle VTT. " + Log::Describe(failure));
}

}  // namespace Flickvane::App
