// The playback screen: a movie or its trailer in the video player, with the components it owns: the player
// controls and their overlay, the movie's caption languages, and the interstitial ads during movies. The screen
// itself starts and leaves playback and sends the viewing events.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/playback/PlaybackAds.h"
#include "app/playback/PlaybackCaptions.h"
#include "app/playback/PlaybackControls.h"
#include "app/records/Records.h"
#include "platform/media/VideoPlayer.h"
#include "platform/tasks/Event.h"
#include "platform/tasks/Task.h"
#include "platform/ui/ViewBehaviour.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/Window.h"

namespace Flickvane::App {

class PlaybackPage : public Platform::ViewBehaviour {
public:
    // What the scene wires into the screen and its components.
    struct Widgets {
        PlaybackControls::Widgets controls;
        PlaybackCaptions::Widgets captions;
        Platform::TextLabel* titleText = nullptr;
        Platform::Window* adWindow = nullptr;
    };

    // A screen without widgets: it keeps its analytics, caption and ad bookkeeping but has nothing to show.
    PlaybackPage() : PlaybackPage(Widgets{}) {}
    explicit PlaybackPage(const Widgets& widgets)
        : controls(*this, widgets.controls),
          captions(*this, widgets.captions),
          ads(*this, widgets.adWindow),
          titleText(widgets.titleText) {}
    // The screen's window object with its player, controls, caption menu and ad window under `parent`. Without
    // a player given, the screen gets a headless one (and a headless preview player).
    // Makes the screen's video player on the screen's object; null for the headless one.
    using PlayerMaker = std::function<Platform::VideoPlayer*(Platform::GameObject& screen)>;
    static PlaybackPage& Create(Platform::Scene& scene, Platform::GameObject* parent,
                                const PlayerMaker& makePlayer = {}, Platform::VideoPlayer* thumbnailPlayer = nullptr);

    PlaybackControls controls;
    PlaybackCaptions captions;
    PlaybackAds ads;

    Platform::TextLabel* titleText = nullptr;
    std::optional<CMS::Entity<CMS::Movie>> currentMovie;
    std::string movieID;
    bool isPlayingMovie = false;
    // Raised whenever captions are switched off.
    Platform::Event<> OnDisableSubtitles;

    // --- What the navigation flow and the scene call ---
    // Starts the movie with catalogue id `id`: events, title, ad schedule, stream, then the caption probes,
    // which run on after this returns.
    void PlayMovie(const std::string& id);
    // Starts the trailer of movie `id`; a trailer has no captions and no ads.
    void PlayPreview(const std::string& id);
    // Switches captions to language `code` shown as `label`, or off for "X"; a language is downloaded,
    // converted and loaded after this returns. The latest choice wins.
    void SetSubtitles(const std::string& code, const std::string& label);
    void OnNewSubtitleButtonClicked() { captions.OnNewSubtitleButtonClicked(); }
    // The exit control: back to the return window, with the stop events.
    void ExitPlayback();
    void StartVideo(const std::string& url);
    void StopVideo();
    Platform::VideoPlayer* MediaPlayer() const { return controls._mediaPlayer; }
    // Counts the starts of movies and trailers: late results of an earlier one are dropped.
    std::uint64_t PlayGeneration() const { return playGeneration_; }

    // True exactly when a GET of `url` answers 200; any failure gives false. The request runs on a pool thread;
    // the task completes on the frame loop.
    static Platform::Task<bool> IsURLOK(std::string url);
    // The "Content-Length" of `url`; failures propagate. Completes on the frame loop.
    static Platform::Task<std::int64_t> GetFileSize(std::string url);

    // The caption file of language `code` next to `movie`'s stream.
    static std::string CaptionFileUrl(const CMS::Entity<CMS::Movie>& movie, const std::string& code);
    // Whether a movie id may name files: 1 to 128 of [A-Za-z0-9_-].
    static bool IsSafeFileName(const std::string& id);
    // "mm:ss" below an hour, else "h:mm:ss".
    static std::string TimeString(double seconds);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    const CMS::Movie* CurrentMovieData() const;
    std::optional<CMS::Entity<CMS::Movie>> FindMovie(const std::string& id) const;
    // The window to open when the user leaves playback (kept by the app's services in the scene).
    Platform::Window* ReturnWindow() const;
    bool IsOpen() const;

    Platform::Task<> PlayMovieRoutine(std::string id, std::uint64_t generation);

    std::uint64_t playGeneration_ = 0;
};

}  // namespace Flickvane::App
