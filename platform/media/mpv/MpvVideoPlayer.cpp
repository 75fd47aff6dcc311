/*
 * Drives libmpv and mirrors its state. The control methods send asynchronous requests and change
 * the local fields at once, so the getters can answer before mpv does; PumpEvents has to be called
 * regularly to drain mpv's events and bring those fields in line through OnProperty. Drawing is a
 * separate path: AttachGraphics creates a render context, RenderVideo draws a due frame into a
 * texture the player owns, and DetachGraphics frees both while the GL context is current.
 */
#include "platform/media/mpv/MpvVideoPlayer.h"

#include <mpv/client.h>
#include <mpv/render_gl.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/engine/Log.h"

namespace Platform {

namespace {

// Ids handed to mpv_observe_property. They come back as reply_userdata with each change, so
// OnProperty can switch on a number instead of comparing names.
enum Property : unsigned long long {
    TimePos = 1,
    DurationProperty,
    PauseProperty,
    PausedForCache,
    Seeking,
    EofReached,
    MuteProperty,
    VolumeProperty,
    WidthProperty,
    HeightProperty,
    ContainerFps,
    EstimatedFps,
    TrackList,
    CacheState,
    SeekableProperty,
    SampleRate,
};

// Returns null for a missing key and also for a null or non-map node, so lookups can be passed
// straight to Number, Flag or Text without checks. The result points into mpv's own data and is
// valid only until the next mpv_wait_event.
const mpv_node* Member(const mpv_node* map, const char* key) {
    if (map == nullptr || map->format != MPV_FORMAT_NODE_MAP) return nullptr;
    for (int i = 0; i < map->u.list->num; ++i) {
        if (std::strcmp(map->u.list->keys[i], key) == 0) return &map->u.list->values[i];
    }
    return nullptr;
}

// Takes both number formats, because a property observed as a node arrives in whichever one mpv
// uses for it.
double Number(const mpv_node* node, double fallback = 0) {
    if (node == nullptr) return fallback;
    if (node->format == MPV_FORMAT_DOUBLE) return node->u.double_;
    if (node->format == MPV_FORMAT_INT64) return static_cast<double>(node->u.int64);
    return fallback;
}

bool Flag(const mpv_node* node) {
    return node != nullptr && ((node->format == MPV_FORMAT_FLAG && node->u.flag != 0) ||
                               (node->format == MPV_FORMAT_INT64 && node->u.int64 != 0));
}

// Copies the string, so the result outlives the event it came from.
std::string Text(const mpv_node* node) {
    return node != nullptr && node->format == MPV_FORMAT_STRING ? node->u.string : "";
}

// The mpv properties that choose a track of each kind; they take a track id, or "no" for none.
const char* TrackProperty(TrackKind kind) {
    switch (kind) {
        case TrackKind::Video:
            return "vid";
        case TrackKind::Audio:
            return "aid";
        case TrackKind::Text:
            return "sid";
    }
    return "";
}

// mpv may call this from its own threads and forbids calling its API from here, so it does no more
// than set an atomic flag. The pointer is the address of redraw_, as AttachGraphics passes it, and
// not the player itself.
void OnRenderUpdate(void* player) { static_cast<std::atomic<bool>*>(player)->store(true); }

}  // namespace

// Throws MpvUnavailable when mpv cannot be created or started. The order matters: options first,
// then mpv_initialize, then the observed properties.
MpvVideoPlayer::MpvVideoPlayer(Options options) : options_(options) {
    // mpv refuses to start under a locale that writes numbers with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    mpv_ = mpv_create();
    if (mpv_ == nullptr) throw MpvUnavailable("mpv could not be created");
    const std::pair<const char*, const char*> settings[] = {
        {"vo", options_.videoOutput ? "libmpv" : "null"},
        {"ao", options_.audioOutput ? "auto" : "null"},
        {"ytdl", "no"},  // nothing may download and run outside tools
        {"idle", "yes"},
        {"keep-open", "yes"},  // the end is a state the app sees, not an unloaded file
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"hwdec", "no"},
        {"sub-auto", "no"},
        {"load-scripts", "no"},
        {"config", "no"},
        // The drawing thread renders at once, never waiting for a frame's display time.
        {"video-timing-offset", "0"},
        // Plain scaling and no dithering: software GL draws the video in a fraction of the time.
        {"scale", "bilinear"},
        {"cscale", "bilinear"},
        {"dscale", "bilinear"},
        {"dither-depth", "no"},
        {"correct-downscaling", "no"},
        {"linear-downscaling", "no"},
        {"sigmoid-upscaling", "no"},
        {"hdr-compute-peak", "no"},
    };
    // Options such as "config" and "load-scripts" must be set before mpv_initialize to have their
    // effect. The results are not checked, so an option that the installed mpv does not know does
    // not stop the start.
    for (const auto& [name, value] : settings) mpv_set_option_string(mpv_, name, value);
    if (mpv_initialize(mpv_) < 0) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // released here.
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        throw MpvUnavailable("mpv could not be initialised");
    }
    // Each property is observed as a node, which can carry a number, a flag, a string or a whole
    // list. One that is unavailable arrives without a node, and OnProperty then gets null.
    const std::pair<Property, std::pair<const char*, mpv_format>> observed[] = {
        {TimePos, {"time-pos", MPV_FORMAT_NODE}},
        {DurationProperty, {"duration", MPV_FORMAT_NODE}},
        {PauseProperty, {"pause", MPV_FORMAT_NODE}},
        {PausedForCache, {"paused-for-cache", MPV_FORMAT_NODE}},
        {Seeking, {"seeking", MPV_FORMAT_NODE}},
        {EofReached, {"eof-reached", MPV_FORMAT_NODE}},
        {MuteProperty, {"mute", MPV_FORMAT_NODE}},
        {VolumeProperty, {"volume", MPV_FORMAT_NODE}},
        {WidthProperty, {"width", MPV_FORMAT_NODE}},
        {HeightProperty, {"height", MPV_FORMAT_NODE}},
        {ContainerFps, {"container-fps", MPV_FORMAT_NODE}},
        {EstimatedFps, {"estimated-vf-fps", MPV_FORMAT_NODE}},
        {TrackList, {"track-list", MPV_FORMAT_NODE}},
        {CacheState, {"demuxer-cache-state", MPV_FORMAT_NODE}},
        {SeekableProperty, {"seekable", MPV_FORMAT_NODE}},
        {SampleRate, {"audio-params/samplerate", MPV_FORMAT_NODE}},
    };
    // mpv also reports each property once after this call, so the fields get their first values
    // without a separate query.
    for (const auto& [id, property] : observed) mpv_observe_property(mpv_, id, property.first, property.second);
}

