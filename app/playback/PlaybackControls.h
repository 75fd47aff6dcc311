// The playback screen's player controls: buttons, sliders, keys, the auto-hiding control layer, the audio fade
// and spectrum, the timeline with its segments and hover tip, and the state panel. The screen owns one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Input.h"
#include "platform/media/PlayerWidgets.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Widgets.h"

namespace Flickvane::App {

class PlaybackPage;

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

// What the scene wires into the controls. The player, the video touch area and the controls group are
// required; every other widget may be missing.
struct PlaybackControlsWidgets {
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
};

// The widgets are the component's own members, under the names the scene knows them by.
class PlaybackControls : public PlaybackControlsWidgets {
public:
    using Widgets = PlaybackControlsWidgets;
    PlaybackControls(PlaybackPage& page, const Widgets& widgets) : Widgets(widgets), page_(page) {}
    PlaybackControls(const PlaybackControls&) = delete;
    PlaybackControls& operator=(const PlaybackControls&) = delete;

    // --- Settings (the values of a new screen) ---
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

    // --- Run-time state ---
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

    // --- Operations ---
    // Subscribes the widgets and makes the private materials; the screen calls it when it starts.
    void Start();
    // The per-frame work while the screen's window is open.
    void Update();
    // Draws the state panel while the screen's window is open.
    void OnGUI();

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

private:
    void Feedback(Platform::OverlayManager::Feedback feedback);
    void UpdateControlsVisibility();
    bool CanHideControls() const;
    void UpdateAudioFading();
    void UpdateAudioSpectrum();
    void UpdateTimeline();
    float TimelinePointerFraction() const;
    void DrawStatePanel();

    PlaybackPage& page_;
};

}  // namespace Flickvane::App
