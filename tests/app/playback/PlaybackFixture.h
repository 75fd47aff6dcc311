// The playback screen in a headless scene with a loaded catalogue, a home screen and a details window to return
// to, for the playback tests.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/playback/PlaybackPage.h"
#include "app/screens/HomePage.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/media/HeadlessVideoPlayer.h"
#include "platform/services/AdsService.h"
#include "platform/services/Analytics.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/ui/ImmediateGui.h"
#include "tests/app/screens/TestServices.h"
#include "tests/support/LoopbackServer.h"

namespace PlaybackFixture {

using Flickvane::CMS::Entity;
using Flickvane::CMS::Iv;
using Flickvane::CMS::Movie;

// Builds the parts of a catalogue entry that playback reads. Tests that do not care about the
// trailer leave its URL at the default.
inline Entity<Movie> MakeMovie(const std::string& id, const std::string& title, const std::string& movieUrl,
                               const std::string& trailerUrl = "https://stream.example/trailer.m3u8") {
    Entity<Movie> item;
    item.id = id;
    item.status = "Published";
    // The data part is optional and starts empty, so it has to exist before the fields below are
    // set.
    item.data.emplace();
    item.data->title = Iv<std::string>{title};
    item.data->movieUrl = Iv<std::string>{movieUrl};
    item.data->trailerUrl = Iv<std::string>{trailerUrl};
    return item;
}

// A stream address where nothing answers, so that caption probes fail at once.
inline std::string Unreachable(const std::string& id) {
    // The path ends in playlist.m3u8, so caption addresses are derived from it as for a real
    // stream. The port is looked up on each call, so a test that compares the address should keep
    // the string.
    return "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/" + id + "/playlist.m3u8";
}

// Reads the bytes unchanged, so line ends can be compared exactly. A file that cannot be opened
// gives an empty string, not an error.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Counts over the whole call record, which Viewing starts afresh, so the numbers in a test are
// totals since its Viewing was built.
inline int CallCount(Platform::AdsService::Call::Kind kind) {
    const auto& calls = Platform::AdsService::Calls();
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [kind](const auto& c) { return c.kind == kind; }));
}

// The value of the last analytics design event with `id`, if one was sent.
inline std::optional<double> EventValue(const std::string& id) {
    std::optional<double> value;
    for (const auto& e : Platform::Analytics::Events()) {
        // The loop does not stop at a match, so the latest event wins. An event sent without a
        // value gives NaN: it counts as present but equals no number.
        if (e.id == id) value = e.value.value_or(std::numeric_limits<double>::quiet_NaN());
    }
    return value;
}

inline bool AnyEventStartingWith(const std::string& prefix) {
    const auto& events = Platform::Analytics::Events();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.id.rfind(prefix, 0) == 0; });
}

// Returns once every thread of the shared pool has finished what was posted to it before. Caption downloads hop
// back to the frame loop from there, so they must be done before a test's loop goes away.
inline void WaitForPoolWork() {
    // Each posted task blocks until as many tasks have arrived as there are threads, so no thread
    // can take two. With four threads, the count reaches four only when all four have left their
    // earlier work. Calling this from a pool thread would hang, because that thread could not take
    // its own task.
    struct Barrier {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t arrived = 0;
    };
    Platform::ThreadPool& pool = Platform::ThreadPool::Shared();
    const std::size_t threads = pool.ThreadCount();
    // Shared with the tasks, since some may still be waking up from the wait after the caller has
    // returned.
    auto barrier = std::make_shared<Barrier>();
    for (std::size_t i = 0; i < threads; ++i) {
        pool.Post([barrier, threads] {
            std::unique_lock lock(barrier->mutex);
            ++barrier->arrived;
            barrier->changed.notify_all();
            barrier->changed.wait(lock, [&] { return barrier->arrived >= threads; });
        });
    }
    std::unique_lock lock(barrier->mutex);
    barrier->changed.wait(lock, [&] { return barrier->arrived >= threads; });
}

