// The video player over libmpv: a scene component that plays files and streams (HLS included), renders its
// video through mpv's render API into a GL texture for the window, and loads SubRip subtitles.
//
// Every call into mpv from here is asynchronous: the thread that draws must never wait on mpv, which may be
// waiting on the render context of that same thread. What the player reports comes from the property
// changes mpv sends, handled once a frame (or by PumpEvents).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/media/VideoPlayer.h"
#include "platform/media/VideoSurface.h"
#include "platform/tasks/FrameDispatcher.h"

struct mpv_handle;
struct mpv_render_context;
struct mpv_node;

namespace Platform {

// mpv could not be started.
class MpvUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MpvVideoPlayer : public Behaviour, public VideoPlayer, public VideoSurface {
public:
    struct Options {
        // Off: no video output at all (vo=null), for tests and machines without graphics.
        bool videoOutput = true;
        // Off: no sound device (ao=null).
        bool audioOutput = true;
    };

    MpvVideoPlayer() : MpvVideoPlayer(Options{}) {}
    explicit MpvVideoPlayer(Options options);
    ~MpvVideoPlayer() override;

    // Handles what mpv reported since the last call; the frame's update calls it.
    void PumpEvents();

    bool HasControl() const override { return true; }
    bool HasMediaInfo() const override { return loaded_; }

    bool Open(const std::string& pathOrUrl, bool autoPlay) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(double seconds) override;
    void SeekQuickly(double seconds) override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return muted_; }
    void SetVolume(float volume) override;
    float Volume() const override { return volume_; }

    double CurrentTime() const override { return time_; }
    double Duration() const override;
    TimeRanges BufferedRanges() const override { return opened_ ? buffered_ : TimeRanges{}; }
    TimeRanges SeekableRanges() const override;

    bool IsPlaying() const override { return opened_ && !paused_ && !finished_; }
    bool IsPaused() const override { return opened_ && paused_; }
    bool IsBuffering() const override { return opened_ && (!loaded_ || pausedForCache_); }
    bool IsSeeking() const override { return seeking_; }
    bool IsFinished() const override { return finished_; }
    bool HasMetadata() const override { return loaded_; }
    bool IsStalled() const override { return opened_ && pausedForCache_; }
    bool HasAudio() const override { return loaded_ && ActiveTrack(TrackKind::Audio) >= 0; }

    int Width() const override { return loaded_ ? width_ : 0; }
    int Height() const override { return loaded_ ? height_ : 0; }
    float FrameRate() const override { return loaded_ ? frameRate_ : 0; }
    float DisplayedFrameRate() const override { return IsPlaying() ? displayedFrameRate_ : 0; }

    std::vector<MediaTrack> Tracks(TrackKind kind) const override;
    int ActiveTrack(TrackKind kind) const override;
    void SetActiveTrack(TrackKind kind, int index) override;

    // False when the file cannot be read; mpv then adds and selects it.
    bool LoadSubtitles(const std::string& subripPath) override;
    void ClearSubtitles() override;

    bool HasAudioOutput() const override { return options_.audioOutput; }
    int OutputSampleRate() const override { return sampleRate_ > 0 ? sampleRate_ : 48000; }
    // mpv's client interface gives no access to the audio it plays: the spectrum is silent.
    void ReadSpectrum(std::span<float> samples, SpectrumWindow window) override;

    bool AttachGraphics(GetProcAddress getProcAddress, void* context) override;
    void DetachGraphics() override;
    void RenderVideo() override;
    unsigned VideoTexture() const override { return framesRendered_ > 0 ? texture_ : 0; }
    int VideoTextureWidth() const override { return textureWidth_; }
    int VideoTextureHeight() const override { return textureHeight_; }

protected:
    void Update() override { PumpEvents(); }

private:
    struct Track {
        long long id = 0;
        TrackKind kind = TrackKind::Video;
        MediaTrack info;
        bool selected = false;
        bool external = false;
    };

    void Command(const std::vector<std::string>& words);
    void SetProperty(const char* name, const std::string& value);
    void OnProperty(unsigned long long id, const mpv_node* value);
    void ReadTracks(const mpv_node* list);
    void ReadCacheState(const mpv_node* state);
    void ResetMedia();
    // While mpv loads a file the frame loop counts it as pending work from outside (a stop hook), so that a
    // loop on a manual clock waits for it as it waits for a download instead of running ahead of it.
    void WaitingForMedia(bool waiting);

    Options options_;
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::atomic<bool> redraw_{false};

    FrameDispatcher* loadingLoop_ = nullptr;
    std::optional<std::uint64_t> loadingHook_;
    bool opened_ = false;  // a file was opened and not stopped
    bool loaded_ = false;  // mpv has loaded it
    bool paused_ = false;
    bool finished_ = false;
    bool seeking_ = false;
    bool pausedForCache_ = false;
    bool seekable_ = false;
    bool durationKnown_ = false;
    bool muted_ = false;
    float volume_ = 1;
    double time_ = 0;
    double duration_ = 0;
    int width_ = 0;
    int height_ = 0;
    float frameRate_ = 0;
    float displayedFrameRate_ = 0;
    int sampleRate_ = 0;
    TimeRanges buffered_;
    std::vector<Track> tracks_;

    unsigned framebuffer_ = 0;
    unsigned texture_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    long long framesRendered_ = 0;
    static constexpr int LiveAfterMilliseconds = 1000;
    std::chrono::steady_clock::time_point loadedAt_;
};

}  // namespace Platform
