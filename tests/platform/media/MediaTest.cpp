// The headless video player on the frame loop, the format names, and the simulated interstitial-ads service.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/HeadlessHost.h"
#include "platform/media/HeadlessVideoPlayer.h"
#include "platform/media/VideoPlayer.h"
#include "platform/services/AdsService.h"

using namespace Platform;

namespace {

// Members are built in order of declaration, so the host has to stand before the player, which is
// created in its scene. The player is only a reference and is valid no longer than the host.
struct PlayerHost {
    HeadlessHost host{[] {
        HeadlessHost::Options options;
        // Half a second per frame turns frame counts into exact times: 4 frames are 2 seconds.
        options.frameSeconds = 0.5;
        options.logAnalytics = false;
        return options;
    }()};
    HeadlessVideoPlayer& player = host.scene().CreateObject("Player").AddComponent<HeadlessVideoPlayer>();
};

}  // namespace

TEST(HeadlessVideoPlayer, PlaysOnTheFrameClockUntilItsEnd) {
    PlayerHost h;
    // Used for an address without an entry in mediaByUrl, such as the one opened below.
    h.player.defaultMedia.duration = 10;
    EXPECT_FALSE(h.player.HasMediaInfo());
    ASSERT_TRUE(h.player.Open("https://s.example/a.m3u8", true));
    h.host.RunFrames(4);
    EXPECT_DOUBLE_EQ(h.player.CurrentTime(), 2);

    h.player.Pause();
    h.host.RunFrames(4);
    EXPECT_DOUBLE_EQ(h.player.CurrentTime(), 2);
    EXPECT_TRUE(h.player.IsPaused());
    h.player.Play();
    // Play was called before, so the player wants to run. The stall alone holds the time at 2
    // while frames go by.
    h.player.stalled = true;
    h.host.RunFrames(4);
    EXPECT_DOUBLE_EQ(h.player.CurrentTime(), 2) << "a stalled stream stands still";
    EXPECT_TRUE(h.player.IsStalled());
    h.player.stalled = false;

    // The seek is cut to the duration of 10 and moves the time at once. The seeking state lasts
    // until the next frame, which also notices the end.
    h.player.Seek(50);
    EXPECT_DOUBLE_EQ(h.player.CurrentTime(), 10) << "a seek stays within the media";
    EXPECT_TRUE(h.player.IsSeeking());
    h.host.RunFrames(1);
    EXPECT_FALSE(h.player.IsSeeking());
    EXPECT_TRUE(h.player.IsFinished());
    EXPECT_FALSE(h.player.IsPlaying());
    // No frame runs between this call and the check, so the jump back to 0 happens inside Play
    // itself.
    h.player.Play();
    EXPECT_DOUBLE_EQ(h.player.CurrentTime(), 0) << "playing a finished media starts it again";

    h.player.mediaByUrl["live"].duration = std::numeric_limits<double>::infinity();
    h.player.Open("live", true);
    // 40 frames are 20 seconds, twice the default duration, so a player that fell back to the
    // default media would have finished.
    h.host.RunFrames(40);
    EXPECT_TRUE(h.player.IsPlaying()) << "a live stream has no end";
    // A failed open does not keep the earlier media: the information about the live stream is gone
    // too.
    EXPECT_FALSE(h.player.Open("", true));
    EXPECT_FALSE(h.player.HasMediaInfo());
}

