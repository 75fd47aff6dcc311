// The interstitial-ad schedule in frame-loop time against the simulated ads service: when ads come, the
// hand-over between the movie and the ad, a service without an ad, pausing, the early first ad, a failed show,
// and leaving playback during an ad.
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "settings/Settings.h"
#include "tests/app/playback/PlaybackFixture.h"

using namespace Platform;
using namespace Flickvane::App;
using namespace PlaybackFixture;
using Kind = AdsService::Call::Kind;

namespace {

// Half-second frames: sums of them are exact, so "more than 900 s" falls on a known frame.
constexpr double kFrame = 0.5;
// At half a second a frame, 1800 frames make exactly 900.0 s. One more frame gives 900.5 s, the
// first value that counts as more than 900.
constexpr int kFramesPer900s = 1800;

// Three hours of film outlast the schedule tests, so playback does not reach the end of the movie
// while an ad is awaited. The stream address answers nothing, which leaves the movie without
// captions. Viewing must be built first, because its constructor resets the ads service.
void WatchMovie(Viewing& v) {
    v.player.defaultMedia.duration = 3 * 3600;
    v.Load({MakeMovie("m1", "Alpha", Unreachable("m1"), "https://stream.example/trailer.m3u8")});
    v.Watch("m1");
}

}  // namespace

TEST(AdSchedule, AnAdInterruptsTheMovieAfterMoreThan900SecondsOfPlaying) {
    Viewing v(kFrame);
    AdsService::simulation().showFrames = 4;
    WatchMovie(v);
    v.host.RunFrames(kFramesPer900s);
    EXPECT_FALSE(v.page.ads.adWindow->IsOpen()) << "900 s exactly is not more than 900 s";
    EXPECT_TRUE(v.page.ads.interstitialReady);
    // Stops the test here when fewer than two calls were recorded, since the next lines index the
    // list directly.
    ASSERT_GE(AdsService::Calls().size(), 2u);
    EXPECT_EQ(AdsService::Calls()[0].kind, Kind::Initialize);
    EXPECT_EQ(AdsService::Calls()[0].argument, Settings::AdsGameId());
    EXPECT_FALSE(AdsService::Calls()[0].testMode);
    EXPECT_EQ(AdsService::Calls()[1].kind, Kind::Load);

    // Frame 1801 brings the timer to 900.5 s, and the pause and the ad window follow within that
    // same frame.
    v.host.RunFrames(1);
    EXPECT_FALSE(v.player.IsPlaying()) << "paused for the ad";
    EXPECT_TRUE(v.page.ads.adWindow->IsOpen());
    const double opened = Time::time();
    // The ad window opens before the ad itself. Show follows 3.0 s later, which is six frames of
    // half a second.
    ASSERT_TRUE(v.RunUntil([] { return CallCount(Kind::Show) == 1; }));
    EXPECT_DOUBLE_EQ(Time::time() - opened, 3.0);
    EXPECT_EQ(AdsService::Calls().back().argument, "interstitial");
    EXPECT_EQ(v.page.ads.adCount, 1);
    EXPECT_TRUE(v.log->Contains("Show ad"));
    EXPECT_FALSE(v.page.ads.interstitialReady) << "used up by the show";

    // Initialize and the first Load came at the start, so a second Load is the sign that the shown
    // ad has ended and its replacement was requested.
    ASSERT_TRUE(v.RunUntil([] { return CallCount(Kind::Load) == 2; }));
    EXPECT_TRUE(v.log->Contains("Ad started showing"));
    const double completed = Time::time();
    EXPECT_TRUE(v.page.ads.adWindow->IsOpen());
    // The window outlasts the ad by one second, or two frames, and the movie plays again once it
    // has closed.
    ASSERT_TRUE(v.RunUntil([&] { return !v.page.ads.adWindow->IsOpen(); }));
    EXPECT_DOUBLE_EQ(Time::time() - completed, 1.0);
    EXPECT_TRUE(v.player.IsPlaying()) << "resumed after the ad";
    EXPECT_TRUE(v.page.ads.checkedFirstAd);

    // The interval is measured anew after the ad: another 1800 frames reach 900 s without a second
    // ad, and the frame after them opens the window.
    v.host.RunFrames(kFramesPer900s);
    EXPECT_EQ(v.page.ads.adCount, 1);
    v.host.RunFrames(1);
    EXPECT_TRUE(v.page.ads.adWindow->IsOpen()) << "the next one after another 900 s and a bit";
}

