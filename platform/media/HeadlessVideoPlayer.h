// The video player without decoding or output: a scene component whose playback clock advances with the frame
// loop, and whose media (duration, ranges, tracks, format) and playback flags a host or a test sets.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/media/VideoPlayer.h"

namespace Platform {

struct HeadlessTrackList {
    std::vector<MediaTrack> tracks;
    int active = -1;
};

// What an opened media reports.
struct HeadlessMedia {
    double duration = 600;  // infinite for a live stream, 0 while unknown
    TimeRanges buffered;
    TimeRanges seekable;
    bool hasAudio = true;
    int width = 1920;
    int height = 1080;
    float frameRate = 30;
    HeadlessTrackList video{{{"Video", ""}}, 0};
    HeadlessTrackList audio{{{"Audio", "en"}}, 0};
    HeadlessTrackList text;

    HeadlessTrackList& Tracks(TrackKind kind);
    const HeadlessTrackList& Tracks(TrackKind kind) const;
};

class HeadlessVideoPlayer : public Behaviour, public VideoPlayer {
public:
    // The media that the next Open gets: the entry for its URL, else `defaultMedia`.
    HeadlessMedia defaultMedia;
    std::map<std::string, HeadlessMedia> mediaByUrl;

    // The media open now; changes apply at once.
    HeadlessMedia& media() { return media_; }

    // Playback flags a host sets: while buffering or stalled the clock stands still.
    bool buffering = false;
    bool stalled = false;

    // The audio output.
    bool audioOutput = true;
    int outputSampleRate = 48000;
    std::vector<float> spectrum = std::vector<float>(128, 0.0f);

    // What the player was told.
    std::vector<std::string> openedUrls;
    std::optional<std::string> subtitlePath;  // the SubRip file shown, if any
    std::string subtitleText;                 // its content as loaded
    std::optional<double> lastQuickSeek;
    std::optional<SpectrumWindow> lastSpectrumWindow;

    bool HasControl() const override { return true; }
    bool HasMediaInfo() const override { return opened_; }

    bool Open(const std::string& pathOrUrl, bool autoPlay) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(double seconds) override;
    void SeekQuickly(double seconds) override;
    void SetMuted(bool muted) override { muted_ = muted; }
    bool IsMuted() const override { return muted_; }
    void SetVolume(float volume) override;
    float Volume() const override { return volume_; }

    double CurrentTime() const override { return time_; }
    double Duration() const override { return opened_ ? media_.duration : 0; }
    TimeRanges BufferedRanges() const override { return opened_ ? media_.buffered : TimeRanges{}; }
    TimeRanges SeekableRanges() const override { return opened_ ? media_.seekable : TimeRanges{}; }

    bool IsPlaying() const override { return playing_; }
    bool IsPaused() const override { return paused_; }
    bool IsBuffering() const override { return opened_ && buffering; }
    bool IsSeeking() const override { return seeking_; }
    bool IsFinished() const override { return finished_; }
    bool HasMetadata() const override { return opened_; }
    bool IsStalled() const override { return opened_ && stalled; }
    bool HasAudio() const override { return opened_ && media_.hasAudio; }

    int Width() const override { return opened_ ? media_.width : 0; }
    int Height() const override { return opened_ ? media_.height : 0; }
    float FrameRate() const override { return opened_ ? media_.frameRate : 0; }
    float DisplayedFrameRate() const override { return playing_ ? media_.frameRate : 0; }

    std::vector<MediaTrack> Tracks(TrackKind kind) const override;
    int ActiveTrack(TrackKind kind) const override;
    void SetActiveTrack(TrackKind kind, int index) override;

    // Reads the file whole; false when it cannot be read.
    bool LoadSubtitles(const std::string& subripPath) override;
    void ClearSubtitles() override;

    bool HasAudioOutput() const override { return audioOutput; }
    int OutputSampleRate() const override { return outputSampleRate; }
    void ReadSpectrum(std::span<float> samples, SpectrumWindow window) override;

protected:
    // Advances the clock by the frame's time while playing; a media of known length finishes at its end.
    void Update() override;

private:
    // A live stream, or one whose length is not known yet, has no end to stop at.
    bool HasKnownEnd() const;

    HeadlessMedia media_;
    bool opened_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool finished_ = false;
    bool seeking_ = false;
    bool muted_ = false;
    float volume_ = 1;
    double time_ = 0;
};

}  // namespace Platform
