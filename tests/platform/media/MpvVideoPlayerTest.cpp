// The libmpv player without video or sound output, playing the generated test stream from a loopback server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/HeadlessHost.h"
#include "platform/media/mpv/MpvVideoPlayer.h"
#include "tests/support/LoopbackServer.h"

using namespace Platform;

namespace {

// One server per test and one generated folder for the whole suite. Members are destroyed in
// reverse order, so the host, and with it the player's object, goes away before the server it may
// still be reading from.
class MpvVideoPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        folder_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("mpv-player-test-" + std::to_string(::getpid())));
        const std::string command =
            std::string(FLICKVANE_SOURCE_DIR) + "/scripts/make-test-stream " + folder_->string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*folder_);
        delete folder_;
    }

    void SetUp() override {
        server_.ServeFolder("/stream", folder_->string());
        HeadlessHost::Options options;
        // With 0.01 s a frame, the 1500 frames that Until allows come to 15 s, and 20 frames to
        // about 0.2 s.
        options.pacingSeconds = 0.01;  // mpv plays in real time; each frame gives it some
        host_ = std::make_unique<HeadlessHost>(options);
        player_ = &host_->scene().CreateObject("Player").AddComponent<MpvVideoPlayer>(
            MpvVideoPlayer::Options{.videoOutput = false, .audioOutput = false});
    }

    // Runs frames until `done` holds, for at most about 15 seconds.
    bool Until(const std::function<bool()>& done) { return host_->RunUntil(done, 1500); }

    std::string StreamUrl() const { return server_.Url("/stream/playlist.m3u8"); }

    static std::filesystem::path* folder_;
    LoopbackServer server_;
    std::unique_ptr<HeadlessHost> host_;
    // Borrowed from the object in the host's scene, so it is valid only as long as host_ is.
    MpvVideoPlayer* player_ = nullptr;
};

std::filesystem::path* MpvVideoPlayerTest::folder_ = nullptr;

TEST_F(MpvVideoPlayerTest, PlaysSeeksTakesSubtitlesAndStops) {
    MpvVideoPlayer& player = *player_;
    ASSERT_TRUE(player.Open(StreamUrl(), true));
    // Open returning true only means that loading began; the metadata arrives while frames run.
    ASSERT_TRUE(Until([&] { return player.HasMetadata() && player.Duration() > 0; }));
    EXPECT_NEAR(player.Duration(), 12.0, 0.3);
    ASSERT_TRUE(Until([&] { return player.CurrentTime() > 0.3; }));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Width(), 640);
    EXPECT_EQ(player.Height(), 360);
    EXPECT_NEAR(player.FrameRate(), 25, 0.5);
    EXPECT_EQ(player.Tracks(TrackKind::Video).size(), 1u);
    EXPECT_EQ(player.Tracks(TrackKind::Audio).size(), 1u);
    EXPECT_TRUE(player.HasAudio());
    EXPECT_FALSE(player.SeekableRanges().Empty());

    player.Pause();
    ASSERT_TRUE(Until([&] { return player.IsPaused(); }));
    // Close to the end of the 12 s stream, so that after Play below only about 1.5 s remain before
    // IsFinished.
    player.Seek(10.5);
    // The position is checked too, because IsSeeking alone could be false before the seek has
    // begun. Playback was paused soon after 0.3 s, far from 10.5.
    ASSERT_TRUE(Until([&] { return !player.IsSeeking() && std::fabs(player.CurrentTime() - 10.5) < 0.3; }));
    EXPECT_FALSE(player.IsPlaying());

    const auto srt = *folder_ / "captions.srt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // player opens the file.
    std::ofstream(srt) << "1\n00:00:01,000 --> 00:00:03,000\nThe fog came in at nine.\n\n";
    ASSERT_TRUE(player.LoadSubtitles(srt.string()));
    ASSERT_TRUE(Until([&] { return player.Tracks(TrackKind::Text).size() == 1; }));
    // Loading also selects the track: index 0 becomes active without a call to choose it.
    ASSERT_TRUE(Until([&] { return player.ActiveTrack(TrackKind::Text) == 0; }));
    EXPECT_NE(player.Tracks(TrackKind::Text)[0].name.find("captions.srt"), std::string::npos);
    player.ClearSubtitles();
    ASSERT_TRUE(Until([&] { return player.Tracks(TrackKind::Text).empty(); }));

    player.Play();
    ASSERT_TRUE(Until([&] { return player.IsFinished(); }));
    EXPECT_FALSE(player.IsPlaying());

    player.Stop();
    // No frame runs between Stop and these checks, so the state must be reset by the call itself.
    EXPECT_FALSE(player.HasMediaInfo());
    EXPECT_EQ(player.CurrentTime(), 0);
    EXPECT_EQ(player.Duration(), 0);
}

TEST_F(MpvVideoPlayerTest, RefusesWhatCannotBeOpened) {
    MpvVideoPlayer& player = *player_;
    // An empty address and a missing local file are refused by the return value, with no frame
    // needed.
    EXPECT_FALSE(player.Open("", true));
    EXPECT_FALSE(player.Open((*folder_ / "no-such-file.mp4").string(), true));
    EXPECT_FALSE(player.LoadSubtitles((*folder_ / "no-such-file.srt").string()));

    // A stream the server does not have ends the media without metadata.
    ASSERT_TRUE(player.Open(server_.Url("/stream/missing.m3u8"), true));
    // Here Open succeeds, since the missing playlist is only noticed once the server has answered.
    ASSERT_TRUE(Until([&] { return player.IsFinished(); }));
    EXPECT_FALSE(player.HasMetadata());
}

TEST_F(MpvVideoPlayerTest, VolumeAndMuteReadBackAtOnce) {
    MpvVideoPlayer& player = *player_;
    player.SetVolume(0.25f);
    player.SetMuted(true);
    // Read before any frame has run, so the setters' values must show without waiting for mpv.
    EXPECT_FLOAT_EQ(player.Volume(), 0.25f);
    EXPECT_TRUE(player.IsMuted());
    host_->RunFrames(20);  // mpv's own report agrees
    EXPECT_NEAR(player.Volume(), 0.25f, 1e-3);
    EXPECT_TRUE(player.IsMuted());
    // A volume above the range is clamped: 3 becomes 1.
    player.SetVolume(3);
    EXPECT_FLOAT_EQ(player.Volume(), 1);
}

}  // namespace