MpvVideoPlayer::~MpvVideoPlayer() {
    // The hook captures this and has to be gone before the object is. The render context must then
    // be freed before the mpv handle it was created from.
    WaitingForMedia(false);
    DetachGraphics();
    if (mpv_ != nullptr) mpv_terminate_destroy(mpv_);
}

// Sends a command without waiting; a refusal shows up later as a reply in PumpEvents. mpv copies
// the arguments during the call, so the pointers into `words` need not live longer, and it finds
// the end of the list by the null pointer.
void MpvVideoPlayer::Command(const std::vector<std::string>& words) {
    std::vector<const char*> args;
    args.reserve(words.size() + 1);
    for (const auto& word : words) args.push_back(word.c_str());
    args.push_back(nullptr);
    mpv_command_async(mpv_, 0, args.data());
}

void MpvVideoPlayer::SetProperty(const char* name, const std::string& value) {
    const char* text = value.c_str();
    // For MPV_FORMAT_STRING mpv expects a pointer to the char pointer, hence the address of
    // `text`.
    mpv_set_property_async(mpv_, 0, name, MPV_FORMAT_STRING, &text);
}

// Keeps one stop hook on the main dispatcher from Open until the media has loaded, ended or been
// stopped. Repeated calls with the same value change nothing. Without a main dispatcher, or on
// another thread, no hook is added. The hook itself ends the waiting.
void MpvVideoPlayer::WaitingForMedia(bool waiting) {
    if (waiting && !loadingHook_) {
        loadingLoop_ = FrameDispatcher::Main();
        if (loadingLoop_ != nullptr && loadingLoop_->IsMainThread())
            loadingHook_ = loadingLoop_->AddStopHook([this] { WaitingForMedia(false); });
    } else if (!waiting && loadingHook_) {
        // Uses the dispatcher remembered when the hook was added, because the hook's id belongs to
        // that one.
        loadingLoop_->RemoveStopHook(*loadingHook_);
        loadingHook_.reset();
    }
}

