// Starting movies and trailers, and leaving playback by the exit control or the back key: titles, streams, the
// screen's orientation, the return window and the viewing events. Ends with a whole viewing: played,
// captioned, interrupted by an ad and left.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/app/playback/PlaybackFixture.h"

using namespace Platform;
using namespace Flickvane::App;
using namespace PlaybackFixture;

namespace {

// Presses the real control in the page, found by its object name, so the handler wired to the
// button is tested too.
void ClickExit(Viewing& v) { FindChild(v.page.gameObject(), "Exit")->GetComponent<Button>()->Click(); }

}  // namespace

TEST(PlaybackFlow, MoviesAndTrailersStartWithTheirEventsTitlesAndStreams) {
    Viewing v;
    // Kept in a variable because another call could return a different port, and the opened URL is
    // compared with it below.
    const std::string stream = Unreachable("m1");
    v.Load({MakeMovie("m1", "Alpha", stream, "https://stream.example/m1-trailer.m3u8")});
    v.page.PlayMovie("m1");
    EXPECT_TRUE(EventValue("start_video:movie:m1").has_value());
    EXPECT_EQ(v.page.titleText->text, "Alpha");
    EXPECT_TRUE(v.page.isPlayingMovie);
    EXPECT_EQ(v.page.movieID, "m1");
    EXPECT_EQ(v.player.openedUrls.back(), stream);
    EXPECT_TRUE(v.player.IsPlaying());
    // The window is still closed at this point, so the screen has not turned although the movie is
    // already playing.
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    v.page.window()->Open();
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft) << "turned once the window has opened";
    EXPECT_TRUE(Screen::fullScreen());

    // These values differ from those of a fresh start, so the checks below can tell what a new
    // start resets and what it keeps.
    v.page.ads.adCount = 2;
    v.page.ads.timeSinceLastAd = 300;
    v.page.ads.checkedFirstAd = true;
    v.page.PlayPreview("m1");
    EXPECT_TRUE(EventValue("start_video:preview:m1").has_value());
    EXPECT_EQ(v.page.titleText->text, "Alpha (Trailer)");
    EXPECT_FALSE(v.page.isPlayingMovie);
    EXPECT_EQ(v.player.openedUrls.back(), "https://stream.example/m1-trailer.m3u8");
    EXPECT_FALSE(v.page.captions.subtitleButton2->activeSelf());
    EXPECT_EQ(v.page.ads.adCount, 2) << "a trailer keeps the movie's ad count";
    EXPECT_EQ(v.page.ads.timeSinceLastAd, 0);
    EXPECT_FALSE(v.page.ads.checkedFirstAd);

    v.page.PlayMovie("m1");
    // The trailer left the count at 2, so this zero comes from starting the movie.
    EXPECT_EQ(v.page.ads.adCount, 0) << "a movie starts its own ad count";

    // Empties the record so that the two entries counted below come from the two failed starts
    // alone.
    v.log->Clear();
    v.page.PlayMovie("gone");
    v.page.PlayPreview("gone");
    EXPECT_FALSE(v.player.IsPlaying()) << "nothing plays under an unknown movie's name";
    const auto entries = v.log->Entries();
    ASSERT_EQ(entries.size(), 2u) << "one line for each start of an unknown movie";
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.kind, LogKind::Error);
        EXPECT_EQ(entry.text, "No published movie has the id gone");
    }
}

