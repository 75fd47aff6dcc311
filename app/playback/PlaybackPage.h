// The playback screen: a movie or its trailer in the video player with the player controls and their overlay,
// the movie's caption languages, interstitial ads during movies, and the viewing events.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/FileDownloader.h"
#include "app/catalogue/Records.h"
#include "platform/engine/Input.h"
#include "platform/media/PlayerWidgets.h"
#include "platform/media/VideoPlayer.h"
#include "platform/services/AdsService.h"
#include "platform/tasks/Event.h"
#include "platform/tasks/Task.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewBehaviour.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/Window.h"

namespace Flickvane::App {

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

    // Emits "subtitle-button-clicked" upwards with the data {ID, Label}.
    void OnClick();

protected:
    void Render() override;
};

// Whether the user touched the screen or used the mouse in this frame, and for how long nobody has.
class UserInteraction {
public:
    static inline float InactiveTime = 0;

    // Checked at most once per frame for new input; later calls in the same frame repeat a true answer.
    static bool IsUserInputThisFrame();
    // Forgets the input seen so far (a new screen, or a new host).
    static void Reset();

private:
    static inline Platform::Vector3 _previousMousePos{};
    static inline std::int64_t _lastInputFrame = -1;
};

// The start and length of what the time slider spans.
struct TimelineRange {
    double startTime = 0;
    double duration = 0;
};