TEST(AdSchedule, ATrailerIsNeverInterrupted) {
    Viewing v(kFrame);
    // The run below takes 3 * 1800 * 0.5 = 2700 s, so a 5000 s trailer is still playing when it is
    // checked, well past the point where a movie would have been interrupted.
    v.player.mediaByUrl["https://stream.example/trailer.m3u8"].duration = 5000;
    WatchMovie(v);
    v.page.PlayPreview("m1");
    v.host.RunFrames(3 * kFramesPer900s);
    EXPECT_TRUE(v.player.IsPlaying());
    EXPECT_FALSE(v.page.ads.adWindow->IsOpen());
    EXPECT_EQ(CallCount(Kind::Show), 0);
}

TEST(AdSchedule, WithoutALoadedAdTheNextAttemptComesFiveSecondsLater) {
    Viewing v(kFrame);
    AdsService::simulation().failLoad = true;
    WatchMovie(v);
    v.host.RunFrames(kFramesPer900s + 1);
    // A due ad that is not loaded sets the timer back to -5 instead of 0, and the movie goes on
    // without a pause or an ad window.
    EXPECT_EQ(v.page.ads.timeSinceLastAd, -5);
    EXPECT_FALSE(v.page.ads.adWindow->IsOpen());
    EXPECT_TRUE(v.log->Contains("Could not load placement interstitial NoFill No ad is available."));
    // From -5 s, 1810 frames add 905 s and end at exactly 900, which is not yet due. The next
    // frame reaches 900.5 s, finds no ad again and returns the timer to -5.
    v.host.RunFrames(kFramesPer900s + 10);
    EXPECT_EQ(v.page.ads.timeSinceLastAd, 900);
    v.host.RunFrames(1);
    EXPECT_EQ(v.page.ads.timeSinceLastAd, -5) << "905 s after the skipped one";
    EXPECT_EQ(CallCount(Kind::Show), 0);
    EXPECT_TRUE(v.player.IsPlaying());
}

TEST(AdSchedule, PausingStopsTheTimerAndSeekingLeavesIt) {
    Viewing v(kFrame);
    WatchMovie(v);
    v.host.RunFrames(100);
    ASSERT_EQ(v.page.ads.timeSinceLastAd, 50);
    v.page.controls.Pause();
    // These paused frames last 2700 s, three whole intervals, so a timer that ran on while paused
    // would have brought an ad.
    v.host.RunFrames(3 * kFramesPer900s);
    // The timer counts time spent playing, not the position in the movie, so a jump of 200 s adds
    // nothing to it.
    v.page.controls.SeekRelative(200);
    EXPECT_EQ(v.page.ads.timeSinceLastAd, 50);
    EXPECT_EQ(CallCount(Kind::Show), 0);
}

TEST(AdSchedule, AnEarlyFirstAdComesAfterMoreThanTenSeconds) {
    Viewing v(kFrame);
    v.page.ads.showFirstAd = true;
    WatchMovie(v);
    // Twenty frames are exactly 10.0 s and not enough. The next one makes 10.5 s and opens the
    // window.
    v.host.RunFrames(20);
    EXPECT_FALSE(v.page.ads.adWindow->IsOpen());
    v.host.RunFrames(1);
    EXPECT_TRUE(v.page.ads.adWindow->IsOpen());
    EXPECT_TRUE(v.page.ads.checkedFirstAd);
    ASSERT_TRUE(v.RunUntil([&] { return v.player.IsPlaying(); }));
    // Another 50 s of playing is far beyond the ten-second limit but short of 900 s, so a second
    // ad here would mean that the early limit still applied.
    v.host.RunFrames(100);
    EXPECT_EQ(v.page.ads.adCount, 1) << "then the regular interval applies";
}

