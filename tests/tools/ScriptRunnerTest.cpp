// The script runner driving the app's scene in process, against the sample catalogue on a loopback port.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/flow/AppScene.h"
#include "app/playback/PlaybackPage.h"
#include "platform/services/AdsService.h"
#include "platform/services/Analytics.h"
#include "tests/support/CatalogueEnvironment.h"
#include "tests/support/LoopbackServer.h"
#include "tools/ScriptRunner.h"

using namespace Platform;
using namespace Flickvane::App;
using FlickvaneTools::ScriptError;
using FlickvaneTools::ScriptRunner;
using namespace std::chrono_literals;

namespace {

// One app in this process with everything it talks to. The constructor prepares the server and the
// environment first, then the host, the scene and the runner, since each step uses the ones before
// it. A test then feeds it scripts; the app's state carries over from one Run to the next.
struct ScriptedApp {
    LoopbackServer server;
    ScopedEnvironment environment;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flickvane-script-" + std::to_string(::getpid()));
    std::unique_ptr<HeadlessHost> host;
    // Not owned: it refers to the app built into the host's scene, so it must not be used once the
    // host is gone.
    AppManager* app = nullptr;
    std::ostringstream out;
    std::unique_ptr<ScriptRunner> runner;

    // `routes` may add to the catalogue's routes, or replace them, before the app starts.
    explicit ScriptedApp(const std::function<void(LoopbackServer&)>& routes = {}) {
        // The sample's streams, moved onto the loopback server, where every caption language is there.
        std::ifstream sample(std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue/movies.json");
        std::string movies((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
        const std::string from = "https://stream.flickvane.example", to = server.Url("/stream");
        for (auto at = movies.find(from); at != std::string::npos; at = movies.find(from, at + to.size()))
            movies.replace(at, from.size(), to);
        server.Route("GET", "/cdn/movies.json", LoopbackServer::Reply{.body = movies});
        // Any path under /stream/ gets this same caption file, with a single cue from second 1 to
        // second 4, whichever movie or language is asked for.
        server.RoutePrefix("GET", "/stream/",
                           LoopbackServer::Reply{.body = "WEBVTT\n\n00:00:01.000 --> 00:00:04.000\nHello.\n\n"});
        server.ServeFolder("/cdn", std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue");
        PointCatalogueAt(environment, server);
        environment.Set("FLICKVANE_PROBE_URL", server.Url("/cdn/home.json"));
        // Runs after the default routes are in place and before the host exists, so a test's own
        // routes count from the app's first request.
        if (routes) routes(server);
        HeadlessHost::Options options;
        // Changes the options, so it has to come before the host is built from them.
        FlickvaneTools::UseScriptTime(options);
        options.persistentDataPath = folder.string();
        options.logAnalytics = false;
        host = std::make_unique<HeadlessHost>(options);
        app = &BuildAppScene(host->scene());
        runner = std::make_unique<ScriptRunner>(*host, *app, out);
    }
    ~ScriptedApp() {
        // The runner was given references to the host and the app, so it goes first. The folder
        // goes last, when the host that was given it as its data path is gone.
        runner.reset();
        host.reset();
        std::filesystem::remove_all(folder);
    }

    void Run(const std::string& script) {
        std::istringstream in(script);
        // Drops the result, which tells whether the script quit; the test that needs it calls the
        // runner directly. A line that cannot run leaves here as a ScriptError.
        runner->Run(in);
    }
    // The next dump, from a fresh output buffer.
    std::string Dump() {
        // Throws away what earlier commands printed, so the text returned holds this dump alone.
        out.str("");
        runner->Dump();
        return out.str();
    }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(ScriptRunner, SplitsQuotedWords) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Blanks inside quotes belong to the word, runs of blanks outside them only separate words,
    // and a quoted nothing is still a word: that is how a script can type an empty query.
    const Case cases[] = {{"tap Play", {"tap", "Play"}},
                          {"tap \"Fog Over Kestle Pier\"", {"tap", "Fog Over Kestle Pier"}},
                          {"  type   Query \"two  spaces\"  ", {"type", "Query", "two  spaces"}},
                          {"type Query \"\"", {"type", "Query", ""}},
                          {"", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FlickvaneTools::SplitScriptLine(c.line), c.words);
    }
}

TEST(ScriptRunner, BrowsesLikeATester) {
    ScriptedApp s;
    s.Run("wait-ready\n");
    const std::string home = s.Dump();
    EXPECT_TRUE(Has(home, "window Home \"Home\""));
    EXPECT_TRUE(Has(home, "Title text=\"Featured\""));
    // No frame runs between the two dumps, so any difference would come from the dump itself.
    EXPECT_EQ(home, s.Dump()) << "dumps are stable";

    s.Run("tap \"Fog Over Kestle Pier\"\n# a comment\ntoggle MyList on\n");
    const std::string details = s.Dump();
    EXPECT_TRUE(Has(details, "window MovieDetails"));
    EXPECT_TRUE(Has(details, "Title text=\"Fog Over Kestle Pier\""));
    EXPECT_TRUE(Has(details, "MyList toggle=on"));
    EXPECT_TRUE(Has(details, "notice \"My List\" \"This movie has been added to My List.\""));
    // Reads the last event logged, so neither the toggle nor its notice may log one after the
    // details were opened.
    EXPECT_TRUE(Has(Analytics::Events().back().id, "see_movie_details:"));

    // Continues in the same app: the movie is in this tab because the toggle above put it there.
    s.Run("key back\ntap MyListTab\n");
    EXPECT_TRUE(Has(s.Dump(), "Fog Over Kestle Pier [tap]"));

    s.Run("tap SearchTab\ntype Query \"kestle\"\nsubmit Query\n");
    const std::string search = s.Dump();
    EXPECT_TRUE(Has(search, "ResultCount text=\"One result found.\""));

    // Back asks about leaving only from the home screen, so the script goes there from the search
    // first.
    s.Run("tap HomeTab\nkey back\n");
    EXPECT_TRUE(Has(s.Dump(), "ask \"Exit App?\""));
    s.Run("answer yes\n");
    EXPECT_TRUE(s.host->QuitRequested());
}

// Frame-loop time keeps pace with the network while the app waits for it: a catalogue that is slow to answer
// but within the app's own time limits is loaded from its primary source, not given up on.
TEST(ScriptRunner, WaitReadyWaitsForASlowCatalogueWithinTheAppsTimeLimits) {
    ScriptedApp s([](LoopbackServer& server) {
        std::ifstream file(std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue/persons.json");
        std::string persons((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        server.Route("GET", "/cdn/persons.json", LoopbackServer::Reply{.body = persons, .delay = 2s});
    });
    // Taken from the real clock, not the frame loop's: at least two real seconds must pass, which
    // shows that the script waited for the delayed answer.
    const auto started = std::chrono::steady_clock::now();
    s.Run("wait-ready\n");
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_TRUE(Has(s.Dump(), "window Home \"Home\""));
    EXPECT_EQ(s.server.RequestCount("/cms/persons.json"), 0) << "the backup was asked";
}

TEST(ScriptRunner, LinesThatCannotRunStopTheScript) {
    // One app serves all the cases, so a failed line must leave the runner fit for the next
    // script, with its line count back at 1. Nothing waits for the catalogue, since these lines
    // have to fail without it.
    ScriptedApp s;
    struct Case {
        const char* script;
        const char* message;
    };
    // Two kinds of bad number are told apart: "-1" and "1e3" are not plain digits, while
    // 99999999999 is, but lies above 2147483647. The two-line script shows that the number
    // reported is that of the failing line.
    const Case cases[] = {
        {"jump\n", "script line 1: unknown command: jump"},
        {"frames ten\n", "script line 1: not a number: ten"},
        {"frames 1\ntap Nowhere\n", "script line 2: nothing visible is named or shows \"Nowhere\""},
        {"answer yes\n", "script line 1: no question is open"},
        {"key escape\n", "script line 1: unknown key: escape"},
        {"toggle MyList maybe\n", "script line 1: usage: toggle NAME on|off"},
        {"frames 1 2\n", "script line 1: usage: frames N"},
        {"frames -1\n", "script line 1: not a number: -1"},
        {"frames 99999999999\n", "script line 1: out of range (0 to 2147483647): 99999999999"},
        {"media 1e3\n", "script line 1: not a number: 1e3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            s.Run(c.script);
            // Reached only when the script ran without an error; an exception of another type
            // leaves the loop and fails the test.
            ADD_FAILURE() << "ran";
        } catch (const ScriptError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Every caption entry can be tapped, by its name or by the text it shows; the last choice wins.
TEST(ScriptRunner, TapsEveryMenuEntryByNameOrText) {
    ScriptedApp s;
    PlaybackPage& playback = *s.app->playback;
    s.Run("wait-ready\ntap \"Fog Over Kestle Pier\"\ntap Play\n");
    // The captions button appears some time after Play, and a tap finds only what is visible, so
    // the script has to wait for it. The assertion ends the test here if it never shows.
    ASSERT_TRUE(s.host->RunUntil([&] { return playback.captions.subtitleButton2->activeSelf(); }, 3000));
    s.Run("tap Captions\n");
    const std::string menu = s.Dump();
    for (const char* entry : {"English [tap]", "Spanish [tap]", "Portuguese [tap]"})
        EXPECT_TRUE(Has(menu, entry)) << menu;

    s.Run("tap Spanish\n");
    // The label follows the choice after a while, so it is waited for and not read at once.
    ASSERT_TRUE(s.host->RunUntil([&] { return playback.captions.subtitleButtonText->text == "CC: Spanish"; }, 3000));
    // Opens the menu by the text the button shows now, where the first tap used its name.
    s.Run("tap \"CC: Spanish\"\ntap Portuguese\n");
    ASSERT_TRUE(s.host->RunUntil([&] { return playback.captions.subtitleButtonText->text == "CC: Portuguese"; }, 3000));
}

// The road to an ad: a movie long enough to reach the ad schedule, the ad, and the movie afterwards.
TEST(ScriptRunner, PlaysALongMovieIntoItsAd) {
    ScriptedApp s;
    // The call list is reached through the class, not through this app. Only shown interstitials
    // count; other calls to the service are passed over.
    auto shows = [] {
        const auto& calls = AdsService::Calls();
        return std::count_if(calls.begin(), calls.end(), [](const AdsService::Call& c) {
            return c.kind == AdsService::Call::Kind::Show && c.argument == "interstitial";
        });
    };
    // The length of 1800 s puts the 900 s mark at the middle of the movie, well clear of its end.
    s.Run("wait-ready\ntap \"Fog Over Kestle Pier\"\ntap Play\nmedia 1800\n");
    EXPECT_EQ(s.app->playback->MediaPlayer()->Duration(), 1800);
    // At half a second a frame, the 880 seconds below take 1760 frames.
    s.host->manualClock()->SetStep(0.5);  // the same frame-loop time in fewer frames
    s.Run("seconds 880\n");
    EXPECT_EQ(shows(), 0) << "no ad before 900 s of movie time";
    // Brings the total to 902 s, just past the mark.
    s.Run("seconds 22\n");  // the ad window opens over the paused movie, then the ad shows
    EXPECT_TRUE(Has(s.Dump(), "AdWindow window=open"));
    EXPECT_FALSE(s.app->playback->MediaPlayer()->IsPlaying());
    s.Run("seconds 60\n");
    // Exactly one: the minute that has passed must not bring a second ad.
    EXPECT_EQ(shows(), 1);
    EXPECT_FALSE(AdsService::IsShowing());
    EXPECT_TRUE(Has(s.Dump(), "AdWindow window=closed"));
    EXPECT_TRUE(s.app->playback->MediaPlayer()->IsPlaying()) << "the movie goes on after its ad";
    // Past 900, so the movie went on from where it was paused and did not start over.
    EXPECT_GT(s.app->playback->MediaPlayer()->CurrentTime(), 900);
}

// A quit ends the script: it is printed, and no later line runs.
TEST(ScriptRunner, AQuitEndsTheScript) {
    ScriptedApp s;
    std::istringstream script("wait-ready\nkey back\nanswer yes\ndump\n");
    // Run answers true when the script ended in a quit.
    EXPECT_TRUE(s.runner->Run(script));
    // Compares the whole output: the first three commands print nothing of their own, so the quit
    // is all there is.
    EXPECT_EQ(s.out.str(), "quit\n") << "the dump after the quit did not run";
}