TEST(HeadlessVideoPlayer, LoadsSubRipFilesAndSwitchesTracks) {
    PlayerHost h;
    // The process id keeps test processes that run at the same time from sharing one file.
    const auto file =
        std::filesystem::temp_directory_path() / ("flickvane-media-" + std::to_string(::getpid()) + ".srt");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the player reads it.
    std::ofstream(file) << "1\n00:00:01,000 --> 00:00:02,000\nHi\n";
    // Two text tracks, at indexes 0 and 1, with -1 for no active one.
    h.player.defaultMedia.text = {{{"English", "en"}, {"French", "fr"}}, -1};
    h.player.Open("a", true);

    EXPECT_FALSE(h.player.LoadSubtitles((file.parent_path() / "missing.srt").string()));
    // A failed load leaves no path behind, so the path tells whether subtitles are loaded.
    EXPECT_FALSE(h.player.subtitlePath.has_value());
    ASSERT_TRUE(h.player.LoadSubtitles(file.string()));
    EXPECT_EQ(h.player.subtitleText, "1\n00:00:01,000 --> 00:00:02,000\nHi\n");
    h.player.ClearSubtitles();
    EXPECT_FALSE(h.player.subtitlePath.has_value());
    std::filesystem::remove(file);

    EXPECT_EQ(h.player.ActiveTrack(TrackKind::Text), -1);
    h.player.SetActiveTrack(TrackKind::Text, 1);
    EXPECT_EQ(h.player.ActiveTrack(TrackKind::Text), 1);
    // Index 2 is the first one past the end. The request is ignored and the earlier choice stays.
    h.player.SetActiveTrack(TrackKind::Text, 2);
    EXPECT_EQ(h.player.ActiveTrack(TrackKind::Text), 1) << "no such track";
    EXPECT_EQ(h.player.Tracks(TrackKind::Text).at(1).name, "French");
}

TEST(TimeRanges, SpanFromTheEarliestStartToTheLatestEnd) {
    EXPECT_EQ(TimeRanges{}.Span(), 0);
    // The ranges are out of order, so taking the first start and the last end would give 300 and
    // 200. The span includes the gaps: 360 - 10 = 350, although the ranges themselves add up to
    // 240.
    const TimeRanges ranges{{{300, 360}, {10, 120}, {130, 200}}};
    EXPECT_EQ(ranges.Earliest(), 10);
    EXPECT_EQ(ranges.Latest(), 360);
    EXPECT_EQ(ranges.Span(), 350);
}

TEST(ResolutionName, NamesCommonFormats) {
    struct Case {
        const char* name;
        int width, height;
        float frameRate;
        const char* text;
    };
    // The rows show the rules: the shorter side names a portrait video, 59.94 is rounded to 60, a
    // rate of 0 drops the suffix, an unlisted size is written as width x height without a rate,
    // and an empty size gives no text.
    const Case cases[] = {
        {"full HD at 30", 1920, 1080, 30, "1080p30"}, {"4K at 59.94", 3840, 2160, 59.94f, "4K60"},
        {"portrait HD", 720, 1280, 25, "720p25"},     {"unknown rate", 1280, 720, 0, "720p"},
        {"odd sizes", 320, 240, 30, "320x240"},       {"no video", 0, 0, 30, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolutionName(c.width, c.height, c.frameRate), c.text);
    }
}

namespace {

// Records every callback as a line.
struct Listener : AdsInitializationListener, AdsLoadListener, AdsShowListener {
    std::vector<std::string> heard;
    void OnAdsInitialized() override { heard.push_back("initialized"); }
    void OnAdsInitializationFailed(AdsInitializationError error, const std::string&) override {
        heard.push_back(std::string("init failed ") + ToString(error));
    }
    void OnAdLoaded(const std::string& placement) override { heard.push_back("loaded " + placement); }
    void OnAdLoadFailed(const std::string& placement, AdsLoadError error, const std::string&) override {
        heard.push_back("load failed " + placement + " " + ToString(error));
    }
    void OnAdShowFailed(const std::string& placement, AdsShowError error, const std::string&) override {
        heard.push_back("show failed " + placement + " " + ToString(error));
    }
    void OnAdShowStarted(const std::string& placement) override { heard.push_back("started " + placement); }
    void OnAdShowClicked(const std::string& placement) override { heard.push_back("clicked " + placement); }
    void OnAdShowCompleted(const std::string& placement, AdsShowCompletionState state) override {
        heard.push_back("completed " + placement + " " + ToString(state));
    }
};

}  // namespace