// Clears what belongs to a single media. opened_ and paused_ are left to the callers, while volume
// and mute carry over to the next media.
void MpvVideoPlayer::ResetMedia() {
    loaded_ = false;
    finished_ = false;
    seeking_ = false;
    pausedForCache_ = false;
    seekable_ = false;
    durationKnown_ = false;
    time_ = 0;
    duration_ = 0;
    width_ = height_ = 0;
    frameRate_ = displayedFrameRate_ = 0;
    buffered_ = {};
    tracks_.clear();
}

bool MpvVideoPlayer::Open(const std::string& pathOrUrl, bool autoPlay) {
    if (pathOrUrl.empty()) return false;
    // A name without "://" is taken as a local path and probed, so a missing file fails at once. A
    // URL passes unprobed; if it cannot be played, that arrives later as an end-file event with an
    // error.
    if (pathOrUrl.find("://") == std::string::npos && !std::ifstream(pathOrUrl).good()) return false;
    ResetMedia();
    opened_ = true;
    paused_ = !autoPlay;
    // Sent before the load, so that a media opened without autoPlay does not start moving first.
    SetProperty("pause", autoPlay ? "no" : "yes");
    Command({"loadfile", pathOrUrl, "replace"});
    WaitingForMedia(true);
    return true;
}

void MpvVideoPlayer::Play() {
    if (!opened_) return;
    if (finished_) Seek(0);  // playing a finished media starts it again
    paused_ = false;
    SetProperty("pause", "no");
}

void MpvVideoPlayer::Pause() {
    if (!opened_) return;
    paused_ = true;
    SetProperty("pause", "yes");
}

// Unlike Pause this unloads the media; with opened_ false, Play, Pause and both seeks do nothing
// until the next Open.
void MpvVideoPlayer::Stop() {
    WaitingForMedia(false);
    Command({"stop"});
    ResetMedia();
    opened_ = false;
    paused_ = false;
}

void MpvVideoPlayer::Seek(double seconds) {
    if (!opened_) return;
    // While this is set, OnProperty drops time reports, so an old position cannot overwrite the
    // target stored below. mpv's own "seeking" reports clear it.
    seeking_ = true;
    finished_ = false;
    time_ = std::max(0.0, seconds);
    // std::to_string writes 12.5 as "12.500000"; the decimal point depends on the numeric locale
    // set in the constructor.
    Command({"seek", std::to_string(time_), "absolute+exact"});
}

// Keeps the same state as Seek but lets mpv stop at a key frame, which is quicker; the time
// reported afterwards can therefore differ from the one asked for.
void MpvVideoPlayer::SeekQuickly(double seconds) {
    if (!opened_) return;
    seeking_ = true;
    finished_ = false;
    time_ = std::max(0.0, seconds);
    Command({"seek", std::to_string(time_), "absolute+keyframes"});
}

void MpvVideoPlayer::SetMuted(bool muted) {
    muted_ = muted;
    SetProperty("mute", muted ? "yes" : "no");
}

void MpvVideoPlayer::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    // mpv counts volume in percent: 0.5 is sent as "50.000000", and OnProperty divides by 100 on
    // the way back.
    SetProperty("volume", std::to_string(volume_ * 100));
}