// Members are initialised in the order written, and later ones use earlier ones: the host needs
// the folder, the scene comes from the host, and the players belong to the page. Keep that order
// when adding a member. Destruction runs the other way, so the host outlives the references into
// its scene.
struct Viewing {
    // The process id and the test name keep parallel runs apart. It needs a running test, as
    // current_test_info() is null outside one. Two Viewings built in turn by one test share the
    // folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flickvane-playback-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Platform::HeadlessHost host;
    Platform::Scene& scene = host.scene();
    ScreenFixture::TestServices& services = scene.CreateObject("Services").AddComponent<ScreenFixture::TestServices>();
    std::shared_ptr<Platform::RecordingLogSink> log = std::make_shared<Platform::RecordingLogSink>();
    std::shared_ptr<Platform::RecordingGui> gui = std::make_shared<Platform::RecordingGui>();
    Flickvane::App::HomePage& home = Flickvane::App::HomePage::Create(scene, nullptr);
    Platform::Window& details = scene.CreateObject("Details").AddComponent<Platform::Window>();
    Flickvane::App::PlaybackPage& page = Flickvane::App::PlaybackPage::Create(scene, nullptr);
    // The cast to a reference throws when the page was given another kind of player, so a wrong
    // set-up fails at once.
    Platform::HeadlessVideoPlayer& player = dynamic_cast<Platform::HeadlessVideoPlayer&>(*page.controls._mediaPlayer);
    Platform::HeadlessVideoPlayer& preview =
        dynamic_cast<Platform::HeadlessVideoPlayer&>(*page.controls._thumbnailMediaPlayer);
    Platform::OverlayManager& overlay = *page.controls._overlayManager;

    // Ads tests use frames of half a second, whose sums are exact.
    explicit Viewing(double frameSeconds = 0.1, double pacingSeconds = 0)
        : host([&] {
              Platform::HeadlessHost::Options options;
              options.frameSeconds = frameSeconds;
              options.pacingSeconds = pacingSeconds;
              options.persistentDataPath = folder.string();
              options.logAnalytics = false;
              return options;
          }()) {
        // Clears what an earlier run or an earlier case of the same test left, so checks that a
        // file does not exist mean something.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Platform::AdsService::Reset();
        // The sink is added after the page was created, so lines logged during creation are not in
        // the record.
        Platform::Log::AddSink(log);
        Platform::ImmediateGui::Install(gui);
        services.returnWindow = &details;
    }
    ~Viewing() {
        // Has to come first, while the host and the page still exist for work that returns to the
        // frame loop.
        WaitForPoolWork();
        Platform::ImmediateGui::Install(nullptr);
        Platform::Log::RemoveSink(log);
        // The overload with an error code does not throw on a file-system error, which matters
        // inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Replaces the whole catalogue with one filled by hand. Inited is set here because nothing is
    // fetched that would set it. Call it before Watch, which looks the movie up by id.
    void Load(std::vector<Entity<Movie>> movies) {
        auto service = std::make_shared<ContentService>("", "", "", "", "", "");
        service->SetMovies(std::move(movies));
        service->Inited = true;
        services.catalogue = std::move(service);
    }

    // What the navigation flow does for the play button.
    void Watch(const std::string& id) {
        // The movie starts before its window opens. The turn to landscape belongs to the opening,
        // so PlayMovie alone leaves the screen in portrait.
        page.PlayMovie(id);
        page.window()->Open();
    }

    // The key is handled in the frame that follows, so its effects can be checked on return.
    void Press(int key) {
        Platform::Input::PressKey(key);
        host.RunFrames(1);
    }

    // Returns false when the limit is reached first. The default 3000 frames are 300 s at a tenth
    // of a second a frame and 1500 s at half a second, so a wait for a regular ad needs the longer
    // frames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) { return host.RunUntil(done, maxFrames); }

    // The labels of the caption menu, in order.
    std::vector<std::string> Entries() const {
        std::vector<std::string> labels;
        for (auto* item :
             Platform::ListView<Flickvane::App::SubtitleButtonState>::For(*page.captions.subtitleButtonContainer)
                 .Items()) {
            // Takes the text shown on the button, so Entries also checks that the label was drawn.
            labels.push_back(static_cast<Flickvane::App::SubtitleButton*>(item)->text->text);
        }
        return labels;
    }

    void ChooseCaption(const std::string& label) {
        for (auto* item :
             Platform::ListView<Flickvane::App::SubtitleButtonState>::For(*page.captions.subtitleButtonContainer)
                 .Items()) {
            // Clicks the button as a viewer would. A label that is not in the menu clicks nothing
            // and reports nothing, and the test notices only that no change follows.
            if (item->state().Label == label) item->gameObject().GetComponent<Platform::Button>()->Click();
        }
    }

    // Whether a log line starts with `prefix`.
    bool Logged(const std::string& prefix) const {
        const auto texts = log->Texts();
        return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.rfind(prefix, 0) == 0; });
    }

    // Where the page keeps caption files. The folder is not created here, so its absence shows
    // that the page wrote none.
    std::filesystem::path Temp(const std::string& name) const { return folder / "temp" / name; }
};

}  // namespace PlaybackFixture