TEST(AdsService, AnswersAfterItsFrameCounts) {
    PlayerHost h;
    // The service's state is static and outlives a test, so each test resets it before use and
    // again at the end.
    AdsService::Reset();
    AdsService::simulation().initializeFrames = 2;
    AdsService::simulation().showFrames = 3;
    AdsService::simulation().clickDuringShow = true;
    Listener l;
    AdsService::Initialize("game", false, &l);
    // Initialization takes two frames here: after the first the listener must have heard nothing,
    // after the second exactly one line.
    h.host.RunFrames(1);
    EXPECT_TRUE(l.heard.empty());
    h.host.RunFrames(1);
    EXPECT_EQ(l.heard, std::vector<std::string>{"initialized"});

    AdsService::Show("interstitial", &l);
    h.host.RunFrames(1);
    EXPECT_EQ(l.heard.back(), "show failed interstitial NotReady") << "nothing was loaded";
    AdsService::Load("interstitial", &l);
    h.host.RunFrames(1);
    EXPECT_EQ(l.heard.back(), "loaded interstitial");
    AdsService::Show("interstitial", &l);
    h.host.RunFrames(1);
    EXPECT_EQ(l.heard.back(), "clicked interstitial");
    EXPECT_TRUE(AdsService::IsShowing());
    // With the frame already run this makes 3, the count set in showFrames, so the ad completes
    // now.
    h.host.RunFrames(2);
    EXPECT_EQ(l.heard.back(), "completed interstitial Completed");
    AdsService::Show("interstitial", &l);
    h.host.RunFrames(1);
    EXPECT_EQ(l.heard.back(), "show failed interstitial NotReady") << "a shown ad is used up";
    // One Initialize, one Load and three Show calls. The two shows that failed are counted as
    // well.
    EXPECT_EQ(AdsService::Calls().size(), 5u);
    AdsService::Reset();
}

TEST(AdsService, FailsWhenToldAndForgetsListenersThatGo) {
    struct Case {
        const char* name;
        AdsService::Simulation simulation;
        std::vector<std::string> heard;
    };
    AdsService::Simulation failInit;
    failInit.failInitialize = true;
    AdsService::Simulation failLoad;
    failLoad.failLoad = true;
    AdsService::Simulation failShow;
    failShow.failShow = true;
    AdsService::Simulation atOnce;
    // With a count of 0 the answer comes before the call returns, so a listener must be ready for
    // it by then.
    atOnce.initializeFrames = atOnce.loadFrames = atOnce.showFrames = 0;
    // A failure carries on into later steps, since the calls are made regardless: without
    // initialization both loading and showing fail, and without a loaded ad showing fails.
    const Case cases[] = {
        {"initialisation fails",
         failInit,
         {"init failed InternalError", "load failed interstitial NotInitialized",
          "show failed interstitial NotInitialized"}},
        {"loading fails",
         failLoad,
         {"initialized", "load failed interstitial NoFill", "show failed interstitial NotReady"}},
        {"showing fails",
         failShow,
         {"initialized", "loaded interstitial", "show failed interstitial VideoPlayerError"}},
        {"zero frames answer inside the call",
         atOnce,
         {"initialized", "loaded interstitial", "started interstitial", "completed interstitial Completed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerHost h;
        AdsService::Reset();
        // Set after the reset and before Initialize, so the first call already runs under this
        // row's settings.
        AdsService::simulation() = c.simulation;
        Listener l;
        AdsService::Initialize("game", false, &l);
        h.host.RunFrames(1);
        AdsService::Load("interstitial", &l);
        h.host.RunFrames(1);
        AdsService::Show("interstitial", &l);
        h.host.RunFrames(2);
        // The whole list is compared, so an extra callback, such as "started" before a failed
        // show, would fail the row as well.
        EXPECT_EQ(l.heard, c.heard);
    }

    PlayerHost h;
    AdsService::Reset();
    {
        Listener gone;
        AdsService::Initialize("game", false, &gone);
        // Has to come before the closing brace ends the listener's life, because the service still
        // holds its address for the pending answer.
        AdsService::Forget(&gone);
    }
    h.host.RunFrames(2);  // would call into the destroyed listener
    // Forgetting the listener drops the pending initialization itself and not just the callback,
    // so the service is still not initialized after two frames.
    EXPECT_FALSE(AdsService::IsInitialized());
    AdsService::Reset();
}