TEST(AdSchedule, AFailedShowClosesTheAdWindowAndResumesTheMovie) {
    Viewing v(kFrame);
    AdsService::simulation().failShow = true;
    WatchMovie(v);
    v.host.RunFrames(kFramesPer900s + 1);
    ASSERT_TRUE(v.RunUntil([&] { return CallCount(Kind::Show) == 1; }));
    // Ten frames give the page 5 s to close the window after the failed show. The short limit
    // keeps a hanging window from passing as a slow one.
    ASSERT_TRUE(v.RunUntil([&] { return !v.page.ads.adWindow->IsOpen(); }, 10));
    EXPECT_TRUE(v.player.IsPlaying());
    EXPECT_TRUE(
        v.log->Contains("Could not show placement interstitial VideoPlayerError The simulated ad failed to play."));
    ASSERT_TRUE(v.RunUntil([&] { return v.page.ads.interstitialReady; }, 10)) << "a new ad is loaded for the next time";
}

TEST(AdSchedule, AFailedReloadMakesTheNextDueAdWait) {
    Viewing v(kFrame);
    WatchMovie(v);
    v.host.RunFrames(kFramesPer900s + 1);
    ASSERT_TRUE(v.RunUntil([&] { return CallCount(Kind::Show) == 1; }));
    // Set only after Show was recorded: the first ad had to load normally, and just the request
    // for its replacement is meant to fail.
    AdsService::simulation().failLoad = true;
    ASSERT_TRUE(v.RunUntil([&] { return v.player.IsPlaying(); }));
    EXPECT_FALSE(v.page.ads.interstitialReady);
    // The interval passes again with no ad ready, so the attempt is skipped and the timer goes to
    // -5 while the show count stays at one.
    v.host.RunFrames(kFramesPer900s + 1);
    EXPECT_EQ(v.page.ads.timeSinceLastAd, -5);
    EXPECT_EQ(CallCount(Kind::Show), 1);
}

TEST(AdSchedule, LeavingDuringAnAdAbandonsItWithoutResumingTheMovie) {
    struct Case {
        const char* name;
        bool afterShow;
    };
    const Case cases[] = {{"while the ad window waits", false}, {"while the ad is on screen", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewing v(kFrame);
        // Six frames keep the ad on screen for 3 s, long enough for the second case to leave while
        // it is still showing.
        AdsService::simulation().showFrames = 6;
        WatchMovie(v);
        v.host.RunFrames(kFramesPer900s + 1);
        ASSERT_TRUE(v.page.ads.adWindow->IsOpen());
        if (c.afterShow) {
            ASSERT_TRUE(v.RunUntil([] { return AdsService::IsShowing(); }));
        }
        v.page.ExitPlayback();
        EXPECT_FALSE(v.page.ads.adWindow->IsOpen());
        // Ten seconds cover both the 3 s wait before a show and the rest of a running ad, so a
        // late callback that reopened the window or resumed the player would be seen.
        v.host.RunFrames(20);
        EXPECT_EQ(CallCount(Kind::Show), c.afterShow ? 1 : 0);
        EXPECT_FALSE(v.player.IsPlaying());
        EXPECT_FALSE(v.page.ads.adWindow->IsOpen());
        EXPECT_EQ(v.page.ads.adCount, c.afterShow ? 1 : 0);
        // One Load belongs to the start of the movie. The second follows a shown ad even though
        // playback was left in the meantime.
        EXPECT_EQ(CallCount(Kind::Load), c.afterShow ? 2 : 1) << "a shown ad is replaced all the same";
    }
}