double MpvVideoPlayer::Duration() const {
    if (!loaded_) return 0;
    // A stream that still has no length and cannot be sought a while after loading is live. (mpv may report
    // the length just after the load itself.)
    if (!durationKnown_ && !seekable_ &&
        std::chrono::steady_clock::now() - loadedAt_ > std::chrono::milliseconds(LiveAfterMilliseconds)) {
        return std::numeric_limits<double>::infinity();
    }
    // This is 0 while the length is unknown, either because the media can be sought or because it
    // loaded too recently to be judged live.
    return duration_;
}

TimeRanges MpvVideoPlayer::SeekableRanges() const {
    if (!loaded_) return {};
    // A seekable media of 90 seconds gives the single range 0 to 90. Otherwise only what the cache
    // holds can be reached.
    if (seekable_ && durationKnown_) return TimeRanges{{{0, duration_}}};
    return buffered_;
}

std::vector<MediaTrack> MpvVideoPlayer::Tracks(TrackKind kind) const {
    std::vector<MediaTrack> found;
    for (const auto& track : tracks_) {
        if (track.kind == kind) found.push_back(track.info);
    }
    return found;
}

// Counts only tracks of the asked kind, in the same order as Tracks. With one video track and two
// audio tracks, the second audio track being selected, Audio gives 1.
int MpvVideoPlayer::ActiveTrack(TrackKind kind) const {
    int index = 0;
    for (const auto& track : tracks_) {
        if (track.kind != kind) continue;
        if (track.selected) return index;
        ++index;
    }
    return -1;
}

// Turns an index within one kind into mpv's track id. An index that matches no track, such as -1,
// runs through the loop, deselects each track of the kind and sends "no".
void MpvVideoPlayer::SetActiveTrack(TrackKind kind, int index) {
    int at = 0;
    for (auto& track : tracks_) {
        if (track.kind != kind) continue;
        // Set locally so that ActiveTrack answers at once. Later tracks keep their mark until mpv
        // reports the list again, but ActiveTrack stops at the first selected one, which is the
        // new choice.
        track.selected = at == index;
        if (at == index) {
            SetProperty(TrackProperty(kind), std::to_string(track.id));
            return;
        }
        ++at;
    }
    SetProperty(TrackProperty(kind), "no");
}

// True means that the file could be opened and the request was sent. Whether mpv accepts its
// content is known only from the later reply.
bool MpvVideoPlayer::LoadSubtitles(const std::string& subripPath) {
    if (!std::ifstream(subripPath).good()) return false;
    Command({"sub-add", subripPath, "select"});
    return true;
}

// Removes subtitle tracks that came from separate files. Those inside the media stay listed and
// are only deselected, so they can be chosen again.
void MpvVideoPlayer::ClearSubtitles() {
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (it->kind == TrackKind::Text && it->external) {
            Command({"sub-remove", std::to_string(it->id)});
            it = tracks_.erase(it);
        } else {
            if (it->kind == TrackKind::Text) it->selected = false;
            ++it;
        }
    }
    SetProperty("sid", "no");
}

void MpvVideoPlayer::ReadSpectrum(std::span<float> samples, SpectrumWindow) {
    // Zeros give the caller a silent spectrum instead of whatever the buffer held before.
    std::fill(samples.begin(), samples.end(), 0.0f);
}