class PlaybackPage : public Platform::ViewBehaviour,
                     public Platform::AdsInitializationListener,
                     public Platform::AdsLoadListener,
                     public Platform::AdsShowListener {
public:
    // What the scene wires into the screen. The player, the video touch area and the controls group are
    // required by the controls; every other widget may be missing.
    struct Widgets {
        Platform::VideoPlayer* mediaPlayer = nullptr;
        Platform::OverlayManager* overlayManager = nullptr;
        Platform::VideoPlayer* thumbnailMediaPlayer = nullptr;
        Platform::RectTransform* timelineTip = nullptr;
        Platform::TextLabel* timelineTipText = nullptr;
        Platform::Slider* sliderTime = nullptr;
        Platform::PointerEventTrigger* videoTouch = nullptr;
        Platform::CanvasGroup* controlsGroup = nullptr;
        Platform::GameObject* liveItem = nullptr;
        Platform::TextLabel* textMediaName = nullptr;
        Platform::TextLabel* textTimeDuration = nullptr;
        Platform::Slider* sliderVolume = nullptr;
        Platform::Button* buttonPlayPause = nullptr;
        Platform::Button* buttonVolume = nullptr;
        Platform::Button* buttonSubtitles = nullptr;
        Platform::Button* buttonOptions = nullptr;
        Platform::Button* buttonTimeBack = nullptr;
        Platform::Button* buttonTimeForward = nullptr;
        Platform::MaterialImage* imageAudioSpectrum = nullptr;
        Platform::GameObject* optionsMenuRoot = nullptr;
        Platform::SegmentsBar* segmentsSeek = nullptr;
        Platform::SegmentsBar* segmentsBuffered = nullptr;
        Platform::SegmentsBar* segmentsProgress = nullptr;

        Platform::TextLabel* titleText = nullptr;
        Platform::GameObject* subtitleButton2 = nullptr;
        Platform::TextLabel* subtitleButtonText = nullptr;
        Platform::GameObject* subtitleButtonListParent = nullptr;
        const SubtitleButton* subtitleButtonTemplate = nullptr;
        Platform::GameObject* subtitleButtonContainer = nullptr;

        Platform::Window* adWindow = nullptr;
    };

    // A screen without widgets: it keeps its analytics, caption and ad bookkeeping but has nothing to show.
    PlaybackPage() = default;
    explicit PlaybackPage(const Widgets& widgets);
    // The screen's window object with its player, controls, caption menu and ad window under `parent`. Without
    // a player given, the screen gets a headless one (and a headless preview player).
    static PlaybackPage& Create(Platform::Scene& scene, Platform::GameObject* parent,
                                Platform::VideoPlayer* player = nullptr,
                                Platform::VideoPlayer* thumbnailPlayer = nullptr);

    // --- Controls: settings (the values of a new screen) ---
    float _keyVolumeDelta = 0.05f;
    float _jumpDeltaTime = 10;
    bool _showOptions = true;
    bool _autoHide = true;
    float _userInactiveDuration = 1.5f;
    bool _useAudioFading = true;

    static constexpr float AudioFadeDuration = 0.25f;
    static constexpr int KeyVolumeUp = Platform::KeyCode::UpArrow;
    static constexpr int KeyVolumeDown = Platform::KeyCode::DownArrow;
    static constexpr int KeyTogglePlayPause = Platform::KeyCode::Space;
    static constexpr int KeyToggleMute = Platform::KeyCode::M;
    static constexpr int KeyJumpForward = Platform::KeyCode::RightArrow;
    static constexpr int KeyJumpBack = Platform::KeyCode::LeftArrow;

    // --- Controls: widgets and components ---
    Platform::VideoPlayer* _mediaPlayer = nullptr;
    Platform::OverlayManager* _overlayManager = nullptr;
    Platform::VideoPlayer* _thumbnailMediaPlayer = nullptr;
    Platform::RectTransform* _timelineTip = nullptr;
    Platform::TextLabel* _timelineTipText = nullptr;
    Platform::Slider* _sliderTime = nullptr;
    Platform::PointerEventTrigger* _videoTouch = nullptr;
    Platform::CanvasGroup* _controlsGroup = nullptr;
    Platform::GameObject* _liveItem = nullptr;
    Platform::TextLabel* _textMediaName = nullptr;
    Platform::TextLabel* _textTimeDuration = nullptr;
    Platform::Slider* _sliderVolume = nullptr;
    Platform::Button* _buttonPlayPause = nullptr;
    Platform::Button* _buttonVolume = nullptr;
    Platform::Button* _buttonSubtitles = nullptr;
    Platform::Button* _buttonOptions = nullptr;
    Platform::Button* _buttonTimeBack = nullptr;
    Platform::Button* _buttonTimeForward = nullptr;
    Platform::MaterialImage* _imageAudioSpectrum = nullptr;
    Platform::GameObject* _optionsMenuRoot = nullptr;
    Platform::SegmentsBar* _segmentsSeek = nullptr;
    Platform::SegmentsBar* _segmentsBuffered = nullptr;
    Platform::SegmentsBar* _segmentsProgress = nullptr;

    // --- Controls: run-time state ---
    bool _wasPlayingBeforeTimelineDrag = false;
    bool _isHoveringOverTimeline = false;
    float _controlsFade = 1;
    std::shared_ptr<Platform::Material> _playPauseMaterial, _volumeMaterial, _subtitlesMaterial, _optionsMaterial,
        _audioSpectrumMaterial;
    std::array<float, 128> _spectrumSamples{};
    std::array<float, 128> _spectrumSamplesSmooth{};
    float _maxValue = 1;
    float _audioVolume = 1;
    float _audioFade = 0;
    bool _isAudioFadingUpToPlay = true;
    float _audioFadeTime = 0;
    bool subtitlesEnabled = false;
    std::string subtitlePath;

    // --- Playback and captions ---
    Platform::TextLabel* titleText = nullptr;
    std::optional<CMS::Entity<CMS::Movie>> currentMovie;
    std::string movieID;
    bool isPlayingMovie = false;
    std::vector<std::string> langCodes{"EN", "SP", "PT"};
    std::vector<std::string> languages{"English", "Spanish", "Portuguese"};
    Platform::GameObject* subtitleButton2 = nullptr;
    Platform::TextLabel* subtitleButtonText = nullptr;
    Platform::GameObject* subtitleButtonListParent = nullptr;
    const SubtitleButton* subtitleButtonTemplate = nullptr;
    Platform::GameObject* subtitleButtonContainer = nullptr;
    Platform::ListView<SubtitleButtonState>* subtitleButtonList = nullptr;
    FileDownloader downloader;
    Platform::Event<> OnDisableSubtitles;

    // --- Interstitial ads ---
    Platform::Window* adWindow = nullptr;
    int adFrequency = 900;
    int firstAdTime = 10;
    bool showFirstAd = false;
    int adCount = 0;
    bool checkedFirstAd = false;
    double timeSinceLastAd = 0;
    bool interstitialReady = false;
    static constexpr const char* InterstitialPlacement = "interstitial";

    // --- What the navigation flow and the scene call ---
    // Starts the movie with catalogue id `id`: events, title, ad schedule, stream, then the caption probes,
    // which run on after this returns.
    void PlayMovie(const std::string& id);
    // Starts the trailer of movie `id`; a trailer has no captions and no ads.
    void PlayPreview(const std::string& id);
    // Switches captions to language `code` shown as `label`, or off for "X"; a language is downloaded,
    // converted and loaded after this returns.
    void SetSubtitles(const std::string& code, const std::string& label);
    void OnNewSubtitleButtonClicked();
    // The exit control: back to the return window, with the stop events.
    void ExitPlayback();
    void StartVideo(const std::string& url);
    void StopVideo();
    Platform::VideoPlayer* MediaPlayer() const { return _mediaPlayer; }

    // True exactly when a GET of `url` answers 200; any failure gives false. The request runs on a pool thread;
    // the task completes on the frame loop.
    static Platform::Task<bool> IsURLOK(std::string url);
    // The "Content-Length" of `url`; failures propagate. Completes on the frame loop.
    static Platform::Task<std::int64_t> GetFileSize(std::string url);

    // The caption file of language `code` next to `movie`'s stream.
    static std::string CaptionFileUrl(const CMS::Entity<CMS::Movie>& movie, const std::string& code);
    // Whether a movie id may name files: 1 to 128 of [A-Za-z0-9_-].
    static bool IsSafeFileName(const std::string& id);
    // "mm:ss" below an hour, else "h:mm:ss".
    static std::string TimeString(double seconds);

    // --- Controls: operations ---
    void SetupPlayPauseButton();
    void SetupTimeBackForwardButtons();
    void SetupVolumeButton();
    void SetupOptionsButton();
    void SetupSubtitlesButton();
    void SetupAudioSpectrum();
    void CreateTimelineDragEvents();
    void CreateVideoTouchEvents();
    void CreateVolumeSliderEvents();
    static std::shared_ptr<Platform::Material> DuplicateMaterialOnImage(Platform::MaterialImage* image);

    void TogglePlayPause();
    void SeekRelative(float deltaTime);
    void ChangeAudioVolume(float delta);
    void ToggleMute();
    void MuteAudio(bool mute);
    void Play();
    void Pause(bool skipFeedback = false);
    // False when the player could not load the file.
    bool EnableSubtitles(const std::string& path);
    void DisableSubtitles();
    void ToggleSubtitles();
    void ToggleOptionsMenu();
    void BuildOptionsMenu();
    void UpdateVolumeSlider();
    TimelineRange GetTimelineRange() const;

    void OnPlayPauseButtonPressed() { TogglePlayPause(); }
    void OnVolumeButtonPressed() { ToggleMute(); }
    void OnSubtitlesButtonPressed() { ToggleSubtitles(); }
    void OnOptionsButtonPressed() { ToggleOptionsMenu(); }
    void OnPlayTimeBackButtonPressed() { SeekRelative(-_jumpDeltaTime); }
    void OnPlayTimeForwardButtonPressed() { SeekRelative(_jumpDeltaTime); }
    void OnTimeSliderBeginDrag();
    void OnTimeSliderDrag();
    void OnTimeSliderEndDrag();
    void OnTimelineBeginHover(const Platform::PointerEventData& eventData);
    void OnTimelineEndHover();
    void OnVideoPointerUp();
    void OnVolumeSliderDrag();

    // --- Ads service callbacks ---
    void OnAdsInitialized() override;
    void OnAdsInitializationFailed(Platform::AdsInitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdLoadFailed(const std::string& placementId, Platform::AdsLoadError error,
                        const std::string& message) override;
    void OnAdShowFailed(const std::string& placementId, Platform::AdsShowError error,
                        const std::string& message) override;
    void OnAdShowStarted(const std::string& placementId) override;
    void OnAdShowClicked(const std::string& placementId) override;
    void OnAdShowCompleted(const std::string& placementId, Platform::AdsShowCompletionState state) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    Platform::ListView<SubtitleButtonState>& SubtitleList();
    void HideCaptionControls();
    void Feedback(Platform::OverlayManager::Feedback feedback);
    const CMS::Movie* CurrentMovieData() const;
    // The window to open when the user leaves playback (kept by the app's services in the scene).
    Platform::Window* ReturnWindow() const;
    std::optional<CMS::Entity<CMS::Movie>> FindMovie(const std::string& id) const;

    Platform::Task<> PlayMovieRoutine(std::string id, std::uint64_t generation);
    Platform::Task<> SetSubtitlesRoutine(std::string code, std::string label);

    void UpdateAdSchedule();
    void UpdateControlsVisibility();
    bool CanHideControls() const;
    void UpdateAudioFading();
    void UpdateAudioSpectrum();
    void UpdateTimeline();
    float TimelinePointerFraction() const;
    void DrawStatePanel();

    Platform::Task<> ShowAdSequence(std::uint64_t sequence);
    Platform::Task<> AfterAd(std::uint64_t sequence);
    Platform::Task<> RecoverFromFailedShow(std::uint64_t sequence);
    Platform::Task<> CloseAdWindow(std::uint64_t sequence);
    void AbandonAdSequence();

    // Counts the starts of movies and trailers: late results of an earlier one are dropped.
    std::uint64_t playGeneration_ = 0;
    // Counts the caption choices: a download for an earlier choice never loads.
    std::uint64_t captionChoice_ = 0;
    bool captionDownloadRunning_ = false;
    // Counts the ad sequences and their abandonments: a step of a sequence that is no longer current stops.
    std::uint64_t adSequence_ = 0;
    std::uint64_t shownSequence_ = 0;
};

}  // namespace Flickvane::App
