// The playback screen's scene, its life as a window, starting movies and trailers and leaving playback. Its
// components are in PlaybackControls.cpp, PlaybackCaptions.cpp and PlaybackAds.cpp.
#include "app/playback/PlaybackPage.h"

#include <fmt/format.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "app/screens/HomePage.h"
#include "app/screens/PageSupport.h"
#include "app/screens/ScreenServices.h"
#include "app/screens/Tiles.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/media/HeadlessVideoPlayer.h"
#include "platform/net/WebRequest.h"
#include "platform/services/AdsService.h"
#include "platform/services/Analytics.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/ThreadPool.h"
#include "settings/Settings.h"

using namespace Platform;
using Flickvane::CMS::Entity;
using Flickvane::CMS::Movie;

namespace Flickvane::App {

namespace {

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, because an empty string is found at every position.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

// ---- The scene ----

PlaybackPage& PlaybackPage::Create(Scene& scene, GameObject* parent, const PlayerMaker& makePlayer,
                                   VideoPlayer* thumbnailPlayer) {
    GameObject& object = Declare(PageObject(scene, "Playback", parent), LayoutRole::VideoPage);
    // The maker runs before the page exists and gets only the screen's object. A null result leads
    // to the headless player below, so _mediaPlayer is set in either case.
    VideoPlayer* player = makePlayer ? makePlayer(object) : nullptr;
    auto child = [&scene](const char* name, GameObject& under) -> GameObject& {
        return scene.CreateObject(name, &under);
    };
    // Screen pixels of a landscape 1920 x 1080 screen, origin at the bottom left.
    auto place = [](GameObject& target, float x, float y, float width, float height) -> RectTransform& {
        auto& rect = target.AddComponent<RectTransform>();
        rect.position = {x, y};
        rect.size = {width, height};
        return rect;
    };
    auto label = [&](const char* name, GameObject& under) -> TextLabel* {
        return &child(name, under).AddComponent<TextLabel>();
    };
    // Icon buttons share one material until the screen gives each its own copy.
    const auto iconMaterial = std::make_shared<Material>("IconMorph");
    auto iconButton = [&](const char* name, GameObject& under) -> Button* {
        GameObject& button = child(name, under);
        button.AddComponent<MaterialImage>().material = iconMaterial;
        return &button.AddComponent<Button>();
    };

    // The widgets are gathered first because the page hands them to its controls, captions and ads
    // in its constructor. The page component can therefore only be added once they all exist.
    Widgets w;
    w.controls._mediaPlayer =
        player != nullptr ? player : &child("MediaPlayer", object).AddComponent<HeadlessVideoPlayer>();
    w.controls._thumbnailMediaPlayer = thumbnailPlayer != nullptr
                                           ? thumbnailPlayer
                                           : &child("ThumbnailMediaPlayer", object).AddComponent<HeadlessVideoPlayer>();
    place(object, 960, 540, 1920, 1080);

    GameObject& video = Declare(child("VideoTouch", object), LayoutRole::TouchArea);
    place(video, 960, 540, 1920, 1080);
    w.controls._videoTouch = &video.AddComponent<PointerEventTrigger>();
    w.controls._overlayManager = &child("Overlay", object).AddComponent<OverlayManager>();
    w.titleText = label("Title", object);
    Declare(w.titleText->gameObject(), LayoutRole::Title);

    GameObject& controls = child("Controls", object);
    place(controls, 960, 150, 1920, 300);
    w.controls._controlsGroup = &controls.AddComponent<CanvasGroup>();
    w.controls._buttonPlayPause = iconButton("PlayPause", controls);
    w.controls._buttonTimeBack = &child("TimeBack", controls).AddComponent<Button>();
    w.controls._buttonTimeForward = &child("TimeForward", controls).AddComponent<Button>();
    w.controls._buttonVolume = iconButton("Volume", controls);
    w.controls._buttonOptions = iconButton("Options", controls);

    GameObject& timeSlider = child("TimeSlider", controls);
    place(timeSlider, 960, 260, 1600, 40);
    w.controls._sliderTime = &timeSlider.AddComponent<Slider>();
    timeSlider.AddComponent<PointerEventTrigger>();
    // Positions are centres, so the 1600 wide slider at x 960 runs from 160 to 1760, and the
    // handle starts at its left end.
    place(child("Handle", child("Handle Slide Area", timeSlider)), 160, 260, 30, 30);
    w.controls._segmentsSeek = &child("SegmentsSeek", timeSlider).AddComponent<SegmentsBar>();
    w.controls._segmentsBuffered = &child("SegmentsBuffered", timeSlider).AddComponent<SegmentsBar>();
    w.controls._segmentsProgress = &child("SegmentsProgress", timeSlider).AddComponent<SegmentsBar>();

    GameObject& tip = child("TimelineTip", controls);
    // At height 60 around y 320 the tip covers 290 to 350, clear of the slider, which covers 240
    // to 280.
    w.controls._timelineTip = &place(tip, 960, 320, 160, 60);
    w.controls._timelineTipText = label("Text", tip);

    GameObject& volumeSlider = child("VolumeSlider", controls);
    w.controls._sliderVolume = &volumeSlider.AddComponent<Slider>();
    volumeSlider.AddComponent<PointerEventTrigger>();

    w.controls._textTimeDuration = label("TimeDuration", controls);
    w.controls._textMediaName = label("MediaName", controls);
    w.controls._liveItem = &child("Live", controls);
    GameObject& spectrum = child("AudioSpectrum", controls);
    w.controls._imageAudioSpectrum = &spectrum.AddComponent<MaterialImage>();
    w.controls._imageAudioSpectrum->material = std::make_shared<Material>("AudioSpectrum");
    w.controls._optionsMenuRoot = &child("OptionsMenu", controls);

    GameObject& captions = child("Captions", object);
    captions.AddComponent<Button>();
    w.captions.subtitleButton2 = &captions;
    w.captions.subtitleButtonText = label("Text", captions);
    w.captions.subtitleButtonText->text = "CC";
    w.captions.subtitleButtonListParent = &child("CaptionMenu", object);
    w.captions.subtitleButtonContainer = &child("Entries", *w.captions.subtitleButtonListParent);
    w.captions.subtitleButtonTemplate = &SubtitleButton::Create(scene, &TemplateHolder(scene, object));

    GameObject& ad = child("AdWindow", object);
    w.adWindow = &ad.AddComponent<Window>();
    w.adWindow->title = "Ad";
    w.adWindow->isPage = false;  // over the movie, which stays open beneath it

    GameObject& exitControl = child("Exit", object);
    // The page comes after the exit control's object but before its click handler, which needs a
    // reference to the finished page.
    auto& page = object.AddComponent<PlaybackPage>(w);
    exitControl.AddComponent<Button>().onClick.Subscribe([&page] { page.ExitPlayback(); });
    return page;
}

// ---- Life as a window ----

void PlaybackPage::Awake() {
    // A new screen starts without remembered input; the tracker is class-wide.
    UserInteraction::Reset();
    captions.SubtitleList();
    // Without a window there is nothing to subscribe to, and the screen then never changes the
    // device's orientation.
    if (Window* own = window()) {
        own->onOpeningFinished.Subscribe([](Window&) {
            Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
            Screen::SetFullScreen(true);
        });
        // Work that must happen however the screen is closed belongs here rather than in
        // ExitPlayback, since the back key closes the window without going through that method.
        own->onClosingStarted.Subscribe([this](Window&) {
            StopVideo();
            Screen::SetOrientation(ScreenOrientation::Portrait);
            Screen::SetFullScreen(false);
            ads.AbandonAdSequence();
        });
    }
    eventListener().Subscribe([this](const UIEvent& event) {
        if (event.ID != SubtitleButton::ClickedEventId) return false;
        // The pointer form of any_cast gives null for another payload type instead of throwing.
        // The payload is the language code followed by its label; a shorter list or another type
        // leaves the captions as they are, yet the event still returns true.
        const auto* data = std::any_cast<std::vector<std::string>>(&event.data);
        if (data != nullptr && data->size() >= 2) SetSubtitles((*data)[0], (*data)[1]);
        return true;
    });
}

void PlaybackPage::Start() {
    // The service is given the address of a member of this page, which is why OnDestroy has to
    // withdraw it.
    AdsService::Initialize(Settings::AdsGameId(), false, &ads);
    captions.Start();
    controls.Start();
}

// Must name the same object that Start passed in; otherwise the service could keep a pointer into
// a destroyed page.
void PlaybackPage::OnDestroy() { AdsService::Forget(&ads); }

// A page without a window counts as closed, so Update stops before the ads and controls, and OnGUI
// does nothing.
bool PlaybackPage::IsOpen() const {
    const Window* own = window();
    return own != nullptr && own->IsOpen();
}

void PlaybackPage::Update() {
    // This way out differs from ExitPlayback: it sends no stop_video events and leaves the stored
    // return window unchanged.
    if (BackKeyPressedWhileOpen(*this)) {
        window()->Close();
        if (Window* back = ReturnWindow()) back->Open();
        StopVideo();
    }
    // A closed window's object stays active, so a hidden screen would still hear keys and count ad time.
    if (!IsOpen() || controls._mediaPlayer == nullptr) return;
    ads.Update();
    controls.Update();
}

void PlaybackPage::OnGUI() {
    if (IsOpen()) controls.OnGUI();
}

// ---- Starting movies and trailers ----

std::optional<Entity<Movie>> PlaybackPage::FindMovie(const std::string& id) const {
    // A missing catalogue and an unknown id end the same way, with the logged error and an empty
    // result. The movie is returned as a copy, so callers hold no pointer into the catalogue.
    if (const ContentService* catalogue = LoadedCatalogue(scene())) {
        if (const auto* movie = catalogue->FindMovie(id)) return *movie;
    }
    Log::Error("No published movie has the id " + id);
    return std::nullopt;
}

Window* PlaybackPage::ReturnWindow() const {
    const ScreenServices* services = ScreenServices::Of(scene());
    return services != nullptr ? services->ReturnWindow() : nullptr;
}

// Null both when no movie was found and when the found entity has no data. The pointer leads into
// currentMovie, so it must not be used after currentMovie is assigned again.
const Movie* PlaybackPage::CurrentMovieData() const {
    return currentMovie && currentMovie->data ? &*currentMovie->data : nullptr;
}

void PlaybackPage::StartVideo(const std::string& url) {
    if (controls._mediaPlayer != nullptr) controls._mediaPlayer->Open(url, true);
}

void PlaybackPage::StopVideo() {
    if (controls._mediaPlayer != nullptr) controls._mediaPlayer->Stop();
}

void PlaybackPage::PlayMovie(const std::string& id) {
    // Each start takes a new number and carries it along. If movie A started with 1 and movie B
    // then takes 2, captions work still holding 1 can be told from the current one by comparing it
    // with PlayGeneration.
    const std::uint64_t generation = ++playGeneration_;
    StartCoroutine([this, id, generation] { return PlayMovieRoutine(id, generation); });
}

// The id is taken by value because the coroutine can outlive the caller's string. Nothing is
// awaited before FillMenu, so the title, ad counters and player are all set up in one go, with no
// frame seeing a half-changed screen.
Task<> PlaybackPage::PlayMovieRoutine(std::string id, std::uint64_t generation) {
    Analytics::NewDesignEvent("start_video:movie:" + id);
    captions.Hide();
    currentMovie = FindMovie(id);
    const Movie* movie = CurrentMovieData();
    if (titleText != nullptr) titleText->text = movie != nullptr ? TextOf(movie->title) : "";

    // A movie starts its ad count from zero as well; PlayPreview resets only the other two fields.
    ads.adCount = 0;
    ads.timeSinceLastAd = 0;
    ads.checkedFirstAd = false;
    // Set before the check for a missing movie, so the stop events of ExitPlayback name the
    // requested id even when the lookup failed.
    isPlayingMovie = true;
    movieID = id;

    if (!currentMovie) {
        StopVideo();  // nothing of an earlier movie may go on under this one's name
        co_return;
    }
    StartVideo(movie != nullptr ? TextOf(movie->movieUrl) : "");
    co_await captions.FillMenu(*currentMovie, generation);
}

void PlaybackPage::PlayPreview(const std::string& id) {
    ++playGeneration_;  // probes of an earlier movie must not fill the menu any more
    Analytics::NewDesignEvent("start_video:preview:" + id);
    const auto movie = FindMovie(id);
    // Points into the local copy, so it is valid only until this method returns. The trailer's
    // entity is not stored: currentMovie keeps whatever it held before.
    const Movie* data = movie && movie->data ? &*movie->data : nullptr;
    if (titleText != nullptr) titleText->text = data != nullptr ? TextOf(data->title) + " (Trailer)" : "";
    // ExitPlayback reads this flag to report the stop as "preview" instead of "movie".
    isPlayingMovie = false;
    movieID = id;
    ads.timeSinceLastAd = 0;
    ads.checkedFirstAd = false;
    captions.Hide();
    if (!movie) {
        StopVideo();
        return;
    }
    StartVideo(data != nullptr ? TextOf(data->trailerUrl) : "");
}

// ---- Captions ----

std::string PlaybackPage::CaptionFileUrl(const Entity<Movie>& movie, const std::string& code) {
    // With the stream "m/42/playlist.m3u8" and the code "en" the result is "m/42/captions/en.vtt".
    // A stream address without that playlist name is kept whole and gets "/en.vtt" added to its
    // end.
    std::string folder = movie.data ? TextOf(movie.data->movieUrl) : "";
    ReplaceAll(folder, "playlist.m3u8", "captions");
    return folder + "/" + code + ".vtt";
}

bool PlaybackPage::IsSafeFileName(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    // The ranges are spelled out so that the answer does not depend on the locale. Dots and
    // slashes are refused, so an id such as "../x" cannot lead to another folder.
    for (const char c : id) {
        const bool safe =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!safe) return false;
    }
    return true;
}

void PlaybackPage::SetSubtitles(const std::string& code, const std::string& label) {
    // The closure copies both strings, because the references may end before the coroutine has
    // finished with them.
    StartCoroutine([this, code, label] { return captions.SetSubtitles(code, label); });
}

namespace {

// A blocking request on a pool thread whose outcome the frame loop picks up. Only this shared record crosses
// between the threads, so a pool thread that finishes after the frame loop has gone touches nothing else.
template <class T>
struct PooledRequest {
    // Guards the two fields below: the pool thread writes them first and sets this last, and the
    // waiting side may read them only after seeing it true.
    std::atomic<bool> done{false};
    T value{};
    // Stays null unless the work threw.
    std::exception_ptr failure;
};

// Runs `work` on the pool and resumes the caller with its result or its exception. The closure and
// the coroutine share ownership of the record, so it lives until the later of the two lets go. T
// must be default constructible and copyable.
template <class T, class Work>
Task<T> RunOnPool(Work work) {
    auto request = std::make_shared<PooledRequest<T>>();
    ThreadPool::Shared().Post([request, work = std::move(work)]() mutable {
        // Every exception is caught here, so that `done` is set on failure too; otherwise the
        // waiting coroutine would never resume.
        try {
            request->value = work();
        } catch (...) {
            request->failure = std::current_exception();
        }
        // The release store pairs with the acquire load below, which makes the result or failure
        // visible to the frame loop along with the flag.
        request->done.store(true, std::memory_order_release);
    });
    // Kept as a named local because the awaiter takes its address; it lives in the coroutine frame
    // for the whole wait.
    const std::function<bool()> finished = [request] { return request->done.load(std::memory_order_acquire); };
    co_await WaitUntilAwaiter(&finished);
    if (request->failure) std::rethrow_exception(request->failure);
    co_return request->value;
}

// Probes give up on a host that does not answer within this time; the file then counts as missing.
constexpr std::chrono::seconds ProbeTimeLimit{10};

}  // namespace

Task<bool> PlaybackPage::IsURLOK(std::string url) {
    return RunOnPool<bool>([url = std::move(url)] {
        // Failures are turned into false inside the work, so RunOnPool has no request error to
        // rethrow to whoever awaits the probe.
        try {
            WebRequest request(url);
            request.timeout = ProbeTimeLimit;
            WebResponse response = request.GetResponse();
            // Only 200 counts; other success codes such as 204 or 206 give false.
            const bool ok = response.Status() == 200;
            response.Close();  // the body is not needed
            return ok;
        } catch (...) {
            return false;  // no answer, or an error status: no file
        }
    });
}

Task<std::int64_t> PlaybackPage::GetFileSize(std::string url) {
    return RunOnPool<std::int64_t>([url = std::move(url)] {
        WebRequest request(url);
        // HEAD asks for the headers alone, so the file itself is not transferred.
        request.method = "HEAD";
        WebResponse response = request.GetResponse();
        const auto header = response.Header("Content-Length");
        std::int64_t size = 0;
        const char* end = header ? header->data() + header->size() : nullptr;
        // With no header the default result has no error and a null `ptr`, equal to `end`. It
        // would pass for a parsed size of 0, which is why the check below tests `header` itself.
        const auto parsed = header ? std::from_chars(header->data(), end, size) : std::from_chars_result{};
        // The number must fill the whole header: "120" gives 120, while "120 bytes" stops early
        // and is refused, as is a value too large for 64 bits. The exception travels through
        // RunOnPool to the awaiting coroutine.
        if (!header || header->empty() || parsed.ec != std::errc() || parsed.ptr != end) {
            throw std::runtime_error("The answer has no usable Content-Length.");
        }
        return size;
    });
}

// ---- Leaving ----

void PlaybackPage::ExitPlayback() {
    // Read before the window closes, because closing stops the player.
    const VideoPlayer* player = controls._mediaPlayer;
    const double current = player != nullptr ? player->CurrentTime() : 0;
    const double duration = player != nullptr ? player->Duration() : 0;

    if (Window* own = window()) own->Close();
    // The stored window has to be opened before it is replaced below, or the user would land on
    // the home page instead of where they came from.
    if (Window* back = ReturnWindow()) back->Open();
    ScreenServices* services = ScreenServices::Of(scene());
    if (auto* home = scene().FindObjectOfType<HomePage>(); home != nullptr && services != nullptr) {
        services->SetReturnWindow(home->window());
    }

    const std::string kind = isPlayingMovie ? "movie" : "preview";
    // Whole seconds, cut rather than rounded; a position that is not finite counts as 0.
    const double seconds = std::isfinite(current) ? std::trunc(current) : 0;
    // A zero, unknown or endless duration has no share watched.
    const double percent =
        std::isfinite(duration) && duration != 0 && std::isfinite(current) ? std::trunc(current * 100 / duration) : 0;
    // Leaving movie "7" at 90.7 of 120 seconds sends "stop_video:movie:abs7" with 90 and
    // "stop_video:movie:norm7" with 75, since 9070 / 120 is 75.58 and is cut.
    Analytics::NewDesignEvent("stop_video:" + kind + ":abs" + movieID, seconds);
    Analytics::NewDesignEvent("stop_video:" + kind + ":norm" + movieID, percent);
}

}  // namespace Flickvane::App
