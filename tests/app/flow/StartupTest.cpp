// The start-up sequence in the app's scene, against the sample catalogue served on a loopback port.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/flow/AppScene.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Time.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Picture.h"
#include "tests/support/CatalogueEnvironment.h"
#include "tests/support/LoopbackServer.h"

using namespace Platform;
using namespace Flickvane::App;
using Reply = LoopbackServer::Reply;

namespace {

// Runs a function in the update of a frame, as a tap on a popup button would.
class DuringFrame : public Behaviour {
public:
    std::function<void()> action;

protected:
    void Update() override {
        // The member is emptied before the function runs, so the action happens once, and one that
        // it sets itself is kept for the next frame.
        if (action) std::exchange(action, nullptr)();
    }
};

// Nothing is served by default, so each test decides which files exist, and one that routes
// nothing gets a failed load.
struct StartupTest : ::testing::Test {
    LoopbackServer server;
    ScopedEnvironment environment;
    std::filesystem::path dataFolder =
        std::filesystem::temp_directory_path() / ("flickvane-startup-" + std::to_string(::getpid()));
    std::shared_ptr<RecordingLogSink> log = std::make_shared<RecordingLogSink>();

    StartupTest() {
        // The log is global, so the sink is added before a host exists and taken out again in the
        // destructor. Otherwise it would go on collecting from later tests.
        Log::AddSink(log);
        PointCatalogueAt(environment, server);
        environment.Set("FLICKVANE_SUPPORT_ADDRESS", "help@flickvane.example");
    }
    ~StartupTest() override {
        Log::RemoveSink(log);
        std::filesystem::remove_all(dataFolder);
    }

