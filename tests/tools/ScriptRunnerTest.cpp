// The script runner driving the app's scene in process, against the sample catalogue on a loopback port.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/flow/AppScene.h"
#include "platform/services/Analytics.h"
#include "tests/support/CatalogueEnvironment.h"
#include "tests/support/LoopbackServer.h"
#include "tools/ScriptRunner.h"

using namespace Platform;
using namespace Flickvane::App;
using FlickvaneTools::ScriptError;
using FlickvaneTools::ScriptRunner;

namespace {

struct ScriptedApp {
    LoopbackServer server;
    ScopedEnvironment environment;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flickvane-script-" + std::to_string(::getpid()));
    std::unique_ptr<HeadlessHost> host;
    AppManager* app = nullptr;
    std::ostringstream out;
    std::unique_ptr<ScriptRunner> runner;

    ScriptedApp() {
        server.ServeFolder("/cdn", std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue");
        PointCatalogueAt(environment, server);
        environment.Set("FLICKVANE_PROBE_URL", server.Url("/cdn/home.json"));
        HeadlessHost::Options options;
        options.persistentDataPath = folder.string();
        options.pacingSeconds = 0.002;
        options.logAnalytics = false;
        host = std::make_unique<HeadlessHost>(options);
        app = &BuildAppScene(host->scene());
        runner = std::make_unique<ScriptRunner>(*host, *app, out);
    }
    ~ScriptedApp() {
        runner.reset();
        host.reset();
        std::filesystem::remove_all(folder);
    }

    void Run(const std::string& script) {
        std::istringstream in(script);
        runner->Run(in);
    }
    // The next dump, from a fresh output buffer.
    std::string Dump() {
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
    EXPECT_EQ(home, s.Dump()) << "dumps are stable";

    s.Run("tap \"Fog Over Kestle Pier\"\n# a comment\ntoggle MyList on\n");
    const std::string details = s.Dump();
    EXPECT_TRUE(Has(details, "window MovieDetails"));
    EXPECT_TRUE(Has(details, "Title text=\"Fog Over Kestle Pier\""));
    EXPECT_TRUE(Has(details, "MyList toggle=on"));
    EXPECT_TRUE(Has(details, "notice \"My List\" \"This movie has been added to My List.\""));
    EXPECT_TRUE(Has(Analytics::Events().back().id, "see_movie_details:"));

    s.Run("key back\ntap MyListTab\n");
    EXPECT_TRUE(Has(s.Dump(), "Fog Over Kestle Pier [tap]"));

    s.Run("tap SearchTab\ntype Query \"kestle\"\nsubmit Query\n");
    const std::string search = s.Dump();
    EXPECT_TRUE(Has(search, "ResultCount text=\"One result found.\""));

    s.Run("tap HomeTab\nkey back\n");
    EXPECT_TRUE(Has(s.Dump(), "ask \"Exit App?\""));
    s.Run("answer yes\n");
    EXPECT_TRUE(s.host->QuitRequested());
}

TEST(ScriptRunner, LinesThatCannotRunStopTheScript) {
    ScriptedApp s;
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"jump\n", "script line 1: unknown command: jump"},
        {"frames ten\n", "script line 1: not a number: ten"},
        {"frames 1\ntap Nowhere\n", "script line 2: nothing visible is named \"Nowhere\""},
        {"answer yes\n", "script line 1: no question is open"},
        {"key escape\n", "script line 1: unknown key: escape"},
        {"toggle MyList maybe\n", "script line 1: usage: toggle NAME on|off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            s.Run(c.script);
            ADD_FAILURE() << "ran";
        } catch (const ScriptError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}
