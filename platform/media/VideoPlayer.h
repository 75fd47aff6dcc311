// The video player component as the playback screen uses it: opening and controlling a media, what it reports
// about the media and its playback, its tracks, side-loaded SubRip subtitles, and the spectrum of its audio.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace Platform {

// One span of media time in seconds.
struct TimeRange {
    double startTime = 0;
    double endTime = 0;
};

// Ranges of media time (what is buffered, what can be reached by seeking), in time order.
struct TimeRanges {
    std::vector<TimeRange> ranges;

    std::size_t Count() const { return ranges.size(); }
    bool Empty() const { return ranges.empty(); }
    // The earliest start and the latest end; 0 for no ranges.
    double Earliest() const;
    double Latest() const;
    // From the earliest start to the latest end.
    double Span() const { return Latest() - Earliest(); }
};

enum class TrackKind { Video, Audio, Text };

struct MediaTrack {
    std::string name;
    std::string language;
};

// The window applied to the audio before its spectrum is taken.
enum class SpectrumWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;

    // Whether the player is ready to be controlled and to report on its media.
    virtual bool HasControl() const = 0;
    virtual bool HasMediaInfo() const = 0;

    // Opens an absolute path or a URL; false when it cannot be opened.
    virtual bool Open(const std::string& pathOrUrl, bool autoPlay) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Seek(double seconds) = 0;
    // A seek that may land on the nearest key frame, for previews.
    virtual void SeekQuickly(double seconds) = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
    virtual void SetVolume(float volume) = 0;  // 0 to 1
    virtual float Volume() const = 0;

    virtual double CurrentTime() const = 0;
    // In seconds; infinite for a live stream, 0 while unknown.
    virtual double Duration() const = 0;
    virtual TimeRanges BufferedRanges() const = 0;
    virtual TimeRanges SeekableRanges() const = 0;

    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    virtual bool IsBuffering() const = 0;
    virtual bool IsSeeking() const = 0;
    virtual bool IsFinished() const = 0;
    virtual bool HasMetadata() const = 0;
    virtual bool IsStalled() const = 0;
    virtual bool HasAudio() const = 0;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual float FrameRate() const = 0;
    // The frames per second actually being shown.
    virtual float DisplayedFrameRate() const = 0;

    virtual std::vector<MediaTrack> Tracks(TrackKind kind) const = 0;
    // The index of the active track of `kind`, or -1 for none.
    virtual int ActiveTrack(TrackKind kind) const = 0;
    virtual void SetActiveTrack(TrackKind kind, int index) = 0;

    // Loads a SubRip file (an absolute path) and shows it; false when it cannot be loaded.
    virtual bool LoadSubtitles(const std::string& subripPath) = 0;
    virtual void ClearSubtitles() = 0;

    virtual bool HasAudioOutput() const = 0;
    virtual int OutputSampleRate() const = 0;
    // Fills `samples` with the magnitudes of the spectrum of the audio output, lowest frequency first.
    virtual void ReadSpectrum(std::span<float> samples, SpectrumWindow window) = 0;
};

// A short name for a video format: "4K", "1080p" and the like, with the frame rate when it is known
// ("1080p30"); "" for no video.
std::string ResolutionName(int width, int height, float frameRate);

}  // namespace Platform