void MpvVideoPlayer::PumpEvents() {
    if (mpv_ == nullptr) return;
    for (;;) {
        // A timeout of 0 never blocks, so the loop ends once the queue is empty. The event and its
        // data are valid only until the next call, which is why the handlers copy what they keep.
        mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event == nullptr || event->event_id == MPV_EVENT_NONE) break;
        switch (event->event_id) {
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto* property = static_cast<const mpv_event_property*>(event->data);
                const auto* node =
                    property->format == MPV_FORMAT_NODE ? static_cast<const mpv_node*>(property->data) : nullptr;
                OnProperty(event->reply_userdata, node);
                break;
            }
            case MPV_EVENT_FILE_LOADED:
                WaitingForMedia(false);
                // A load can still be reported after Stop; the check keeps a closed player from
                // counting as loaded.
                if (opened_) {
                    loaded_ = true;
                    loadedAt_ = std::chrono::steady_clock::now();
                }
                break;
            case MPV_EVENT_END_FILE: {
                WaitingForMedia(false);
                const auto* end = static_cast<const mpv_event_end_file*>(event->data);
                // A failure also sets finished_, so a caller waiting for the end is not left
                // waiting.
                if (end->reason == MPV_END_FILE_REASON_ERROR) {
                    Log::Error(std::string("The video could not be played: ") + mpv_error_string(end->error));
                    loaded_ = false;
                    finished_ = true;
                } else if (end->reason == MPV_END_FILE_REASON_EOF) {
                    // With "keep-open" the end normally shows as "eof-reached" instead, which
                    // OnProperty handles.
                    finished_ = true;
                }
                break;
            }
            case MPV_EVENT_COMMAND_REPLY:
            case MPV_EVENT_SET_PROPERTY_REPLY:
                // Requests are sent without waiting, so this is where their errors come to light.
                if (event->error < 0)
                    Log::Info(std::string("mpv refused a request: ") + mpv_error_string(event->error));
                break;
            default:
                break;
        }
    }
}

// Stores one reported value. Null means that the property is unavailable: time, pause, mute and
// volume then keep their last value, while the others fall back to 0, false or an empty list.
void MpvVideoPlayer::OnProperty(unsigned long long id, const mpv_node* value) {
    switch (static_cast<Property>(id)) {
        case TimePos:
            if (value != nullptr && !seeking_) time_ = Number(value);
            break;
        case DurationProperty:
            // Kept apart from the number, so that Duration can tell an unknown length from a
            // length of 0.
            durationKnown_ = value != nullptr;
            duration_ = Number(value);
            break;
        case PauseProperty:
            if (value != nullptr) paused_ = Flag(value);
            break;
        case PausedForCache:
            pausedForCache_ = Flag(value);
            break;
        case Seeking:
            seeking_ = Flag(value);
            break;
        case EofReached:
            // Only raised here, never lowered; seeking or resetting the media clears it. The check
            // on opened_ ignores a report that arrives after Stop.
            if (opened_ && Flag(value)) finished_ = true;
            break;
        case MuteProperty:
            if (value != nullptr) muted_ = Flag(value);
            break;
        case VolumeProperty:
            if (value != nullptr) volume_ = static_cast<float>(Number(value) / 100);
            break;
        case WidthProperty:
            width_ = static_cast<int>(Number(value));
            break;
        case HeightProperty:
            height_ = static_cast<int>(Number(value));
            break;
        case ContainerFps:
            frameRate_ = static_cast<float>(Number(value));
            break;
        case EstimatedFps:
            displayedFrameRate_ = static_cast<float>(Number(value));
            break;
        case TrackList:
            ReadTracks(value);
            break;
        case CacheState:
            ReadCacheState(value);
            break;
        case SeekableProperty:
            seekable_ = Flag(value);
            break;
        case SampleRate:
            sampleRate_ = static_cast<int>(Number(value));
            break;
    }
}

// Rebuilds the whole list from mpv's report, replacing the selection marks that SetActiveTrack and
// ClearSubtitles set in advance.
void MpvVideoPlayer::ReadTracks(const mpv_node* list) {
    tracks_.clear();
    if (list == nullptr || list->format != MPV_FORMAT_NODE_ARRAY) return;
    for (int i = 0; i < list->u.list->num; ++i) {
        const mpv_node* entry = &list->u.list->values[i];
        const std::string type = Text(Member(entry, "type"));
        Track track;
        if (type == "video") {
            track.kind = TrackKind::Video;
        } else if (type == "audio") {
            track.kind = TrackKind::Audio;
        } else if (type == "sub") {
            track.kind = TrackKind::Text;
        } else {
            continue;
        }
        track.id = static_cast<long long>(Number(Member(entry, "id")));
        track.selected = Flag(Member(entry, "selected"));
        track.external = Flag(Member(entry, "external"));
        track.info.language = Text(Member(entry, "lang"));
        track.info.name = Text(Member(entry, "title"));
        // The name falls back from the title to the file name, then to the language, then to the
        // type with its id, such as "audio 2", so it is not left empty.
        if (track.info.name.empty()) track.info.name = Text(Member(entry, "external-filename"));
        if (track.info.name.empty()) track.info.name = track.info.language;
        if (track.info.name.empty()) track.info.name = type + " " + std::to_string(track.id);
        tracks_.push_back(std::move(track));
    }
}

