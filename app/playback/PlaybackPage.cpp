// The playback screen's scene, its life as a window, starting movies and trailers, the caption pipeline and
// leaving playback. The controls are in PlayerControls.cpp, the ads in AdSchedule.cpp.
#include "app/playback/PlaybackPage.h"

#include <fmt/format.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <filesystem>
#include <stdexcept>

#include "app/flow/AppState.h"
#include "app/playback/WebvttSubripConverter.h"
#include "app/screens/HomePage.h"
#include "app/screens/PageSupport.h"
#include "app/screens/Tiles.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/media/HeadlessVideoPlayer.h"
#include "platform/net/WebRequest.h"
#include "platform/services/Analytics.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/ThreadPool.h"
#include "settings/Settings.h"

using namespace Platform;
using Flickvane::CMS::Entity;
using Flickvane::CMS::Movie;

namespace Flickvane::App {

namespace {

constexpr const char* SubtitleButtonClicked = "subtitle-button-clicked";
constexpr const char* DisableCode = "X";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

// ---- The caption menu entry ----

SubtitleButton& SubtitleButton::Create(Scene& scene, GameObject* parent) {
    GameObject& object = scene.CreateObject("SubtitleButton", parent);
    auto& label = scene.CreateObject("Text", &object).AddComponent<TextLabel>();
    auto& entry = object.AddComponent<SubtitleButton>(&label);
    object.AddComponent<Button>().onClick.Subscribe([&entry] { entry.OnClick(); });
    return entry;
}

void SubtitleButton::OnClick() {
    EmitEvent(SubtitleButtonClicked, std::vector<std::string>{state().ID.value_or(""), state().Label});
}

void SubtitleButton::Render() {
    text->text = state().Label;
    gameObject().name = state().Label;  // each entry its own name, as tiles are named after their text
}

// ---- The scene ----

PlaybackPage::PlaybackPage(const Widgets& w)
    : _mediaPlayer(w.mediaPlayer),
      _overlayManager(w.overlayManager),
      _thumbnailMediaPlayer(w.thumbnailMediaPlayer),
      _timelineTip(w.timelineTip),
      _timelineTipText(w.timelineTipText),
      _sliderTime(w.sliderTime),
      _videoTouch(w.videoTouch),
      _controlsGroup(w.controlsGroup),
      _liveItem(w.liveItem),
      _textMediaName(w.textMediaName),
      _textTimeDuration(w.textTimeDuration),
      _sliderVolume(w.sliderVolume),
      _buttonPlayPause(w.buttonPlayPause),
      _buttonVolume(w.buttonVolume),
      _buttonSubtitles(w.buttonSubtitles),
      _buttonOptions(w.buttonOptions),
      _buttonTimeBack(w.buttonTimeBack),
      _buttonTimeForward(w.buttonTimeForward),
      _imageAudioSpectrum(w.imageAudioSpectrum),
      _optionsMenuRoot(w.optionsMenuRoot),
      _segmentsSeek(w.segmentsSeek),
      _segmentsBuffered(w.segmentsBuffered),
      _segmentsProgress(w.segmentsProgress),
      titleText(w.titleText),
      subtitleButton2(w.subtitleButton2),
      subtitleButtonText(w.subtitleButtonText),
      subtitleButtonListParent(w.subtitleButtonListParent),
      subtitleButtonTemplate(w.subtitleButtonTemplate),
      subtitleButtonContainer(w.subtitleButtonContainer),
      adWindow(w.adWindow) {}

PlaybackPage& PlaybackPage::Create(Scene& scene, GameObject* parent, VideoPlayer* player,
                                   VideoPlayer* thumbnailPlayer) {
    GameObject& object = PageObject(scene, "Playback", parent);
    auto child = [&scene](const char* name, GameObject& under) -> GameObject& {
        return scene.CreateObject(name, &under);
    };
    // Screen pixels of a landscape 1920 x 1080 screen, origin at the bottom left.
    auto place = [](GameObject& target, float x, float y, float width, float height) -> RectTransform& {
        auto& rect = target.AddComponent<RectTransform>();
        rect.position = {x, y};
        rect.size = {width, height};
        return rect;
    };
    auto label = [&](const char* name, GameObject& under) -> TextLabel* {
        return &child(name, under).AddComponent<TextLabel>();
    };
    // Icon buttons share one material until the screen gives each its own copy.
    const auto iconMaterial = std::make_shared<Material>("IconMorph");
    auto iconButton = [&](const char* name, GameObject& under) -> Button* {
        GameObject& button = child(name, under);
        button.AddComponent<MaterialImage>().material = iconMaterial;
        return &button.AddComponent<Button>();
    };

    Widgets w;
    w.mediaPlayer = player != nullptr ? player : &child("MediaPlayer", object).AddComponent<HeadlessVideoPlayer>();
    w.thumbnailMediaPlayer = thumbnailPlayer != nullptr
                                 ? thumbnailPlayer
                                 : &child("ThumbnailMediaPlayer", object).AddComponent<HeadlessVideoPlayer>();
    place(object, 960, 540, 1920, 1080);

    GameObject& video = child("VideoTouch", object);
    place(video, 960, 540, 1920, 1080);
    w.videoTouch = &video.AddComponent<PointerEventTrigger>();
    w.overlayManager = &child("Overlay", object).AddComponent<OverlayManager>();
    w.titleText = label("Title", object);

    GameObject& controls = child("Controls", object);
    place(controls, 960, 150, 1920, 300);
    w.controlsGroup = &controls.AddComponent<CanvasGroup>();
    w.buttonPlayPause = iconButton("PlayPause", controls);
    w.buttonTimeBack = &child("TimeBack", controls).AddComponent<Button>();
    w.buttonTimeForward = &child("TimeForward", controls).AddComponent<Button>();
    w.buttonVolume = iconButton("Volume", controls);
    w.buttonOptions = iconButton("Options", controls);

    GameObject& timeSlider = child("TimeSlider", controls);
    place(timeSlider, 960, 260, 1600, 40);
    w.sliderTime = &timeSlider.AddComponent<Slider>();
    timeSlider.AddComponent<PointerEventTrigger>();
    place(child("Handle", child("Handle Slide Area", timeSlider)), 160, 260, 30, 30);
    w.segmentsSeek = &child("SegmentsSeek", timeSlider).AddComponent<SegmentsBar>();
    w.segmentsBuffered = &child("SegmentsBuffered", timeSlider).AddComponent<SegmentsBar>();
    w.segmentsProgress = &child("SegmentsProgress", timeSlider).AddComponent<SegmentsBar>();

    GameObject& tip = child("TimelineTip", controls);
    w.timelineTip = &place(tip, 960, 320, 160, 60);
    w.timelineTipText = label("Text", tip);

    GameObject& volumeSlider = child("VolumeSlider", controls);
    w.sliderVolume = &volumeSlider.AddComponent<Slider>();
    volumeSlider.AddComponent<PointerEventTrigger>();

    w.textTimeDuration = label("TimeDuration", controls);
    w.textMediaName = label("MediaName", controls);
    w.liveItem = &child("Live", controls);
    GameObject& spectrum = child("AudioSpectrum", controls);
    w.imageAudioSpectrum = &spectrum.AddComponent<MaterialImage>();
    w.imageAudioSpectrum->material = std::make_shared<Material>("AudioSpectrum");
    w.optionsMenuRoot = &child("OptionsMenu", controls);

    GameObject& captions = child("Captions", object);
    captions.AddComponent<Button>();
    w.subtitleButton2 = &captions;
    w.subtitleButtonText = label("Text", captions);
    w.subtitleButtonText->text = "CC";
    w.subtitleButtonListParent = &child("CaptionMenu", object);
    w.subtitleButtonContainer = &child("Entries", *w.subtitleButtonListParent);
    w.subtitleButtonTemplate = &SubtitleButton::Create(scene, &TemplateHolder(scene, object));

    GameObject& ad = child("AdWindow", object);
    w.adWindow = &ad.AddComponent<Window>();
    w.adWindow->title = "Ad";
    w.adWindow->isPage = false;  // over the movie, which stays open beneath it

    GameObject& exitControl = child("Exit", object);
    auto& page = object.AddComponent<PlaybackPage>(w);
    exitControl.AddComponent<Button>().onClick.Subscribe([&page] { page.ExitPlayback(); });
    return page;
}

// ---- Life as a window ----

void PlaybackPage::Awake() {
    // A new screen starts without remembered input; the tracker is class-wide.
    UserInteraction::Reset();
    SubtitleList();
    if (Window* own = window()) {
        own->onOpeningFinished.Subscribe([](Window&) {
            Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
            Screen::SetFullScreen(true);
        });
        own->onClosingStarted.Subscribe([this](Window&) {
            StopVideo();
            Screen::SetOrientation(ScreenOrientation::Portrait);
            Screen::SetFullScreen(false);
            AbandonAdSequence();
        });
    }
    eventListener().Subscribe([this](const UIEvent& event) {
        if (event.ID != SubtitleButtonClicked) return false;
        const auto* data = std::any_cast<std::vector<std::string>>(&event.data);
        if (data != nullptr && data->size() >= 2) SetSubtitles((*data)[0], (*data)[1]);
        return true;
    });
}

void PlaybackPage::Start() {
    if (_mediaPlayer != nullptr) _audioVolume = _mediaPlayer->Volume();

    AdsService::Initialize(Settings::AdsGameId(), false, this);
    if (subtitleButton2 != nullptr) {
        if (auto* button = subtitleButton2->GetComponent<Button>()) {
            button->onClick.Subscribe([this] { OnNewSubtitleButtonClicked(); });
        }
    }

    SetupPlayPauseButton();
    SetupTimeBackForwardButtons();
    SetupVolumeButton();
    SetupOptionsButton();
    SetupAudioSpectrum();
    CreateTimelineDragEvents();
    CreateVideoTouchEvents();
    CreateVolumeSliderEvents();
    UpdateVolumeSlider();
    BuildOptionsMenu();
}

void PlaybackPage::OnDestroy() { AdsService::Forget(this); }

ListView<SubtitleButtonState>& PlaybackPage::SubtitleList() {
    if (subtitleButtonList == nullptr) {
        // A screen without a caption menu keeps its entries on its own object, never shown.
        GameObject& container = subtitleButtonContainer != nullptr ? *subtitleButtonContainer : gameObject();
        subtitleButtonList = &ListView<SubtitleButtonState>::For(container);
        subtitleButtonList->SetTemplate(subtitleButtonTemplate);
    }
    return *subtitleButtonList;
}

void PlaybackPage::HideCaptionControls() {
    if (subtitleButton2 != nullptr) subtitleButton2->SetActive(false);
    if (subtitleButtonListParent != nullptr) subtitleButtonListParent->SetActive(false);
}

// ---- Starting movies and trailers ----

std::optional<Entity<Movie>> PlaybackPage::FindMovie(const std::string& id) const {
    if (const ContentService* catalogue = LoadedCatalogue()) {
        for (const auto& movie : catalogue->Movies()) {
            if (movie.id == id) return movie;
        }
    }
    Log::Info("No published movie has the id " + id);
    return std::nullopt;
}

const Movie* PlaybackPage::CurrentMovieData() const {
    return currentMovie && currentMovie->data ? &*currentMovie->data : nullptr;
}

void PlaybackPage::StartVideo(const std::string& url) {
    if (_mediaPlayer != nullptr) _mediaPlayer->Open(url, true);
}

void PlaybackPage::StopVideo() {
    if (_mediaPlayer != nullptr) _mediaPlayer->Stop();
}

void PlaybackPage::PlayMovie(const std::string& id) {
    const std::uint64_t generation = ++playGeneration_;
    StartCoroutine([this, id, generation] { return PlayMovieRoutine(id, generation); });
}

Task<> PlaybackPage::PlayMovieRoutine(std::string id, std::uint64_t generation) {
    Analytics::NewDesignEvent("start_video:movie:" + id);
    HideCaptionControls();
    currentMovie = FindMovie(id);
    const Movie* movie = CurrentMovieData();
    if (titleText != nullptr) titleText->text = movie != nullptr ? TextOf(movie->title) : "";

    adCount = 0;
    timeSinceLastAd = 0;
    checkedFirstAd = false;
    isPlayingMovie = true;
    movieID = id;

    if (!currentMovie) {
        StopVideo();  // nothing of an earlier movie may go on under this one's name
        co_return;
    }
    StartVideo(movie != nullptr ? TextOf(movie->movieUrl) : "");
    SubtitleList().Clear();
    if (subtitleButtonTemplate == nullptr) co_return;  // a screen without a caption menu has nothing to fill

    if (!IsSafeFileName(id)) {
        Log::Error("Captions are not offered: the movie id is not a safe file name.");
        co_return;
    }
    const Entity<Movie> probed = *currentMovie;
    int found = 0;
    for (std::size_t i = 0; i < langCodes.size(); ++i) {
        const bool exists = co_await IsURLOK(CaptionFileUrl(probed, langCodes[i]));
        // Another movie or trailer started meanwhile: the menu is its own now.
        if (generation != playGeneration_) co_return;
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
    SetSubtitles(DisableCode, "Disable");
}

void PlaybackPage::PlayPreview(const std::string& id) {
    ++playGeneration_;  // probes of an earlier movie must not fill the menu any more
    Analytics::NewDesignEvent("start_video:preview:" + id);
    const auto movie = FindMovie(id);
    const Movie* data = movie && movie->data ? &*movie->data : nullptr;
    if (titleText != nullptr) titleText->text = data != nullptr ? TextOf(data->title) + " (Trailer)" : "";
    isPlayingMovie = false;
    movieID = id;
    timeSinceLastAd = 0;
    checkedFirstAd = false;
    HideCaptionControls();
    if (!movie) {
        StopVideo();
        return;
    }
    StartVideo(data != nullptr ? TextOf(data->trailerUrl) : "");
}

// ---- Captions ----

std::string PlaybackPage::CaptionFileUrl(const Entity<Movie>& movie, const std::string& code) {
    std::string folder = movie.data ? TextOf(movie.data->movieUrl) : "";
    ReplaceAll(folder, "playlist.m3u8", "captions");
    return folder + "/" + code + ".vtt";
}

bool PlaybackPage::IsSafeFileName(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (const char c : id) {
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-';
        if (!safe) return false;
    }
    return true;
}

void PlaybackPage::OnNewSubtitleButtonClicked() {
    if (subtitleButtonListParent != nullptr) subtitleButtonListParent->SetActive(!subtitleButtonListParent->activeSelf());
}

void PlaybackPage::SetSubtitles(const std::string& code, const std::string& label) {
    StartCoroutine([this, code, label] { return SetSubtitlesRoutine(code, label); });
}

Task<> PlaybackPage::SetSubtitlesRoutine(std::string code, std::string label) {
    if (!currentMovie) co_return;
    if (subtitleButtonListParent != nullptr) subtitleButtonListParent->SetActive(false);
    if (code == DisableCode) {
        DisableSubtitles();
        if (subtitleButtonText != nullptr) subtitleButtonText->text = "CC";
        co_return;
    }

    const std::string id = currentMovie->id.value_or("");
    if (!IsSafeFileName(id)) {
        Log::Error("Captions are not loaded: the movie id is not a safe file name.");
        co_return;
    }
    const std::uint64_t generation = playGeneration_;
    std::exception_ptr failure;
    try {
        const std::filesystem::path folder = std::filesystem::path(Application::persistentDataPath()) / "temp";
        const std::string url = CaptionFileUrl(*currentMovie, code);
        std::filesystem::create_directories(folder);
        const FileDownloader::CompletionResult result =
            co_await downloader.Download(url, (folder / (id + ".vtt")).string());
        if (result == FileDownloader::CompletionResult::Cancelled) co_return;
        // The captions of a movie that is no longer playing stay on disk but out of the player.
        if (generation != playGeneration_) co_return;
        VttSrtConverter::Core::WebvttSubripConverter::ConvertToSubrip(folder / (id + ".vtt"), folder);
        const std::string subrip = std::filesystem::absolute(folder / (id + ".srt")).string();
        if (!EnableSubtitles(subrip)) throw std::runtime_error("The player could not load the subtitles " + subrip);
        if (subtitleButtonText != nullptr) subtitleButtonText->text = "CC: " + label;
    } catch (const OperationCanceledException&) {
        throw;  // the screen is gone
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) Log::Error("Error download subtitle VTT. " + Log::Describe(failure));
}

namespace {

// A blocking request on a pool thread whose outcome the frame loop picks up. Only this shared record crosses
// between the threads, so a pool thread that finishes after the frame loop has gone touches nothing else.
template <class T>
struct PooledRequest {
    std::atomic<bool> done{false};
    T value{};
    std::exception_ptr failure;
};

template <class T, class Work>
Task<T> RunOnPool(Work work) {
    auto request = std::make_shared<PooledRequest<T>>();
    ThreadPool::Shared().Post([request, work = std::move(work)]() mutable {
        try {
            request->value = work();
        } catch (...) {
            request->failure = std::current_exception();
        }
        request->done.store(true, std::memory_order_release);
    });
    const std::function<bool()> finished = [request] { return request->done.load(std::memory_order_acquire); };
    co_await WaitUntilAwaiter(&finished);
    if (request->failure) std::rethrow_exception(request->failure);
    co_return request->value;
}

// Probes give up on a host that does not answer within this time; the file then counts as missing.
constexpr std::chrono::seconds ProbeTimeLimit{10};

}  // namespace

Task<bool> PlaybackPage::IsURLOK(std::string url) {
    return RunOnPool<bool>([url = std::move(url)] {
        try {
            WebRequest request(url);
            request.timeout = ProbeTimeLimit;
            WebResponse response = request.GetResponse();
            const bool ok = response.Status() == 200;
            response.Close();  // the body is not needed
            return ok;
        } catch (...) {
            return false;  // no answer, or an error status: no file
        }
    });
}

Task<std::int64_t> PlaybackPage::GetFileSize(std::string url) {
    return RunOnPool<std::int64_t>([url = std::move(url)] {
        WebRequest request(url);
        request.method = "HEAD";
        WebResponse response = request.GetResponse();
        const auto header = response.Header("Content-Length");
        std::int64_t size = 0;
        const char* end = header ? header->data() + header->size() : nullptr;
        const auto parsed = header ? std::from_chars(header->data(), end, size) : std::from_chars_result{};
        if (!header || header->empty() || parsed.ec != std::errc() || parsed.ptr != end) {
            throw std::runtime_error("The answer has no usable Content-Length.");
        }
        return size;
    });
}

// ---- Leaving ----

void PlaybackPage::ExitPlayback() {
    // Read before the window closes, because closing stops the player.
    const double current = _mediaPlayer != nullptr ? _mediaPlayer->CurrentTime() : 0;
    const double duration = _mediaPlayer != nullptr ? _mediaPlayer->Duration() : 0;

    if (Window* own = window()) own->Close();
    if (AppState::DefaultWindow != nullptr) AppState::DefaultWindow->Open();
    if (auto* home = scene().FindObjectOfType<HomePage>()) AppState::DefaultWindow = home->window();

    const std::string kind = isPlayingMovie ? "movie" : "preview";
    const double seconds = std::isfinite(current) ? std::trunc(current) : 0;
    // A zero, unknown or endless duration has no share watched.
    const double percent =
        std::isfinite(duration) && duration != 0 && std::isfinite(current) ? std::trunc(current * 100 / duration) : 0;
    Analytics::NewDesignEvent("stop_video:" + kind + ":abs" + movieID, seconds);
    Analytics::NewDesignEvent("stop_video:" + kind + ":norm" + movieID, percent);
}

}  // namespace Flickvane::App
