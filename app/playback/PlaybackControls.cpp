/*
 * Turns clicks, drags, keys and the passing of frames into calls on the media player and into the
 * look of the widgets. Start subscribes the handlers, and buttons and keys then end in the same
 * operations, such as TogglePlayPause and SeekRelative. Update first fades the control layer, then
 * the sound, then redraws the spectrum, and runs the timeline and the keys once the player has
 * media information. The volume sent to the player is the chosen `_audioVolume` times the
 * momentary `_audioFade`, so code that changes either must leave the other alone. Operations check
 * for a missing player themselves, while the private per-frame steps rely on Update having done
 * so.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/playback/PlaybackControls.h"

#include "app/playback/PlaybackPage.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/ui/ImmediateGui.h"

using namespace Platform;

namespace Flickvane::App {

namespace {

using Feedbacks = OverlayManager::Feedback;

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float from, float to, float t) { return from + (to - from) * t; }

MaterialImage* ImageOf(const Button* button) {
    return button != nullptr ? button->gameObject().GetComponent<MaterialImage>() : nullptr;
}

PointerEventTrigger* TriggerOf(const Slider* slider) {
    return slider != nullptr ? slider->gameObject().GetComponent<PointerEventTrigger>() : nullptr;
}

void SetShown(Behaviour* widget, bool shown) {
    if (widget != nullptr) widget->gameObject().SetActive(shown);
}

// Moves a named icon value toward 1 or 0 by `step`, kept in [0, 1].
void Morph(Material* material, const char* property, bool towardOne, float step) {
    if (material == nullptr) return;
    // With the step of UpdateTimeline, 6 per second, a frame of 1/60 s moves the value by 0.1, so
    // a full change takes ten frames. Turning back midway starts from the value reached, without a
    // jump.
    material->SetFloat(property, Clamp01(material->GetFloat(property) + (towardOne ? step : -step)));
}

// The way the state panel writes numbers.
std::string Number(double value) {
    // fmt would write "nan" and "inf", so these values are caught before it formats them.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return fmt::format("{}", value);
}

}  // namespace

// ---- Input tracking ----

bool UserInteraction::IsUserInputThisFrame() {
    const std::int64_t frame = Time::frameCount();
    // A true answer has already stored the new mouse position, so comparing again in this frame
    // would miss the movement. This is why the answer is repeated from the frame number.
    if (frame == _lastInputFrame) return true;
    const bool touched = Input::touchSupported() && Input::touchCount() > 0;
    bool moused = false;
    if (Input::mousePresent()) {
        const Vector2 scroll = Input::mouseScrollDelta();
        // A held left button counts as input in each frame, even when the mouse stays still.
        moused =
            Input::mousePosition() != _previousMousePos || scroll.x != 0 || scroll.y != 0 || Input::GetMouseButton(0);
    }
    if (!touched && !moused) return false;
    _previousMousePos = Input::mousePosition();
    _lastInputFrame = frame;
    return true;
}

void UserInteraction::Reset() {
    InactiveTime = 0;
    // With the stored position back at zero, a mouse resting anywhere else counts as input at the
    // next check, so a new screen begins with its controls shown.
    _previousMousePos = {};
    _lastInputFrame = -1;
}

// ---- Setting up the widgets ----

void PlaybackControls::Start() {
    // The player's own volume becomes the chosen volume before UpdateVolumeSlider copies it into
    // the slider further down. The handlers subscribed here hold `this`, so the controls must
    // exist for as long as the widgets can raise events.
    if (_mediaPlayer != nullptr) _audioVolume = _mediaPlayer->Volume();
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

std::shared_ptr<Material> PlaybackControls::DuplicateMaterialOnImage(MaterialImage* image) {
    // The copy lets values such as "_Morph" be set for this image alone. The qualifier is needed
    // because inside the class the plain name finds this member, which takes a pointer.
    return image != nullptr ? Platform::DuplicateMaterialOnImage(*image) : nullptr;
}

void PlaybackControls::SetupPlayPauseButton() {
    if (_buttonPlayPause == nullptr) return;
    _buttonPlayPause->onClick.Subscribe([this] { OnPlayPauseButtonPressed(); });
    _playPauseMaterial = DuplicateMaterialOnImage(ImageOf(_buttonPlayPause));
}

void PlaybackControls::SetupTimeBackForwardButtons() {
    if (_buttonTimeBack != nullptr) _buttonTimeBack->onClick.Subscribe([this] { OnPlayTimeBackButtonPressed(); });
    if (_buttonTimeForward != nullptr) {
        _buttonTimeForward->onClick.Subscribe([this] { OnPlayTimeForwardButtonPressed(); });
    }
}

void PlaybackControls::SetupVolumeButton() {
    if (_buttonVolume == nullptr) return;
    _buttonVolume->onClick.Subscribe([this] { OnVolumeButtonPressed(); });
    _volumeMaterial = DuplicateMaterialOnImage(ImageOf(_buttonVolume));
}

void PlaybackControls::SetupOptionsButton() {
    if (_buttonOptions == nullptr) return;
    _buttonOptions->onClick.Subscribe([this] { OnOptionsButtonPressed(); });
    _optionsMaterial = DuplicateMaterialOnImage(ImageOf(_buttonOptions));
}

void PlaybackControls::SetupSubtitlesButton() {
    if (_buttonSubtitles == nullptr) return;
    _buttonSubtitles->onClick.Subscribe([this] { OnSubtitlesButtonPressed(); });
    _subtitlesMaterial = DuplicateMaterialOnImage(ImageOf(_buttonSubtitles));
}

void PlaybackControls::SetupAudioSpectrum() { _audioSpectrumMaterial = DuplicateMaterialOnImage(_imageAudioSpectrum); }

void PlaybackControls::CreateTimelineDragEvents() {
    PointerEventTrigger* trigger = TriggerOf(_sliderTime);
    if (trigger == nullptr) return;
    // Press, drag and release form one sequence: the press pauses a playing video and seeks, each
    // drag seeks again, and the release resumes playback.
    trigger->onPointerDown.Subscribe([this](const PointerEventData&) { OnTimeSliderBeginDrag(); });
    trigger->onDrag.Subscribe([this](const PointerEventData&) { OnTimeSliderDrag(); });
    trigger->onPointerUp.Subscribe([this](const PointerEventData&) { OnTimeSliderEndDrag(); });
    trigger->onPointerEnter.Subscribe([this](const PointerEventData& data) { OnTimelineBeginHover(data); });
    trigger->onPointerExit.Subscribe([this](const PointerEventData&) { OnTimelineEndHover(); });
}

void PlaybackControls::CreateVideoTouchEvents() {
    if (_videoTouch != nullptr)
        _videoTouch->onPointerUp.Subscribe([this](const PointerEventData&) { OnVideoPointerUp(); });
}

void PlaybackControls::CreateVolumeSliderEvents() {
    PointerEventTrigger* trigger = TriggerOf(_sliderVolume);
    if (trigger == nullptr) return;
    // Press and drag share a handler, so a click on the slider takes effect without any movement.
    trigger->onPointerDown.Subscribe([this](const PointerEventData&) { OnVolumeSliderDrag(); });
    trigger->onDrag.Subscribe([this](const PointerEventData&) { OnVolumeSliderDrag(); });
}

// ---- Control operations ----

void PlaybackControls::Feedback(OverlayManager::Feedback feedback) {
    if (_overlayManager != nullptr) _overlayManager->TriggerFeedback(feedback);
}

void PlaybackControls::Play() {
    if (_mediaPlayer == nullptr || !_mediaPlayer->HasControl()) return;
    Feedback(Feedbacks::Play);
    _mediaPlayer->Play();
}

void PlaybackControls::Pause(bool skipFeedback) {
    if (_mediaPlayer == nullptr || !_mediaPlayer->HasControl()) return;
    if (!skipFeedback) Feedback(Feedbacks::Pause);
    _mediaPlayer->Pause();
}

void PlaybackControls::TogglePlayPause() {
    if (_mediaPlayer == nullptr) return;
    const bool playing = _mediaPlayer->IsPlaying();
    // Without fading, or for media with no sound, the change is immediate. Otherwise pausing just
    // starts a fade, and UpdateAudioFading pauses the player when 0.25 s have passed.
    if (!_useAudioFading || !_mediaPlayer->HasAudio()) {
        if (playing) {
            Pause();
        } else {
            Play();
        }
        return;
    }
    if (playing) {
        Feedback(Feedbacks::Pause);
        _isAudioFadingUpToPlay = false;  // the fade pauses the player once it is silent
    } else {
        _isAudioFadingUpToPlay = true;
        Play();
    }
    // Restarts the fade in either direction. Left at the end of an earlier fade, the time would
    // make UpdateAudioFading pause at once, with no fade at all.
    _audioFadeTime = 0;
}

TimelineRange PlaybackControls::GetTimelineRange() const {
    if (_mediaPlayer == nullptr || !_mediaPlayer->HasMediaInfo()) return {};
    const double duration = _mediaPlayer->Duration();
    // A finite duration gives a timeline from 0. A live stream with an infinite duration, or one
    // whose duration is NaN, uses what can be sought: 100 s to 160 s gives a start of 100 and a
    // length of 60.
    if (std::isfinite(duration) && duration >= 0) return {0, duration};
    const TimeRanges seekable = _mediaPlayer->SeekableRanges();
    return {seekable.Earliest(), seekable.Span()};
}

void PlaybackControls::SeekRelative(float deltaTime) {
    if (_mediaPlayer == nullptr) return;
    const TimelineRange range = GetTimelineRange();
    // std::clamp needs an upper bound no lower than the lower one, hence the guard against a
    // negative length. Jumping back 10 s from second 4 of an ordinary movie lands on 0.
    const double end = range.startTime + std::max(0.0, range.duration);
    _mediaPlayer->Seek(std::clamp(_mediaPlayer->CurrentTime() + deltaTime, range.startTime, end));
    Feedback(deltaTime > 0 ? Feedbacks::SeekForward : Feedbacks::SeekBack);
}

void PlaybackControls::ChangeAudioVolume(float delta) {
    // The player is not told here: UpdateAudioFading sends the new volume in the next frame in
    // which it plays. A step of 0.05 up from 0.98 stops at 1.
    _audioVolume = Clamp01(_audioVolume + delta);
    UpdateVolumeSlider();
    Feedback(delta > 0 ? Feedbacks::VolumeUp : Feedbacks::VolumeDown);
}

void PlaybackControls::ToggleMute() {
    if (_mediaPlayer != nullptr) MuteAudio(!_mediaPlayer->IsMuted());
}

void PlaybackControls::MuteAudio(bool mute) {
    if (_mediaPlayer == nullptr) return;
    // Muting leaves `_audioVolume` and the slider as they are, so the chosen level is still there
    // after unmuting.
    _mediaPlayer->SetMuted(mute);
    Feedback(mute ? Feedbacks::VolumeMute : Feedbacks::VolumeUp);
}

bool PlaybackControls::EnableSubtitles(const std::string& path) {
    // The path is kept even when loading fails or there is no player, so ToggleSubtitles can try
    // the same file again.
    subtitlePath = path;
    subtitlesEnabled = _mediaPlayer != nullptr && _mediaPlayer->LoadSubtitles(path);
    return subtitlesEnabled;
}

void PlaybackControls::DisableSubtitles() {
    // The event is raised before the flag and the player's captions are cleared. `subtitlePath`
    // stays, which lets ToggleSubtitles load the file again.
    page_.OnDisableSubtitles.Raise();
    subtitlesEnabled = false;
    if (_mediaPlayer != nullptr) _mediaPlayer->ClearSubtitles();
}

void PlaybackControls::ToggleSubtitles() {
    if (subtitlesEnabled) {
        DisableSubtitles();
    } else {
        EnableSubtitles(subtitlePath);
    }
}

void PlaybackControls::ToggleOptionsMenu() {
    _showOptions = !_showOptions;
    BuildOptionsMenu();
}

void PlaybackControls::BuildOptionsMenu() {
    if (_optionsMenuRoot != nullptr) _optionsMenuRoot->SetActive(_showOptions);
    // While the menu is open the video takes no touches, so a tap beside the menu does not pause
    // or play.
    if (_videoTouch != nullptr) _videoTouch->enabled = !_showOptions;
}

void PlaybackControls::UpdateVolumeSlider() {
    if (_sliderVolume != nullptr && _mediaPlayer != nullptr) _sliderVolume->value = _audioVolume;
}

// ---- Pointer events ----

void PlaybackControls::OnTimeSliderBeginDrag() {
    if (_mediaPlayer == nullptr) return;
    _wasPlayingBeforeTimelineDrag = _mediaPlayer->IsPlaying();
    // Calls the player directly instead of Pause(), so dragging shows no pause sign. The flag set
    // above tells OnTimeSliderEndDrag whether to resume.
    if (_wasPlayingBeforeTimelineDrag) _mediaPlayer->Pause();
    OnTimeSliderDrag();
}

void PlaybackControls::OnTimeSliderDrag() {
    if (_mediaPlayer == nullptr || _sliderTime == nullptr) return;
    const TimelineRange range = GetTimelineRange();
    // The slider runs from 0 to 1 over the range: with a start of 100, a length of 60 and a value
    // of 0.5 the player seeks to 130.
    _mediaPlayer->Seek(range.startTime + range.duration * _sliderTime->value);
    // Keeps the tip up when the pointer slips off the slider during a drag, since
    // OnTimelineEndHover will have cleared the flag.
    _isHoveringOverTimeline = true;
}

void PlaybackControls::OnTimeSliderEndDrag() {
    if (_mediaPlayer == nullptr || !_wasPlayingBeforeTimelineDrag) return;
    _mediaPlayer->Play();
    // Cleared so that a later release without a matching press cannot start a video the user has
    // paused.
    _wasPlayingBeforeTimelineDrag = false;
}

void PlaybackControls::OnTimelineBeginHover(const PointerEventData& eventData) {
    if (eventData.hovered == nullptr || _sliderTime == nullptr) return;
    _isHoveringOverTimeline = true;
    if (GameObject* handle = FindChild(_sliderTime->gameObject(), "Handle Slide Area/Handle")) {
        if (auto* rect = handle->GetComponent<RectTransform>()) rect->localScale = {2.5f, 2.5f, 2.5f};
    }
}

void PlaybackControls::OnTimelineEndHover() {
    // Cleared before the slider is checked, so the tip goes away even when there is no handle to
    // shrink.
    _isHoveringOverTimeline = false;
    if (_sliderTime == nullptr) return;
    if (GameObject* handle = FindChild(_sliderTime->gameObject(), "Handle Slide Area/Handle")) {
        if (auto* rect = handle->GetComponent<RectTransform>()) rect->localScale = {1, 1, 1};
    }
}

void PlaybackControls::OnVideoPointerUp() {
    if (_controlsGroup == nullptr) return;
    // Alpha is the fifth power of `_controlsFade`, so 0.5 means a fade of about 0.87, reached
    // roughly 0.11 s after the controls start to appear. A quick tap on hidden controls therefore
    // brings them back without pausing the video.
    const bool visible = _controlsGroup->alpha >= 0.5f && _controlsGroup->gameObject().activeInHierarchy();
    if (visible) TogglePlayPause();
}

void PlaybackControls::OnVolumeSliderDrag() {
    if (_sliderVolume == nullptr) return;
    _audioVolume = _sliderVolume->value;
    // Sent at once, so the change also reaches a paused player, which UpdateAudioFading skips.
    // Multiplying by the fade keeps a drag during a fade from making the sound jump.
    if (_mediaPlayer != nullptr) _mediaPlayer->SetVolume(_audioFade * _audioVolume);
}

// ---- Per frame ----

void PlaybackControls::Update() {
    if (_mediaPlayer == nullptr) return;
    UpdateControlsVisibility();
    UpdateAudioFading();
    UpdateAudioSpectrum();
    // The keys are read inside UpdateTimeline, so they do nothing until the media information has
    // arrived.
    if (_mediaPlayer->HasMediaInfo()) UpdateTimeline();
}

bool PlaybackControls::CanHideControls() const {
    if (!_autoHide) return false;
    if (!Input::mousePresent()) return true;
    // The caller has already checked `_controlsGroup`. With a mouse present, the controls stay for
    // as long as the pointer rests over them.
    const auto* rect = _controlsGroup->gameObject().GetComponent<RectTransform>();
    const Vector3 mouse = Input::mousePosition();
    return rect == nullptr || !rect->ContainsScreenPoint({mouse.x, mouse.y});
}

void PlaybackControls::UpdateControlsVisibility() {
    if (_controlsGroup == nullptr) return;
    const float frameTime = static_cast<float>(Time::deltaTime());
    bool fadeUp = true;
    // The input check stands first so that it runs in each frame and keeps the stored mouse
    // position current, even when the controls may not hide.
    if (UserInteraction::IsUserInputThisFrame() || !CanHideControls()) {
        UserInteraction::InactiveTime = 0;
    } else {
        UserInteraction::InactiveTime += static_cast<float>(Time::Current().unscaledDeltaTime);
        fadeUp = UserInteraction::InactiveTime < _userInactiveDuration;
    }
    GameObject& group = _controlsGroup->gameObject();
    if (fadeUp) {
        if (!group.activeSelf()) group.SetActive(true);
        // Fading in takes 1/8 s and fading out 1/3 s, so the controls answer quickly and leave
        // gently.
        _controlsFade = std::min(1.0f, _controlsFade + frameTime * 8);
    } else if (group.activeSelf()) {
        _controlsFade = std::max(0.0f, _controlsFade - frameTime * 3);
        // The group is switched off once it is fully transparent, so invisible buttons cannot be
        // pressed. The branch above switches it on again at the next input.
        if (std::pow(_controlsFade, 5.0f) == 0) group.SetActive(false);
    }
    // The power bends the fade: halfway, at 0.5, alpha is just 0.03, so most of the visible change
    // happens near the top.
    _controlsGroup->alpha = std::pow(_controlsFade, 5.0f);
}

void PlaybackControls::UpdateAudioFading() {
    const float frameTime = static_cast<float>(Time::deltaTime());
    if (_audioFadeTime < AudioFadeDuration) _audioFadeTime = std::min(AudioFadeDuration, _audioFadeTime + frameTime);
    // Repeats in each frame after a finished fade-out, hence without feedback. Code that starts
    // the player again must set `_isAudioFadingUpToPlay` as TogglePlayPause does, or playback is
    // paused in the next frame.
    if (_audioFadeTime >= AudioFadeDuration && !_isAudioFadingUpToPlay) Pause(true);
    if (!_mediaPlayer->IsPlaying()) return;
    const float progress = Clamp01(_audioFadeTime / AudioFadeDuration);
    // 0.1 s into a fade-out progress is 0.4 and the fade 0.6, so a chosen volume of 0.5 is sent as
    // 0.3.
    _audioFade = _isAudioFadingUpToPlay ? progress : 1 - progress;
    _mediaPlayer->SetVolume(_audioFade * _audioVolume);
}

void PlaybackControls::UpdateAudioSpectrum() {
    const bool shown = _mediaPlayer->HasAudioOutput() && _audioSpectrumMaterial != nullptr;
    if (shown) {
        const int nyquist = _mediaPlayer->OutputSampleRate() / 2;
        // No sample rate, no bands.
        const float share = nyquist != 0 ? Clamp01(18000.0f / static_cast<float>(nyquist)) : 0.0f;
        // Keeps the bands up to 18 kHz. At 48000 samples per second the share is 18000 / 24000 =
        // 0.75, giving 96 bands; at 44100 it gives 104. The share is at most 1, so the count stays
        // within the 128 samples.
        const int bands = static_cast<int>(std::floor(128 * share));
        _mediaPlayer->ReadSpectrum(_spectrumSamples, SpectrumWindow::BlackmanHarris);
        // Starts below any level, so with no bands the peak cannot replace `_maxValue`.
        float peak = -1;
        for (int i = 0; i < bands; ++i) peak = std::max(peak, _spectrumSamples[static_cast<std::size_t>(i)]);

        const float frameTime = static_cast<float>(Time::deltaTime());
        // The reference level sinks slowly and jumps up to a louder peak at once, so quiet
        // passages gradually fill the height of the display again.
        _maxValue = Lerp(_maxValue, 0, Clamp01(2 * frameTime));
        if (peak > _maxValue) _maxValue = peak;
        // Near silence the divisor becomes 1, which avoids dividing by almost nothing and blowing
        // faint noise up to full height.
        if (_maxValue <= 0.01f) _maxValue = 1;
        // At 60 frames per second each band covers a quarter of the distance to its new level per
        // frame.
        const float follow = Clamp01(frameTime * 15);
        for (int i = 0; i < bands; ++i) {
            const auto band = static_cast<std::size_t>(i);
            _spectrumSamplesSmooth[band] =
                Lerp(_spectrumSamplesSmooth[band], _spectrumSamples[band] / _maxValue, follow);
        }
        // The whole array is passed; entries from `bands` upwards are not refreshed, and
        // "_SpectrumRange" carries the number that are.
        _audioSpectrumMaterial->SetFloatArray(
            "_Spectrum", std::vector<float>(_spectrumSamplesSmooth.begin(), _spectrumSamplesSmooth.end()));
        _audioSpectrumMaterial->SetFloat("_SpectrumRange", static_cast<float>(bands));
    }
    SetShown(_imageAudioSpectrum, shown);
}

float PlaybackControls::TimelinePointerFraction() const {
    const auto* rect = _sliderTime != nullptr ? _sliderTime->gameObject().GetComponent<RectTransform>() : nullptr;
    if (rect == nullptr) return 0;
    const Vector3 mouse = Input::mousePosition();
    const auto local = rect->ScreenPointToLocalPoint({mouse.x, mouse.y});
    const Rect bounds = rect->rect();
    if (!local || bounds.width <= 0) return 0;
    // With bounds starting at -200 and 400 wide, a local x of 100 gives 300 / 400 = 0.75. A
    // pointer beyond either end counts as that end.
    return Clamp01((local->x - bounds.x) / bounds.width);
}

void PlaybackControls::UpdateTimeline() {
    const TimelineRange range = GetTimelineRange();
    const double start = range.startTime;
    const double length = range.duration;
    const bool timeline = length > 0;  // a range of no length is no timeline
    const double current = _mediaPlayer->CurrentTime();
    // Divides by the length, so each use is guarded by `timeline`.
    auto fraction = [&](double time) { return static_cast<float>((time - start) / length); };

    if (_timelineTip != nullptr) {
        if (_isHoveringOverTimeline) {
            SetShown(_timelineTip, true);
            SetShown(_segmentsSeek, true);
            _timelineTip->position.x = Input::mousePosition().x;
            // A resting pointer leaves the thumbnail and the text alone, which spares the
            // thumbnail player a seek in every frame.
            if (UserInteraction::IsUserInputThisFrame()) {
                const float p = TimelinePointerFraction();
                if (_thumbnailMediaPlayer != nullptr) _thumbnailMediaPlayer->SeekQuickly(length * p);
                const double pointed = std::clamp(length * p - start, 0.0, std::max(0.0, length));
                if (_timelineTipText != nullptr) _timelineTipText->text = PlaybackPage::TimeString(pointed);
                if (_segmentsSeek != nullptr) {
                    // Marks the stretch between the play position and the pointer. The first value
                    // is the larger one when the pointer is to the left of the play position.
                    _segmentsSeek->segments = {timeline ? std::pair{fraction(current), p} : std::pair{0.0f, 0.0f}};
                }
            }
        } else {
            SetShown(_timelineTip, false);
            SetShown(_segmentsSeek, false);
        }
    }

    if (_overlayManager != nullptr) {
        // Comes before the keys are read, so feedback they trigger is not followed by a reset in
        // the same frame. The stalled state is triggered anew for as long as it lasts.
        _overlayManager->Reset();
        if (_mediaPlayer->IsStalled()) _overlayManager->TriggerStalled();
    }

    if (Input::GetKeyDown(KeyTogglePlayPause)) TogglePlayPause();
    // If both arrow keys go down in one frame, back wins; for the volume, up wins.
    if (Input::GetKeyDown(KeyJumpBack)) {
        SeekRelative(-_jumpDeltaTime);
    } else if (Input::GetKeyDown(KeyJumpForward)) {
        SeekRelative(_jumpDeltaTime);
    }
    if (Input::GetKeyDown(KeyVolumeUp)) {
        ChangeAudioVolume(_keyVolumeDelta);
    } else if (Input::GetKeyDown(KeyVolumeDown)) {
        ChangeAudioVolume(-_keyVolumeDelta);
    }
    if (Input::GetKeyDown(KeyToggleMute)) ToggleMute();

    const float morphStep = static_cast<float>(Time::deltaTime()) * 6;
    // The icon follows the player itself, so after a pause with fading it begins to change when
    // the fade has ended.
    Morph(_playPauseMaterial.get(), "_Morph", !_mediaPlayer->IsPlaying(), morphStep);
    if (_volumeMaterial != nullptr) {
        Morph(_volumeMaterial.get(), "_Mute", _mediaPlayer->IsMuted(), morphStep);
        _volumeMaterial->SetFloat("_Volume", _audioVolume);
    }
    // Follows the player's active text track, not `subtitlesEnabled`, so a track chosen in the
    // state panel changes the icon too.
    Morph(_subtitlesMaterial.get(), "_Morph", _mediaPlayer->ActiveTrack(TrackKind::Text) >= 0, morphStep);
    Morph(_optionsMaterial.get(), "_Morph", _showOptions, morphStep);

    if (_textTimeDuration != nullptr) {
        // Time is counted from the start of the range: position 130 in a range from 100 to 160
        // reads "00:30 / 01:00".
        _textTimeDuration->text =
            fmt::format("{} / {}", PlaybackPage::TimeString(current - start), PlaybackPage::TimeString(length));
    }
    // With fading on, the slider is left to Start and ChangeAudioVolume, the other places that
    // write it.
    if (!_useAudioFading) UpdateVolumeSlider();
    if (_sliderTime != nullptr) _sliderTime->value = timeline ? Clamp01(fraction(current)) : 0.0f;
    if (_liveItem != nullptr) {
        const double duration = _mediaPlayer->Duration();
        // NaN is not infinite, so a stream of unknown duration is not marked as live.
        _liveItem->SetActive(std::isinf(duration) && duration > 0);
    }
    if (_textMediaName != nullptr) {
        const int width = _mediaPlayer->Width();
        _textMediaName->text =
            width > 0 ? ResolutionName(width, _mediaPlayer->Height(), _mediaPlayer->FrameRate()) : "";
    }

    const TimeRanges buffered = _mediaPlayer->BufferedRanges();
    const bool showRanges = timeline && !buffered.Empty();
    if (_segmentsBuffered != nullptr) {
        _segmentsBuffered->segments.clear();
        if (showRanges) {
            for (const auto& r : buffered.ranges) {
                // Parts outside the timeline are cut off: with a range from 100 to 160, a buffer
                // from 90 to 130 is drawn from 0 to 0.5.
                _segmentsBuffered->segments.emplace_back(std::max(0.0f, fraction(r.startTime)),
                                                         std::min(1.0f, fraction(r.endTime)));
            }
        }
    }
    if (_segmentsProgress != nullptr) {
        _segmentsProgress->segments.clear();
        if (showRanges) {
            // The bar begins at the earliest buffered time rather than at the start of the
            // timeline, and stays empty while nothing is buffered.
            _segmentsProgress->segments.emplace_back(std::max(0.0f, fraction(buffered.Earliest())),
                                                     std::min(1.0f, fraction(current)));
        }
    }
}

std::string PlaybackPage::TimeString(double seconds) {
    // An infinite or NaN time is shown as "00:00", since converting such a value to an integer is
    // undefined.
    const double t = std::isfinite(seconds) ? seconds : 0;
    const auto hours = static_cast<long long>(std::floor(t / 3600));
    const auto minutes = static_cast<long long>(std::floor((t - static_cast<double>(hours) * 3600) / 60));
    const auto rest =
        static_cast<long long>(std::floor(t - static_cast<double>(hours) * 3600 - static_cast<double>(minutes) * 60));
    // Fractions are dropped, not rounded: 59.9 gives "00:59" and 3725.9 gives "1:02:05". Hours
    // appear when there are some, without padding.
    if (hours == 0) return fmt::format("{:02}:{:02}", minutes, rest);
    return fmt::format("{}:{:02}:{:02}", hours, minutes, rest);
}

// ---- The state panel ----

void PlaybackControls::OnGUI() {
    if (!_showOptions || _mediaPlayer == nullptr || !_mediaPlayer->HasControl()) return;
    DrawStatePanel();
}

void PlaybackControls::DrawStatePanel() {
    ImmediateGui& gui = ImmediateGui::Current();
    VideoPlayer& player = *_mediaPlayer;
    gui.SetScale(2, 2);
    gui.BeginBox(Color::Red());
    gui.Label("Duration " + Number(player.Duration()) + "s");

    gui.BeginHorizontal();
    gui.Label("States: ");
    gui.Toggle(player.HasMetadata(), "HasMetaData");
    gui.Toggle(player.IsPaused(), "Paused");
    gui.Toggle(player.IsPlaying(), "Playing");
    gui.Toggle(player.IsBuffering(), "Buffering");
    gui.Toggle(player.IsSeeking(), "Seeking");
    gui.Toggle(player.IsFinished(), "Finished");
    gui.EndHorizontal();

    const TimeRanges buffered = player.BufferedRanges();
    // An empty set of ranges has no earliest or latest time to print, so its line is left out.
    if (!buffered.Empty())
        gui.Label("Buffered Range " + Number(buffered.Earliest()) + " - " + Number(buffered.Latest()));
    const TimeRanges seekable = player.SeekableRanges();
    if (!seekable.Empty()) gui.Label("Seek Range " + Number(seekable.Earliest()) + " - " + Number(seekable.Latest()));

    const std::pair<TrackKind, const char*> kinds[] = {
        {TrackKind::Video, "Video Tracks: "}, {TrackKind::Audio, "Audio Tracks: "}, {TrackKind::Text, "Text Tracks: "}};
    for (const auto& [kind, title] : kinds) {
        const std::vector<MediaTrack> tracks = player.Tracks(kind);
        const int active = player.ActiveTrack(kind);
        gui.BeginHorizontal();
        gui.Label(title + std::to_string(tracks.size()));
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            // A negative index for no active track matches no button, so none is green.
            const bool isActive = static_cast<int>(i) == active;
            const bool pressed = gui.Button(tracks[i].name, isActive ? std::optional(Color::Green()) : std::nullopt);
            // `active` was read before the buttons were drawn, so the green mark moves to the new
            // track at the next drawing.
            if (pressed) player.SetActiveTrack(kind, static_cast<int>(i));
        }
        gui.EndHorizontal();
    }

    gui.Label(fmt::format("FPS: {:.2f}", player.DisplayedFrameRate()));
    gui.EndBox();
}

}  // namespace Flickvane::App
