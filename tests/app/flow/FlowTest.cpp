// The navigation flow in the app's scene after a start against the sample catalogue, and the scene's small
// service behaviours.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/catalogue/InternetConectivity.h"
#include "app/flow/AppScene.h"
#include "app/flow/SceneBehaviours.h"
#include "app/playback/PlaybackPage.h"
#include "app/screens/Page.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/media/HeadlessVideoPlayer.h"
#include "platform/services/AdsService.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "tests/support/CatalogueEnvironment.h"
#include "tests/support/LoopbackServer.h"

using namespace Platform;
using namespace Flickvane::App;

namespace {

// Building one of these runs the whole start, so a test begins with the home window open. The
// server and the environment are declared before the host because members are destroyed in reverse
// order, and the scene needs both for as long as it runs.
struct StartedApp {
    LoopbackServer server;
    ScopedEnvironment environment;
    // The process id keeps test processes that run side by side apart. Tests within one process
    // reuse the same path, which is why the destructor removes it.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flickvane-flow-" + std::to_string(::getpid()));
    std::unique_ptr<HeadlessHost> host;
    // Points into the scene that the host holds, so it must not be used once the host is reset.
    AppManager* app = nullptr;

    StartedApp() {
        // The sample's streams, moved onto the loopback server so that their caption files can be served.
        std::ifstream sample(std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue/movies.json");
        std::string movies((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
        const std::string from = "https://stream.flickvane.example", to = server.Url("/stream");
        // The search resumes behind the inserted text, at + to.size(), so a replacement is not
        // scanned again. The length of `to` varies with the server's port, while `from` has 32
        // characters, so resuming by the old length could land in the wrong place.
        for (auto at = movies.find(from); at != std::string::npos; at = movies.find(from, at + to.size())) {
            movies.replace(at, from.size(), to);
        }
        // The folder served next also holds a movies.json, with the stream addresses unchanged, so
        // the rewritten text needs a route of its own.
        server.Route("GET", "/cdn/movies.json", LoopbackServer::Reply{.body = movies});
        server.ServeFolder("/cdn", std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue");
        PointCatalogueAt(environment, server);
        // The probe asks for a file that the served folder contains, so the app sees a working
        // connection. Both addresses are set before the scene is built, because its requests start
        // from there.
        environment.Set("FLICKVANE_PROBE_URL", server.Url("/cdn/home.json"));
        HeadlessHost::Options options;
        options.persistentDataPath = folder.string();
        options.pacingSeconds = 0.004;
        options.logAnalytics = false;
        host = std::make_unique<HeadlessHost>(options);
        app = &BuildAppScene(host->scene());
        // An ASSERT returns from its function and cannot be used in a constructor, so a start that
        // fails within 2000 frames is reported here and the test body still runs.
        EXPECT_TRUE(host->RunUntil([&] { return app->home->window()->status() == WindowStatus::Opened; }, 2000));
        host->RunFrames(1);  // the home screen fills itself in the next update
    }
    ~StartedApp() {
        // The host would otherwise outlive this body, being a member, and could still use the
        // folder after its removal.
        host.reset();
        std::filesystem::remove_all(folder);
    }

    // The home screen is a list of rows, and each row's container holds a list of tiles, hence the
    // two lookups. The casts are unchecked and rely on both lists being filled with these types.
    MovieTile& FirstHomeTile() {
        auto* row = static_cast<MovieTileList*>(ListView<MovieTileListState>::For(*app->home->container).Items().at(0));
        return *static_cast<MovieTile*>(ListView<MovieTileState>::For(*row->container).Items().at(0));
    }
};

}  // namespace

// The checks follow each click with no frame in between, so the navigation must be finished by the
// time Click() returns.
TEST(Flow, TileTapsOpenTheDetailsAndGrowItsHistory) {
    StartedApp s;
    EXPECT_EQ(s.app->DefaultWindow(), s.app->home->window());
    MovieTile& tile = s.FirstHomeTile();
    tile.gameObject().GetComponent<Button>()->Click();
    MovieDetailsPage& details = *s.app->movieDetails;
    EXPECT_TRUE(details.window()->IsOpen());
    EXPECT_FALSE(s.app->home->window()->IsOpen());
    EXPECT_EQ(details.state().ID, tile.state().ID);
    EXPECT_EQ(details.widgets.title->text, tile.text->text);
    EXPECT_EQ(Analytics::Events().back().id, "see_movie_details:" + *tile.state().ID);
    ASSERT_EQ(details.history.size(), 1u);

    // Home is already the default window here. Moving the default to the details first makes the
    // last check meaningful, since it could otherwise pass without the tap changing anything.
    s.app->SetDefaultWindow(details.window());
    auto related = ListView<MovieTileState>::For(*details.widgets.moreLikeThisContainer).Items();
    ASSERT_FALSE(related.empty());
    related[0]->gameObject().GetComponent<Button>()->Click();
    // The details window is already open, yet the related title adds a second history entry
    // instead of replacing the first.
    EXPECT_EQ(details.history.size(), 2u);
    EXPECT_EQ(s.app->DefaultWindow(), s.app->home->window()) << "a tile tap makes home the return window again";
}

// Follows one title from the home tile through details, playback, captions and an ad, then back by
// the Escape key.
TEST(Flow, TheRoadOfOneRequest) {
    StartedApp s;
    MovieTile& tile = s.FirstHomeTile();
    const std::string id = *tile.state().ID;
    // The route must exist before playback asks for the captions. The request reaches this server
    // only because the fixture rewrote the stream addresses in movies.json.
    s.server.Route("GET", "/stream/" + id + "/captions/EN.vtt",
                   LoopbackServer::Reply{.body = "WEBVTT\n\n00:00:01.000 --> 00:00:04.000\nHello.\n\n"});
    tile.gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(Analytics::Events().back().id, "see_movie_details:" + id);
    MovieDetailsPage& details = *s.app->movieDetails;
    PlaybackPage& playback = *s.app->playback;
    GameObject* play = nullptr;
    for (GameObject* child : details.gameObject().children()) {
        if (child->name == "Play") play = child;
    }
    // The button is looked up by name among the direct children, so a renamed or deeper nested one
    // leaves the pointer null and the test has to stop here.
    ASSERT_NE(play, nullptr);
    play->GetComponent<Button>()->Click();
    EXPECT_TRUE(playback.window()->IsOpen());
    EXPECT_FALSE(s.app->tabbar->IsOpen());
    const auto& events = Analytics::Events();
    // Other events may be logged after the start of the video, so the whole list is searched
    // instead of its last entry.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [&](const AnalyticsEvent& e) { return e.id == "start_video:movie:" + id; }));

    // Asks for the list again at each call, because the items appear only after the caption file
    // has arrived.
    auto captionItems = [&] {
        return ListView<SubtitleButtonState>::For(*playback.captions.subtitleButtonContainer).Items();
    };
    // The captions come over HTTP while frames run, and the button stays inactive until they are
    // there.
    ASSERT_TRUE(s.host->RunUntil([&] { return playback.captions.subtitleButton2->activeSelf(); }, 3000));
    ASSERT_FALSE(captionItems().empty());
    EXPECT_EQ(captionItems().front()->state().Label, "English");
    playback.captions.subtitleButton2->GetComponent<Button>()->Click();
    captionItems().front()->gameObject().GetComponent<Button>()->Click();
    ASSERT_TRUE(s.host->RunUntil([&] { return playback.captions.subtitleButtonText->text == "CC: English"; }, 3000));

    // An hour of media keeps the video from ending before the 900 s mark. The cast holds because
    // the headless host supplies this player.
    static_cast<HeadlessVideoPlayer*>(playback.MediaPlayer())->media().duration = 3600;
    // Half a second a frame turns long playback into few frames: 2 * 880 frames are 880 s, still
    // short of 900, and the next 2 * 60 frames reach 940 s at least. The frames already played
    // leave some of the 20 s margin used up.
    s.host->manualClock()->SetStep(0.5);
    auto shows = [] {
        const auto& calls = AdsService::Calls();
        // Other ad calls and other placements are ignored, so only the display of an interstitial
        // moves the count.
        return std::count_if(calls.begin(), calls.end(), [](const AdsService::Call& c) {
            return c.kind == AdsService::Call::Kind::Show && c.argument == "interstitial";
        });
    };
    s.host->RunFrames(2 * 880);
    EXPECT_EQ(shows(), 0) << "no ad before 900 s of movie time";
    EXPECT_TRUE(s.host->RunUntil([&] { return shows() == 1; }, 2 * 60));

    // Escape is meant for the playback page, so the ad gets up to 200 frames to finish, and 20
    // more let playback go on.
    s.host->RunUntil([] { return !AdsService::IsShowing(); }, 200);
    s.host->RunFrames(20);
    Input::PressKey(KeyCode::Escape);
    // A key press is noticed in a frame's update, so frames must run before the windows are
    // checked.
    s.host->RunFrames(2);
    EXPECT_FALSE(playback.window()->IsOpen());
    EXPECT_TRUE(details.window()->IsOpen());
    EXPECT_TRUE(s.app->tabbar->IsOpen());
}

TEST(Flow, GenreTapsOpenTheGenreGridWithATitleCasedTitle) {
    StartedApp s;
    // Raising the static event reaches the app's handler without a tile. The title is cased for
    // display, "science fiction" becoming "Science Fiction", while the analytics id keeps the raw
    // text.
    GenreTile::Clicked.Raise("science fiction");
    EXPECT_EQ(Analytics::Events().back().id, "explore_genre:science fiction");
    EXPECT_EQ(s.app->genreMovies->window()->title, "Science Fiction");
    EXPECT_TRUE(s.app->genreMovies->window()->IsOpen());

    // The same path again, this time from a real tile, to show that its button raises the event.
    auto* tile = static_cast<GenreTile*>(ListView<GenreTileModel>::For(*s.app->genres->container).Items().at(2));
    tile->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(Analytics::Events().back().id, "explore_genre:" + tile->state().text);
    EXPECT_FALSE(ListView<MovieTileState>::For(*s.app->genreMovies->container).Items().empty());
}

TEST(Flow, PlaybackHidesTheTabBarAndReturnsToTheDetails) {
    StartedApp s;
    s.FirstHomeTile().OnClick();
    s.app->movieDetails->PlayPreview();
    EXPECT_TRUE(s.app->playback->window()->IsOpen());
    EXPECT_FALSE(s.app->tabbar->IsOpen());
    // Starting playback makes the details the default window, which is where closing the playback
    // leads.
    EXPECT_EQ(s.app->DefaultWindow(), s.app->movieDetails->window());
    s.app->playback->window()->Close();
    EXPECT_TRUE(s.app->tabbar->IsOpen());
    // The full movie is started after the preview was closed, to show that both ways of playing
    // set the same return window.
    s.app->movieDetails->PlayMovie();
    EXPECT_EQ(s.app->DefaultWindow(), s.app->movieDetails->window());
}

TEST(Flow, AskToQuitIsConsumedAndOtherEventsPassOn) {
    StartedApp s;
    GameObject& outer = s.host->scene().CreateObject("Outer");
    // An event the app does not consume travels on to its parent, so an extra parent with a
    // listener shows what was let through.
    s.app->gameObject().SetParent(&outer);
    std::vector<std::string> passed;
    outer.AddComponent<EventListener>().Subscribe([&](const UIEvent& e) {
        passed.push_back(e.ID);
        return true;
    });
    s.app->home->EmitEvent("something-else");
    s.app->home->EmitEvent("ask-to-quit");
    // Both events were emitted from the same page. Only the first arrives here, as the second was
    // turned into the question checked below.
    EXPECT_EQ(passed, std::vector<std::string>{"something-else"});
    ASSERT_TRUE(s.app->askPopup->current().has_value());
    EXPECT_EQ(s.app->askPopup->current()->header, "Quit?");
    EXPECT_EQ(s.app->askPopup->current()->body, "Do you want to quit?");
    s.app->askPopup->Answer(true);
    EXPECT_TRUE(s.host->QuitRequested());
}

TEST(Connectivity, TheAppSceneProbesAndAnnounces) {
    std::vector<bool> results;
    // Subscribing before the app starts catches the very first result. The event is static and the
    // handler refers to a local vector, so it must be unsubscribed before the test ends.
    const auto token = InternetConectivity::Changed.Subscribe([&](bool up) { results.push_back(up); });
    StartedApp s;
    ASSERT_NE(InternetConectivity::instance, nullptr);
    EXPECT_EQ(&InternetConectivity::instance->scene(), &s.host->scene());
    EXPECT_TRUE(s.host->RunUntil([&] { return results.size() >= 2; }, 2000)) << "a probe every 2 s of game time";
    InternetConectivity::Changed.Unsubscribe(token);
    EXPECT_EQ(results.front(), true);
    // A lower bound, because the catalogue load can request the same file as the probe.
    EXPECT_GE(s.server.RequestCount("/cdn/home.json"), 2);
}

TEST(Connectivity, ProbesEveryTwoSecondsWithOneInFlight) {
    LoopbackServer server;
    server.Route("GET", "/white.png", LoopbackServer::Reply{.body = "png"});
    // This address accepts the request and never answers, which keeps a probe pending for as long
    // as the server runs.
    server.Route("GET", "/silent.png", LoopbackServer::Reply{.silent = true});
    ScopedEnvironment environment;
    environment.Set("FLICKVANE_PROBE_URL", server.Url("/white.png"));
    HeadlessHost::Options options;
    options.pacingSeconds = 0.004;
    HeadlessHost host(options);
    std::vector<bool> results;
    const auto token = InternetConectivity::Changed.Subscribe([&](bool up) { results.push_back(up); });

    host.scene().CreateObject("first").AddComponent<InternetConectivity>();
    auto& second = host.scene().CreateObject("second").AddComponent<InternetConectivity>();
    host.RunFrames(1);
    // The newer service takes over the static instance, and the older object is gone after one
    // frame.
    EXPECT_EQ(host.scene().FindObject("first"), nullptr) << "the second service replaces the first";
    EXPECT_EQ(InternetConectivity::instance, &second);
    host.RunUntil([&] { return results.size() >= 3; }, 400);
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    // Three results from exactly three requests also show that the replaced service sends no
    // probes of its own.
    EXPECT_EQ(server.RequestCount("/white.png"), 3) << "one probe each 2 s";

    Task<bool> asked = InternetConectivity::Check();
    host.RunUntil([&] { return asked.IsCompleted(); }, 200);
    EXPECT_TRUE(asked.GetResult());

    environment.Set("FLICKVANE_PROBE_URL", server.Url("/silent.png"));
    // At 1/30 s a frame this is about 6.7 s, time enough for three probes, but the unanswered one
    // holds back the rest. The changed variable takes effect at once, so the address is read anew
    // for a probe.
    host.RunFrames(200);  // more than six seconds of game time
    EXPECT_EQ(server.RequestCount("/silent.png"), 1) << "at most one probe in flight";
    environment.Set("FLICKVANE_PROBE_URL", server.Url("/missing.png"));
    server.Stop();  // the silent probe now ends as a failure
    host.RunUntil([&] { return !results.back(); }, 300);
    EXPECT_FALSE(results.back());
    InternetConectivity::Changed.Unsubscribe(token);
}

namespace {
struct Counter : StateRecord {
    int value = 0;
};
// The update hook and the event handler of the test write to the same list, so the order between
// them can be checked.
class CounterPage : public Page<Counter, int> {
public:
    std::vector<std::string> calls;

protected:
    void Render() override {}
    void OnStateUpdate() override { calls.push_back("update:" + std::to_string(PageState())); }
};
}  // namespace

TEST(SceneBehaviours, SmallBehavioursDoWhatTheSceneWiresThemFor) {
    HeadlessHost host;
    auto& spinner = host.scene().CreateObject("spinner").AddComponent<AutoRotate>();
    spinner.rotateDegreesPerSecond = {0, 90, 0};
    host.RunFrames(30);
    // 30 frames of 1/30 s turn the object by 90 degrees, and half a degree of tolerance absorbs
    // the rounding of the many small steps.
    EXPECT_NEAR(Quaternion::Angle(spinner.gameObject().transform.rotation, Quaternion::Euler({0, 90, 0})), 0, 0.5)
        << "a quarter turn about y in one second";

    GameObject& switchObject = host.scene().CreateObject("switch");
    auto& toggle = switchObject.AddComponent<Toggle>();
    auto& relay = switchObject.AddComponent<ToggleSwitchEventProvider>();
    int on = 0, off = 0;
    relay.onSwitchOn.Subscribe([&] { ++on; });
    relay.onSwitchOff.Subscribe([&] { ++off; });
    // The relay splits the toggle's single value into two events: on, off, on gives two and one.
    toggle.SetIsOn(true);
    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
    EXPECT_EQ(on, 2);
    EXPECT_EQ(off, 1);

    // The recorded pulses are shared by the whole process, so those of earlier tests have to go
    // before counting.
    HapticsService::Reset();
    auto& haptics = host.scene().CreateObject("haptics").AddComponent<Haptics>();
    EXPECT_EQ(Haptics::Instance, &haptics);
    HapticsService::SetHasHapticEngine(false);
    // Without a haptic engine the gentle pulse falls back to a plain vibration, which has ended by
    // itself ten frames, or a third of a second, later.
    haptics.Gentle();
    ASSERT_EQ(HapticsService::Pulses().size(), 1u);
    EXPECT_EQ(HapticsService::Pulses()[0].kind, HapticKind::Vibration);
    EXPECT_TRUE(HapticsService::IsRumbling());
    host.RunFrames(10);
    EXPECT_FALSE(HapticsService::IsRumbling());

    auto& link = host.scene().CreateObject("link").AddComponent<OpenURL>();
    link.url = "https://flickvane.example/about";
    link.Open();
    EXPECT_EQ(Application::State().openedUrls, std::vector<std::string>{"https://flickvane.example/about"});

    auto& page = host.scene().CreateObject("page").AddComponent<CounterPage>();
    page.StateUpdated.Subscribe(
        [&](Page<Counter, int>&, const int& value) { page.calls.push_back("event:" + std::to_string(value)); });
    // Setting the state raises the event and then calls the hook, giving event:4 and update:4.
    // Modifying it calls only the hook: a null function leaves the value and still gives update:4,
    // and the increment gives update:5.
    page.SetPageState(4);
    page.ModifyState(nullptr);
    page.ModifyState([](int& value) { value += 1; });
    EXPECT_EQ(page.calls, (std::vector<std::string>{"event:4", "update:4", "update:4", "update:5"}));
}