TEST(PlaybackFlow, TheExitControlReturnsAndSendsTheShareWatched) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        bool trailer;
        double duration;
        double at;
        std::string kind;
        // The expected event values are whole numbers, cut and not rounded: 125.7 s gives 125, and
        // 125.7 of 600 s is 20.95 percent, sent as 20. For the trailer, 30.5 of 120 s is 25.4
        // percent, sent as 25.
        double seconds;
        double percent;
    };
    const Case cases[] = {
        {"125.7 s into a 600 s movie", false, 600, 125.7, "movie", 125, 20},
        {"a trailer", true, 120, 30.5, "preview", 30, 25},
        {"an unknown length has no share", false, 0, 42.9, "movie", 42, 0},
        {"a live stream has no share", false, kInfinity, 42.9, "movie", 42, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewing v;
        // Set before the start, because the player takes the length from here when it opens the
        // stream.
        v.player.defaultMedia.duration = c.duration;
        v.Load({MakeMovie("m1", "Alpha", Unreachable("m1"))});
        if (c.trailer) {
            v.page.PlayPreview("m1");
            v.page.window()->Open();
        } else {
            v.Watch("m1");
        }
        v.host.RunFrames(1);
        v.player.Seek(c.at);
        ClickExit(v);

        // The movie id follows abs or norm without a separator. An event that was not sent gives
        // an empty optional, which equals no number, so a missing event fails as well.
        EXPECT_EQ(EventValue("stop_video:" + c.kind + ":absm1"), c.seconds);
        EXPECT_EQ(EventValue("stop_video:" + c.kind + ":normm1"), c.percent);
        EXPECT_FALSE(v.page.window()->IsOpen());
        EXPECT_TRUE(v.details.IsOpen()) << "the window playback was started from";
        // Leaving by the control uses up the return window: details opens now, and home is stored
        // for the next time. The back key, tested below, leaves the stored window alone.
        EXPECT_EQ(v.services.returnWindow, v.home.window()) << "the next return goes home";
        EXPECT_FALSE(v.player.IsPlaying());
        EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
        EXPECT_FALSE(Screen::fullScreen());
    }
}

TEST(PlaybackFlow, TheBackKeyReturnsWithoutStopEvents) {
    Viewing v;
    v.Load({MakeMovie("m1", "Alpha", Unreachable("m1"))});
    v.Watch("m1");
    v.host.RunFrames(5);
    // The key closes the same window as the exit control and restores the screen in the same way,
    // but sends no event about the share watched.
    v.Press(KeyCode::Escape);
    EXPECT_FALSE(v.page.window()->IsOpen());
    EXPECT_TRUE(v.details.IsOpen());
    EXPECT_EQ(v.services.returnWindow, &v.details) << "the return window stays";
    EXPECT_FALSE(v.player.IsPlaying());
    EXPECT_FALSE(AnyEventStartingWith("stop_video:"));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_FALSE(Screen::fullScreen());

    v.Press(KeyCode::Space);
    EXPECT_FALSE(v.player.IsPlaying()) << "a closed screen hears no keys";
}

TEST(PlaybackFlow, AMovieIsPlayedCaptionedInterruptedByAnAdAndLeft) {
    LoopbackServer server;
    const std::string vtt = "WEBVTT\n\n00:00:01.000 --> 00:00:04.000\nHello\n\n";
    server.Route("GET", "/m1/captions/EN.vtt", {.body = vtt});
    // The caption host is a real server, so the frames need pacing. At a tenth of a second, ten
    // seconds of playing take about a hundred frames.
    Viewing v(0.1, 0.002);
    // Brings the ad after a little more than 10 s. The regular 900 s would need over 9000 of these
    // frames, three times what RunUntil allows.
    v.page.ads.showFirstAd = true;
    v.Load({MakeMovie("m1", "Alpha", server.Url("/m1/playlist.m3u8"))});
    v.Watch("m1");

    // Only English has a route, so the other two probes find nothing. The caption must be chosen
    // after the menu has filled, since a click on a missing entry does nothing.
    ASSERT_TRUE(v.RunUntil([&] { return v.Entries() == std::vector<std::string>{"English", "Disable"}; }));
    v.ChooseCaption("English");
    ASSERT_TRUE(v.RunUntil([&] { return v.page.captions.subtitleButtonText->text == "CC: English"; }));
    EXPECT_EQ(v.player.subtitleText, "1\n00:00:01,000 --> 00:00:04,000\nHello\n\n");

    ASSERT_TRUE(v.RunUntil([&] { return v.page.ads.adWindow->IsOpen(); }));
    EXPECT_FALSE(v.player.IsPlaying());
    // The window closes by itself after the ad, and the player has to be running again by then.
    ASSERT_TRUE(v.RunUntil([&] { return !v.page.ads.adWindow->IsOpen(); }));
    EXPECT_TRUE(v.player.IsPlaying());
    EXPECT_EQ(v.page.ads.adCount, 1);

    // Another second of playing after the ad, so the position sent on leaving includes time from
    // the resumed movie.
    v.host.RunFrames(10);
    // Read before the exit, which stops the player. The event carries whole seconds, so the
    // fraction is cut off for the comparison.
    const double watched = v.player.CurrentTime();
    ClickExit(v);
    EXPECT_EQ(EventValue("stop_video:movie:absm1"), std::trunc(watched));
    EXPECT_TRUE(v.details.IsOpen());
}
