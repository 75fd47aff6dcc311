/*
 * Simulates playback without any decoding: Open copies a prepared HeadlessMedia into the player,
 * the controls change flags and a clock, and Update moves that clock by the frame's time. The
 * getters report from the copy and the flags, so a caller sees playing, seeking, finishing and
 * track choices much as with a real player. A seek shows as running until the next Update.
 */
#include "platform/media/HeadlessVideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/engine/Time.h"

namespace Platform {

HeadlessTrackList& HeadlessMedia::Tracks(TrackKind kind) {
    switch (kind) {
        case TrackKind::Video:
            return video;
        case TrackKind::Audio:
            return audio;
        case TrackKind::Text:
            return text;
    }
    return text;
}

const HeadlessTrackList& HeadlessMedia::Tracks(TrackKind kind) const {
    return const_cast<HeadlessMedia&>(*this).Tracks(kind);
}

bool HeadlessVideoPlayer::Open(const std::string& pathOrUrl, bool autoPlay) {
    openedUrls.push_back(pathOrUrl);
    const auto known = mediaByUrl.find(pathOrUrl);
    // The entry is copied, so later changes to the map or to defaultMedia take effect only at the
    // next Open.
    media_ = known != mediaByUrl.end() ? known->second : defaultMedia;
    // An empty path is still recorded, but leaves the player closed and not playing, whatever
    // autoPlay says.
    opened_ = !pathOrUrl.empty();
    time_ = 0;
    finished_ = false;
    seeking_ = false;
    playing_ = opened_ && autoPlay;
    paused_ = false;
    subtitlePath.reset();
    subtitleText.clear();
    return opened_;
}

void HeadlessVideoPlayer::Play() {
    if (!opened_) return;
    // Without going back to 0, the next Update would find the clock at the end and finish again at
    // once.
    if (finished_) {
        time_ = 0;
        finished_ = false;
    }
    playing_ = true;
    paused_ = false;
}

void HeadlessVideoPlayer::Pause() {
    if (!opened_) return;
    playing_ = false;
    paused_ = true;
}

void HeadlessVideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
}

void HeadlessVideoPlayer::Seek(double seconds) {
    if (!opened_ || !std::isfinite(seconds)) return;
    // With a duration of 600, seeking to 700 lands on 600 and seeking to -5 lands on 0.
    time_ = std::max(0.0, seconds);
    if (HasKnownEnd()) time_ = std::min(time_, media_.duration);
    finished_ = false;
    seeking_ = true;
}

void HeadlessVideoPlayer::SeekQuickly(double seconds) {
    lastQuickSeek = seconds;
    Seek(seconds);
}

void HeadlessVideoPlayer::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

std::vector<MediaTrack> HeadlessVideoPlayer::Tracks(TrackKind kind) const {
    return opened_ ? media_.Tracks(kind).tracks : std::vector<MediaTrack>{};
}

int HeadlessVideoPlayer::ActiveTrack(TrackKind kind) const { return opened_ ? media_.Tracks(kind).active : -1; }

void HeadlessVideoPlayer::SetActiveTrack(TrackKind kind, int index) {
    HeadlessTrackList& list = media_.Tracks(kind);
    // -1 selects no track; an index outside the list leaves the current choice as it is.
    if (index >= -1 && index < static_cast<int>(list.tracks.size())) list.active = index;
}

bool HeadlessVideoPlayer::LoadSubtitles(const std::string& subripPath) {
    std::ifstream file(subripPath, std::ios::binary);
    // A file that cannot be opened leaves the subtitles loaded before in place.
    if (!file) return false;
    subtitleText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    subtitlePath = subripPath;
    return true;
}

void HeadlessVideoPlayer::ClearSubtitles() {
    subtitlePath.reset();
    subtitleText.clear();
}

void HeadlessVideoPlayer::ReadSpectrum(std::span<float> samples, SpectrumWindow window) {
    lastSpectrumWindow = window;
    // A request longer than the stored spectrum is padded with zeros.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = i < spectrum.size() ? spectrum[i] : 0.0f;
}

bool HeadlessVideoPlayer::HasKnownEnd() const { return std::isfinite(media_.duration) && media_.duration > 0; }

void HeadlessVideoPlayer::Update() {
    seeking_ = false;
    if (!playing_ || buffering || stalled) return;
    time_ += Time::deltaTime();
    // At 599.99 of 600, a frame of 0.02 gives 600.01, which is cut back to exactly 600.
    if (HasKnownEnd() && time_ >= media_.duration) {
        time_ = media_.duration;
        playing_ = false;
        finished_ = true;
    }
}

}  // namespace Platform