    void ServeSampleCatalogue() {
        server.ServeFolder("/cdn", std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue");
    }

    // A test that measures time chooses its own frame length; the others run at 30 frames a
    // second.
    HeadlessHost::Options Options(double frameSeconds = 1.0 / 30.0) const {
        HeadlessHost::Options options;
        options.persistentDataPath = dataFolder.string();
        options.frameSeconds = frameSeconds;
        options.pacingSeconds = 0.004;
        options.logAnalytics = false;
        return options;
    }
};

// Keeps the order of logging and leaves out errors and other kinds, so a test can compare the full
// list of design events.
std::vector<std::string> DesignEventIds() {
    std::vector<std::string> ids;
    for (const auto& e : Analytics::Events()) {
        if (e.kind == AnalyticsEvent::Kind::Design) ids.push_back(e.id);
    }
    return ids;
}

}  // namespace

TEST_F(StartupTest, SuccessfulStartShowsProgressAndOpensHome) {
    ServeSampleCatalogue();
    HeadlessHost host(Options());
    AppManager& app = BuildAppScene(host.scene());
    EXPECT_EQ(app.splash->window()->status(), WindowStatus::Opened) << "the splash opens on creation";
    EXPECT_EQ(AppManager::Instance(), &app);

    std::vector<std::string> texts;
    // Stores a text only when it differs from the last, so many frames at one percentage leave one
    // entry.
    auto record = [&] {
        const std::string& text = app.splash->text->text;
        if (texts.empty() || texts.back() != text) texts.push_back(text);
    };
    host.RunFrames(1);
    record();
    ASSERT_TRUE(host.RunUntil(
        [&] {
            // Recording inside the condition samples the splash as the frames go by, so no step of
            // the progress is missed.
            record();
            return app.home->window()->status() == WindowStatus::Opened;
        },
        3000));
    // Progress moves in thirds and is cut to whole percent, so two thirds, 66.7, shows as 66.
    EXPECT_EQ(texts, (std::vector<std::string>{"Loading...0%", "Loading...33%", "Loading...66%", "Loading...100%"}));
    EXPECT_EQ(app.splash->window()->status(), WindowStatus::Closed);
    EXPECT_TRUE(app.tabbar->IsOpen());
    EXPECT_NE(app.navigator->rule(), nullptr);
    EXPECT_EQ(Picture::Cache(), AppManager::thumbnailCache) << "the thumbnail cache serves every picture";
    EXPECT_EQ(AppManager::thumbnailCache->maxResourceCount, 1000);
    EXPECT_TRUE(AppManager::contentService->Inited);
    EXPECT_EQ(DesignEventIds(), std::vector<std::string>{"time:content_download"});
    // The event carries the seconds the download took since start-up, so it must lie close to the
    // present clock, with one second allowed for the frames in between.
    EXPECT_NEAR(*Analytics::Events()[0].value, Time::realtimeSinceStartup(), 1.0);
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_TRUE(log->Contains("Downloaded home"));
    EXPECT_FALSE(log->Contains("Downloaded movies from backup"));
}

TEST_F(StartupTest, SlowConnectionNoticeOnceJustAfterThirtySeconds) {
    // Silence at both addresses keeps the load pending. An answer of 404 would let it fail and
    // bring up the error popup instead.
    server.Route("GET", "/cdn/persons.json", Reply{.silent = true});
    server.Route("GET", "/cms/persons.json", Reply{.silent = true});
    // A quarter is exact in binary, so the sum reaches 30.0 without rounding error, which 1/30
    // would not guarantee.
    HeadlessHost host(Options(0.25));  // quarter-second frames: 120 of them are exactly 30 s
    BuildAppScene(host.scene());
    auto* notice = host.scene().FindObjectOfType<NotificationPopup>();
    host.RunFrames(120);
    EXPECT_EQ(notice->shownCount(), 0) << "not at 30.0 s";
    // Frame 121 stands at 30.25 s, the first one past the limit.
    host.RunFrames(1);
    ASSERT_EQ(notice->shownCount(), 1);
    EXPECT_EQ(notice->current()->title, "Slow internet!");
    EXPECT_EQ(notice->current()->body, "Consider switching to another network.");
    EXPECT_EQ(notice->current()->seconds, 5);
    // Another 50 s with the load still pending must not repeat the notice.
    host.RunFrames(200);
    EXPECT_EQ(notice->shownCount(), 1);
}

TEST_F(StartupTest, FastLoadShowsNoSlowConnectionNotice) {
    ServeSampleCatalogue();
    HeadlessHost host(Options());
    BuildAppScene(host.scene());
    host.RunFrames(120);
    ASSERT_TRUE(AppManager::contentService->Inited);
    // The load finished within the first 4 s. Jumping far past the 30 s limit shows that the
    // notice depends on an unfinished load and not on the clock alone.
    host.manualClock()->Skip(60);
    host.RunFrames(3);
    EXPECT_EQ(host.scene().FindObjectOfType<NotificationPopup>()->shownCount(), 0);
}

TEST_F(StartupTest, FailedLoadShowsTheErrorPopup) {
    // Both answers quit the app. They differ in whether a mail to the support address is opened
    // first.
    struct Case {
        const char* name;
        bool quit;
    };
    for (const Case c : {Case{"Quit", true}, Case{"Contact us", false}}) {
        SCOPED_TRACE(c.name);
        // The sink belongs to the fixture and outlives the pass, so the error line of the first
        // case would satisfy the check in the second.
        log->Clear();
        HeadlessHost host(Options());  // nothing is routed: every file answers 404
        AppManager& app = BuildAppScene(host.scene());
        ASSERT_TRUE(host.RunUntil([&] { return app.askPopup->current().has_value(); }, 1000));
        const auto& question = *app.askPopup->current();
        EXPECT_EQ(question.header, "Error");
        EXPECT_EQ(question.body, "Could not start the application.");
        EXPECT_EQ(question.positive, "Quit");
        EXPECT_EQ(question.negative, "Contact us");
        ASSERT_EQ(Analytics::Events().size(), 1u);
        EXPECT_EQ(Analytics::Events()[0].kind, AnalyticsEvent::Kind::Error);
        EXPECT_EQ(Analytics::Events()[0].severity, ErrorSeverity::Error);
        // The event id and the log line are separate strings, and each is matched exactly as it is
        // written.
        EXPECT_EQ(Analytics::Events()[0].id, "Coult not get content data");
        const auto entries = log->Entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const LogEntry& e) {
            return e.kind == LogKind::Error && e.text == "Could not get content data";
        }));

        // Answering from within an update gives the quit a frame number that can be compared with
        // the frame just run.
        auto& tap = host.scene().CreateObject("tap").AddComponent<DuringFrame>();
        tap.action = [&] { app.askPopup->Answer(c.quit); };
        host.RunFrames(1);
        const auto answeredFrame = Time::frameCount();
        EXPECT_TRUE(host.QuitRequested());
        EXPECT_EQ(Application::State().quitFrame, answeredFrame) << "quits within the frame of the answer";
        if (c.quit) {
            EXPECT_TRUE(Application::State().openedUrls.empty());
        } else {
            // The spaces of the subject are encoded as %20, and the address is the one the fixture
            // put in the environment.
            EXPECT_EQ(Application::State().openedUrls,
                      std::vector<std::string>{"mailto:help@flickvane.example?subject=Cannot%20start%20app"});
        }
        // A failed load must not report a download time, and home must stay shut behind the popup.
        EXPECT_TRUE(DesignEventIds().empty());
        EXPECT_NE(app.home->window()->status(), WindowStatus::Opened);
    }
}

TEST_F(StartupTest, ABrokenDataFolderNeitherStopsTheStartNorPassesAsACatalogueFailure) {
    ServeSampleCatalogue();
    std::filesystem::create_directories(dataFolder.parent_path());
    // A plain file at this path makes it impossible to create or write anything beneath it. The
    // temporary stream closes at the end of the statement, so the file is in place before the host
    // is built.
    std::ofstream(dataFolder) << "a file where the data folder should be";
    HeadlessHost host(Options());
    AppManager& app = BuildAppScene(host.scene());
    ASSERT_TRUE(host.RunUntil([&] { return app.home->window()->status() == WindowStatus::Opened; }, 3000));
    // The start goes on to home: the storage error is logged under its own text and must not be
    // mistaken for missing content.
    EXPECT_FALSE(app.askPopup->current().has_value());
    EXPECT_FALSE(log->Contains("Could not get content data"));
    const auto entries = log->Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.kind == LogKind::Error &&
               e.text.find((dataFolder / "bookmarks-zavuzod.txt").string()) != std::string::npos;
    })) << "the error line names the bookmark file";
    // The bookmark cannot reach the disk here, so finding it again proves that the list does not
    // depend on a successful save.
    AppManager::bookmarks().Add("m1");
    EXPECT_TRUE(AppManager::bookmarks().Has("m1")) << "the list works in memory";
}