void MpvVideoPlayer::ReadCacheState(const mpv_node* state) {
    buffered_ = {};
    const mpv_node* ranges = Member(state, "seekable-ranges");
    if (ranges == nullptr || ranges->format != MPV_FORMAT_NODE_ARRAY) return;
    for (int i = 0; i < ranges->u.list->num; ++i) {
        const mpv_node* range = &ranges->u.list->values[i];
        buffered_.ranges.push_back({Number(Member(range, "start")), Number(Member(range, "end"))});
    }
    // TimeRanges promises time order, so the ranges are sorted here whatever order they arrive in.
    std::sort(buffered_.ranges.begin(), buffered_.ranges.end(),
              [](const TimeRange& a, const TimeRange& b) { return a.startTime < b.startTime; });
}

bool MpvVideoPlayer::AttachGraphics(GetProcAddress getProcAddress, void* context) {
    // A second call keeps the existing render context and ignores its arguments.
    if (render_ != nullptr) return true;
    if (!options_.videoOutput || mpv_ == nullptr) return false;
    mpv_opengl_init_params gl{getProcAddress, context};
    char api[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (const int error = mpv_render_context_create(&render_, mpv_, params); error < 0) {
        Log::Error(std::string("The video cannot be drawn in the window: ") + mpv_error_string(error));
        render_ = nullptr;
        return false;
    }
    // mpv keeps the address of redraw_, so it has to stay valid until DetachGraphics frees the
    // render context.
    mpv_render_context_set_update_callback(render_, OnRenderUpdate, &redraw_);
    return true;
}

// Can be called repeatedly or without a prior attach, as the destructor does: each handle is
// checked before it is freed and zeroed afterwards.
void MpvVideoPlayer::DetachGraphics() {
    if (render_ != nullptr) {
        mpv_render_context_free(render_);
        render_ = nullptr;
    }
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    textureWidth_ = textureHeight_ = 0;
    framesRendered_ = 0;
}

void MpvVideoPlayer::RenderVideo() {
    if (render_ == nullptr) return;
    // Cleared before asking mpv, so a frame announced during the drawing below sets the flag again
    // and is not lost.
    redraw_.store(false);
    // With no new frame due, the texture keeps the last picture.
    if ((mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) == 0) return;
    // mpv may have a frame before its size has been reported through PumpEvents. Such a frame is
    // drawn at 1280x720, and the texture is resized once the real size is known.
    const int width = width_ > 0 ? width_ : 1280;
    const int height = height_ > 0 ? height_ : 720;
    // Storage is allocated only at first use or when the size changes. The texture keeps its name
    // across sizes, so the framebuffer can go on using it.
    if (framebuffer_ == 0 || width != textureWidth_ || height != textureHeight_) {
        if (texture_ == 0) glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter needs mipmaps, which are never made here; without this line
        // the texture would be incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        textureWidth_ = width;
        textureHeight_ = height;
    }
    mpv_opengl_fbo fbo{static_cast<int>(framebuffer_), width, height, 0};
    // Unflipped output puts the top of the picture in the texture's first row, as VideoSurface
    // promises.
    int flip = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo}, {MPV_RENDER_PARAM_FLIP_Y, &flip}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(render_, params);
    // Gives the default framebuffer back, so that later drawing goes to the window and not into
    // the video texture.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++framesRendered_;
}

}  // namespace Platform
