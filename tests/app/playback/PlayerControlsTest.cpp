// The player controls driven through the headless host: time texts, jumps and volume within bounds, the
// auto-hiding control layer, video taps, the audio fade, the timeline with its segments and hover tip, the
// spectrum and the state panel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/app/playback/PlaybackFixture.h"

using namespace Platform;
using namespace Flickvane::App;
using namespace PlaybackFixture;
using Feedback = OverlayManager::Feedback;
using Segments = std::vector<std::pair<float, float>>;

namespace {

// The length a live stream reports. A position cannot be divided by it, so the live case of the
// timeline test expects everything to be measured against the seekable range.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A movie playing in the open window, paused so that its time stands still unless a test moves it.
void WatchPaused(Viewing& v, double at = 0) {
    // The order matters: the frame runs while the movie is playing and may move its time, so the
    // seek comes last and leaves the time at exactly `at`. Media defaults and control settings
    // that must count from the first frame have to be set before this call.
    v.Load({MakeMovie("m1", "Alpha", Unreachable("m1"))});
    v.Watch("m1");
    v.host.RunFrames(1);
    v.player.Pause();
    v.player.Seek(at);
}

}  // namespace

TEST(PlayerControls, TimeStringsPadMinutesAndSecondsButNotHours) {
    struct Case {
        const char* name;
        double seconds;
        const char* text;
    };
    // Seconds are truncated, not rounded: 59.99 rounded would read 01:00, and 3599.9 would read
    // 1:00:00. The hours part appears only from 3600 seconds on and has no leading zero, as in
    // 3725 = 1 * 3600 + 2 * 60 + 5. NaN compares false with everything, so it needs its own way to
    // the text of zero.
    const Case cases[] = {
        {"zero", 0, "00:00"},
        {"a minute and five seconds", 65, "01:05"},
        {"fractions are cut off", 59.99, "00:59"},
        {"just under an hour", 3599.9, "59:59"},
        {"an hour, two minutes and five seconds", 3725, "1:02:05"},
        {"ten hours", 36000, "10:00:00"},
        {"an unknown time shows as zero", std::nan(""), "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaybackPage::TimeString(c.seconds), c.text);
    }
}

TEST(PlayerControls, KeysJumpAndChangeTheVolumeWithinBounds) {
    struct Case {
        const char* name;
        double at;
        float volume;
        int key;
        double expectedTime;
        float expectedVolume;
        Feedback feedback;
    };
    // Each limit gets a step that would cross it: 3 - 10 stops at 0, 595 + 10 stops at the length
    // of 600, 0.98 + 0.05 stops at 1 and 0.02 - 0.05 stops at 0. The cases starting at 100 s and
    // at 0.5 stay clear of the limits and so show the plain step size.
    const Case cases[] = {
        {"jumping back at 3 s lands at the start", 3, 1, KeyCode::LeftArrow, 0, 1, Feedback::SeekBack},
        {"jumping forward near the end lands at the end", 595, 1, KeyCode::RightArrow, 600, 1, Feedback::SeekForward},
        {"a jump moves by ten seconds", 100, 1, KeyCode::RightArrow, 110, 1, Feedback::SeekForward},
        {"the volume does not rise above 1", 0, 0.98f, KeyCode::UpArrow, 0, 1, Feedback::VolumeUp},
        {"the volume does not fall below 0", 0, 0.02f, KeyCode::DownArrow, 0, 0, Feedback::VolumeDown},
        {"a volume step is 0.05", 0, 0.5f, KeyCode::DownArrow, 0, 0.45f, Feedback::VolumeDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewing v;
        WatchPaused(v, c.at);
        // The field is written directly and the slider is left alone, so in the volume cases the
        // slider check below passes only if the key handling carries the new volume over to the
        // slider.
        v.page.controls._audioVolume = c.volume;
        // Emptied so that the exact comparison below counts the key press alone; a press that
        // reported twice would fail it.
        v.overlay.feedback.clear();
        v.Press(c.key);
        EXPECT_DOUBLE_EQ(v.player.CurrentTime(), c.expectedTime);
        EXPECT_FLOAT_EQ(v.page.controls._audioVolume, c.expectedVolume);
        EXPECT_FLOAT_EQ(v.page.controls._sliderVolume->value, c.expectedVolume);
        EXPECT_EQ(v.overlay.feedback, std::vector<Feedback>{c.feedback});
    }
}

TEST(PlayerControls, MuteKeyAndVolumeButtonToggleTheMute) {
    Viewing v;
    WatchPaused(v);
    v.Press(KeyCode::M);
    EXPECT_TRUE(v.player.IsMuted());
    v.page.controls._buttonVolume->Click();
    EXPECT_FALSE(v.player.IsMuted());
    // Key and button act on the same mute state, since the button undoes what the key did.
    // Unmuting has no feedback of its own and is reported as VolumeUp.
    EXPECT_EQ(v.overlay.feedback, (std::vector<Feedback>{Feedback::VolumeMute, Feedback::VolumeUp}));
    // Ten frames let the icon settle at 0 first, so the value of 1 further down can only come from
    // the second mute.
    v.host.RunFrames(10);
    EXPECT_FLOAT_EQ(v.page.controls._volumeMaterial->GetFloat("_Mute"), 0);
    v.Press(KeyCode::M);
    v.host.RunFrames(3);
    EXPECT_FLOAT_EQ(v.page.controls._volumeMaterial->GetFloat("_Mute"), 1) << "the icon morphs toward muted";
}

TEST(PlayerControls, ControlsFadeOutAfterInactivityUnlessTheyCannotHide) {
    struct Case {
        const char* name;
        bool autoHide;
        bool mouse;
        Vector3 mousePosition;
        bool fades;
    };
    // The two mouse cases differ only in the pointer's height, 900 against 100, which decides
    // whether it rests over the controls. The last case has no mouse either, so only the auto-hide
    // setting separates it from the first.
    const Case cases[] = {
        {"a phone without touches fades them", true, false, {}, true},
        {"a mouse away from the controls fades them", true, true, {960, 900, 0}, true},
        {"a mouse resting over the controls keeps them", true, true, {960, 100, 0}, false},
        {"without auto-hide they stay", false, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewing v;
        // Set before the movie starts, so that the setting and the mouse position hold from the
        // first frame. The mouse does not move again, which leaves no later movement to restart
        // the inactivity time.
        v.page.controls._autoHide = c.autoHide;
        Input::SetMousePresent(c.mouse);
        Input::MoveMouse(c.mousePosition);
        WatchPaused(v);
        GameObject& group = v.page.controls._controlsGroup->gameObject();
        // A frame lasts 0.1 s, and the one run by WatchPaused counts too: 1 + 13 frames make the
        // 1.4 s.
        v.host.RunFrames(13);  // 1.4 s: not yet inactive long enough
        EXPECT_FLOAT_EQ(v.page.controls._controlsGroup->alpha, 1);
        // Thirty more frames bring the total to 4.4 s, enough for the wait and the fade after it.
        // The faded group must end up inactive, not merely transparent.
        v.host.RunFrames(30);
        EXPECT_EQ(group.activeSelf(), !c.fades);
        EXPECT_FLOAT_EQ(v.page.controls._controlsGroup->alpha, c.fades ? 0.0f : 1.0f);
        if (!c.fades) continue;

        Input::SetTouchCount(1);
        v.host.RunFrames(1);
        EXPECT_TRUE(group.activeSelf()) << "a touch brings them back at once";
        // Only a value above 0 is asked for: the group is active again within the touch's frame,
        // while its alpha may still be on the way back to 1.
        EXPECT_GT(v.page.controls._controlsGroup->alpha, 0);
        EXPECT_FLOAT_EQ(UserInteraction::InactiveTime, 0);
    }
}

TEST(PlayerControls, AVideoTapTogglesPlaybackOnlyWhileTheControlsShow) {
    Viewing v;
    WatchPaused(v);
    // With the audio fade on, a pause takes effect only some frames later; switching it off lets
    // IsPlaying be read right after each tap.
    v.page.controls._useAudioFading = false;
    v.player.Play();
    v.page.controls._videoTouch->PointerUp();
    EXPECT_TRUE(v.player.IsPlaying()) << "with the options shown the video ignores taps";

    v.page.controls._buttonOptions->Click();
    EXPECT_FALSE(v.page.controls._showOptions);
    EXPECT_FALSE(v.page.controls._optionsMenuRoot->activeSelf());
    v.page.controls._videoTouch->PointerUp();
    EXPECT_FALSE(v.player.IsPlaying());

    // Four seconds without input let the controls fade out. The assertion stops the test if they
    // did not, because the last tap would then prove nothing.
    v.host.RunFrames(40);
    ASSERT_FALSE(v.page.controls._controlsGroup->gameObject().activeSelf());
    // The movie is paused here, so a tap that still toggled would start it and fail the check.
    v.page.controls._videoTouch->PointerUp();
    EXPECT_FALSE(v.player.IsPlaying()) << "a tap on faded-out controls does nothing";
}

TEST(PlayerControls, PausingFadesTheAudioOutFirstAndPlayingFadesItIn) {
    Viewing v;
    WatchPaused(v);
    v.player.Play();
    // Half a second outlasts the 0.25 s fade, so the volume is known to be 1 before the pause
    // starts to lower it.
    v.host.RunFrames(5);
    ASSERT_FLOAT_EQ(v.player.Volume(), 1);

    v.Press(KeyCode::Space);
    EXPECT_TRUE(v.player.IsPlaying()) << "still sounding while it fades";
    // Each 0.1 s frame takes 0.1 / 0.25 = 0.4 off the volume: 1, 0.6, 0.2. The third frame would
    // pass 0, so the fade ends there and the real pause follows.
    v.host.RunFrames(1);
    EXPECT_NEAR(v.player.Volume(), 0.6f, 1e-5);
    v.host.RunFrames(1);
    EXPECT_NEAR(v.player.Volume(), 0.2f, 1e-5);
    v.host.RunFrames(1);
    EXPECT_FALSE(v.player.IsPlaying()) << "paused once the fade has run its 0.25 s";
    EXPECT_EQ(v.overlay.feedback, std::vector<Feedback>{Feedback::Pause}) << "the silent pause gives no feedback";

    // Playing works the other way round: the player starts at once and the volume climbs from 0 to
    // 0.4, then 0.8, and the third step of 1.2 is held at 1.
    v.Press(KeyCode::Space);
    EXPECT_TRUE(v.player.IsPlaying());
    v.host.RunFrames(1);
    EXPECT_NEAR(v.player.Volume(), 0.4f, 1e-5);
    v.host.RunFrames(2);
    EXPECT_FLOAT_EQ(v.player.Volume(), 1);

    v.page.controls._useAudioFading = false;
    v.Press(KeyCode::Space);
    EXPECT_FALSE(v.player.IsPlaying()) << "without fading the pause is immediate";
}

TEST(PlayerControls, TheTimelineFollowsTheMediaAndItsRanges) {
    struct Case {
        const char* name;
        double duration;
        TimeRanges buffered;
        TimeRanges seekable;
        double at;
        float slider;
        const char* text;
        Segments bufferedSegments;
        Segments progress;
        bool live;
    };
    // The movie divides by its length: 150 / 600 = 0.25, and 300 to 360 buffered gives 0.5 to 0.6.
    // The live stream first subtracts the seekable start: (250 - 100) / 300 = 0.5, shown as 150 s
    // of 300 s. Its buffered range starts at (130 - 100) / 300 = 0.1 and is cut at 1, as 700 lies
    // past the seekable end. Progress starts where the buffered part does, not at 0. A length of 0
    // must not be divided by and leaves the slider at 0 without segments.
    const Case cases[] = {
        {"a movie spans its duration",
         600,
         {{{0, 120}, {300, 360}}},
         {},
         150,
         0.25f,
         "02:30 / 10:00",
         {{0, 0.2f}, {0.5f, 0.6f}},
         {{0, 0.25f}},
         false},
        {"a live stream spans its seekable range",
         kInfinity,
         {{{130, 700}}},
         {{{100, 400}}},
         250,
         0.5f,
         "02:30 / 05:00",
         {{0.1f, 1}},
         {{0.1f, 0.5f}},
         true},
        {"an unknown length has no timeline", 0, {{{0, 50}}}, {}, 30, 0, "00:30 / 00:00", {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewing v;
        // The defaults have to be in place before WatchPaused loads the movie with them.
        v.player.defaultMedia.duration = c.duration;
        v.player.defaultMedia.buffered = c.buffered;
        v.player.defaultMedia.seekable = c.seekable;
        WatchPaused(v, c.at);
        // The seek in WatchPaused comes after its frame, so the controls need another one to show
        // the new time.
        v.host.RunFrames(1);
        EXPECT_FLOAT_EQ(v.page.controls._sliderTime->value, c.slider);
        EXPECT_EQ(v.page.controls._textTimeDuration->text, c.text);
        EXPECT_EQ(v.page.controls._segmentsBuffered->segments, c.bufferedSegments);
        EXPECT_EQ(v.page.controls._segmentsProgress->segments, c.progress);
        EXPECT_EQ(v.page.controls._liveItem->activeSelf(), c.live);
        EXPECT_EQ(v.page.controls._textMediaName->text, "1080p30");
    }
}

TEST(PlayerControls, HoveringTheTimelineShowsATipAndDraggingSeeks) {
    Viewing v;
    WatchPaused(v, 60);
    GameObject& slider = v.page.controls._sliderTime->gameObject();
    auto& trigger = *slider.GetComponent<PointerEventTrigger>();
    auto& handle = *FindChild(slider, "Handle Slide Area/Handle")->GetComponent<RectTransform>();
    Input::SetMousePresent(true);
    Input::MoveMouse({560, 260, 0});  // a quarter along the 1600-pixel slider that starts at x = 160

    // The pointer data carries the object under the pointer; with none there the handle must keep
    // its size, and only the second enter, over the slider itself, starts the hover.
    trigger.PointerEnter({{560, 260}, nullptr});
    EXPECT_FLOAT_EQ(handle.localScale.x, 1) << "an enter over no object is not a hover";
    trigger.PointerEnter({{560, 260}, &slider});
    EXPECT_FLOAT_EQ(handle.localScale.x, 2.5f);
    v.host.RunFrames(1);
    EXPECT_TRUE(v.page.controls._timelineTip->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(v.page.controls._timelineTip->position.x, 560);
    // The tip comes from the mouse position: (560 - 160) / 1600 = 0.25 of 600 s is 150 s, or
    // 02:30. The preview is sent to the same time, and the seek segment runs from the playing
    // position, 60 / 600 = 0.1, to the pointer at 0.25.
    EXPECT_EQ(v.page.controls._timelineTipText->text, "02:30");
    EXPECT_EQ(v.preview.lastQuickSeek, 150.0);
    EXPECT_EQ(v.page.controls._segmentsSeek->segments, (Segments{{0.1f, 0.25f}}));

    trigger.PointerExit();
    v.host.RunFrames(1);
    EXPECT_FLOAT_EQ(handle.localScale.x, 1);
    EXPECT_FALSE(v.page.controls._timelineTip->gameObject().activeSelf());
    EXPECT_FALSE(v.page.controls._segmentsSeek->gameObject().activeSelf());

    // The movie must be playing before the drag, or its resumption on release could not be told
    // from staying paused.
    v.player.Play();
    // The test moves the slider itself, and the handlers read its value: 0.5 * 600 = 300 on
    // pointer down, 0.75 * 600 = 450 on drag. The audio fade is still on here, yet the hold takes
    // effect at once.
    v.page.controls._sliderTime->value = 0.5f;
    trigger.PointerDown();
    EXPECT_FALSE(v.player.IsPlaying()) << "the drag holds the movie";
    EXPECT_DOUBLE_EQ(v.player.CurrentTime(), 300);
    v.page.controls._sliderTime->value = 0.75f;
    trigger.Drag();
    EXPECT_DOUBLE_EQ(v.player.CurrentTime(), 450);
    trigger.PointerUp();
    EXPECT_TRUE(v.player.IsPlaying());
}

TEST(PlayerControls, TheSpectrumUsesTheBandsBelow18kHz) {
    struct Case {
        const char* name;
        int sampleRate;
        float bands;
    };
    // The 128 bands span 0 to half the sample rate. At 48000 that is 24000 Hz, so 18000 / 24000 *
    // 128 = 96 bands are used; at 44100 it is 104.49, cut to 104. At 16000 the formula gives 288,
    // limited to 128. Half of 1 is 0 in whole numbers, which has to be caught before the division,
    // just as a rate of 0 has.
    const Case cases[] = {
        {"48 kHz", 48000, 96},
        {"44.1 kHz", 44100, 104},
        {"a low rate uses every band", 16000, 128},
        {"a rate of 1 has no Nyquist band", 1, 0},
        {"no rate", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewing v;
        v.player.outputSampleRate = c.sampleRate;
        v.player.spectrum.assign(128, 0.5f);
        WatchPaused(v);
        v.host.RunFrames(1);
        const Material& material = *v.page.controls._audioSpectrumMaterial;
        EXPECT_FLOAT_EQ(material.GetFloat("_SpectrumRange"), c.bands);
        const auto& smooth = material.GetFloatArray("_Spectrum");
        ASSERT_EQ(smooth.size(), 128u);
        // The input is the same in all bands, so the last one matches the first when the full
        // range is in use and is 0 otherwise.
        EXPECT_EQ(smooth[127], c.bands == 128 ? smooth[0] : 0.0f) << "bands above the range stay silent";
        EXPECT_EQ(v.player.lastSpectrumWindow, SpectrumWindow::BlackmanHarris);
        EXPECT_TRUE(v.page.controls._imageAudioSpectrum->gameObject().activeSelf());
    }

    // A missing audio output hides the image, whereas the cases with no usable rate above still
    // keep it shown.
    Viewing v;
    v.player.audioOutput = false;
    WatchPaused(v);
    v.host.RunFrames(1);
    EXPECT_FALSE(v.page.controls._imageAudioSpectrum->gameObject().activeSelf());
}

TEST(PlayerControls, ButtonsDrawWithTheirOwnMaterialCopies) {
    Viewing v;
    WatchPaused(v);
    auto& playPauseImage = *v.page.controls._buttonPlayPause->gameObject().GetComponent<MaterialImage>();
    // These compare the material objects themselves, not their values: the image must draw with
    // the very copy the controls write to, or the morph would never be seen.
    EXPECT_EQ(playPauseImage.material, v.page.controls._playPauseMaterial);
    EXPECT_NE(playPauseImage.material, v.page.controls._optionsMaterial) << "the scene's shared material was copied";
    v.host.RunFrames(10);
    EXPECT_FLOAT_EQ(v.page.controls._playPauseMaterial->GetFloat("_Morph"), 1) << "paused: the play icon";
    EXPECT_FLOAT_EQ(v.page.controls._optionsMaterial->GetFloat("_Morph"), 1) << "options shown";
    // Only the play state changes, so the options value staying at 1 shows that the two icons do
    // not share a material.
    v.player.Play();
    v.host.RunFrames(10);
    EXPECT_FLOAT_EQ(v.page.controls._playPauseMaterial->GetFloat("_Morph"), 0);
    EXPECT_FLOAT_EQ(v.page.controls._optionsMaterial->GetFloat("_Morph"), 1) << "one icon's morph leaves the others";
}

TEST(PlayerControls, TheStatePanelShowsThePlayerAndSwitchesTracks) {
    Viewing v;
    // The track list carries its active index, here 0 for English. All of this must be set before
    // the movie loads.
    v.player.defaultMedia.buffered = {{{0, 120}}};
    v.player.defaultMedia.seekable = {{{0, 600}}};
    v.player.defaultMedia.audio = {{{"English", "en"}, {"Commentary", "en"}}, 0};
    WatchPaused(v);
    v.player.Play();
    v.host.RunFrames(1);
    EXPECT_EQ(v.gui->Labels(),
              (std::vector<std::string>{"Duration 600s", "States: ", "Buffered Range 0 - 120", "Seek Range 0 - 600",
                                        "Video Tracks: 1", "Audio Tracks: 2", "Text Tracks: 0", "FPS: 30.00"}));
    const auto& calls = v.gui->LastFrame();
    // An assertion rather than an expectation, because the two entries are indexed right below.
    // The panel has to set its scale and then its colour before it draws anything that depends on
    // them.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, GuiCall::Kind::Scale);
    EXPECT_FLOAT_EQ(calls[0].x, 2);
    EXPECT_EQ(calls[1].color, Color::Red());
    EXPECT_TRUE(v.gui->Find(GuiCall::Kind::Toggle, "Playing")->value);
    EXPECT_FALSE(v.gui->Find(GuiCall::Kind::Toggle, "Paused")->value);
    // Green marks the active track; a track that is not active is drawn with no colour of its own.
    EXPECT_EQ(v.gui->Find(GuiCall::Kind::Button, "English")->color, Color::Green());
    EXPECT_FALSE(v.gui->Find(GuiCall::Kind::Button, "Commentary")->color.has_value());

    v.gui->PressButton("Commentary");
    // The press is picked up while this frame draws the panel and switches the track. The next
    // frame is the first sure to draw with the new track active, so the colour is checked only
    // after it.
    v.host.RunFrames(1);
    EXPECT_EQ(v.player.ActiveTrack(TrackKind::Audio), 1);
    v.host.RunFrames(1);
    EXPECT_EQ(v.gui->Find(GuiCall::Kind::Button, "Commentary")->color, Color::Green());

    v.page.controls.OnOptionsButtonPressed();
    v.host.RunFrames(1);
    EXPECT_TRUE(v.gui->LastFrame().empty()) << "no panel while the options are hidden";
}
