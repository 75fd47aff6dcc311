// The flickvane executable run as a process against a loopback catalogue: exit codes and the start-up log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CatalogueEnvironment.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using Reply = LoopbackServer::Reply;

struct RunResult {
    // Stays -1 when the app could not be started or was ended by a signal, so neither passes for
    // one of its own exit codes.
    int exitCode = -1;
    std::vector<std::string> lines;  // stderr, one entry a line
    std::vector<std::string> out;    // stdout
};

// Runs the app with the catalogue URLs pointing at `server`; returns its exit code and stderr lines.
RunResult RunApp(const LoopbackServer& server, const std::vector<std::string>& arguments) {
    // Named after the test process, so test programs running side by side keep apart. Runs within
    // one process share the name, which works because each run removes the folder before the next
    // begins.
    const auto folder = std::filesystem::temp_directory_path() / ("flickvane-cli-" + std::to_string(::getpid()));
    ScopedEnvironment environment;
    // Done before the spawn: RunProcess gives the child the environment as it stands at that
    // moment.
    PointCatalogueAt(environment, server);
    std::vector<std::string> argv = {FLICKVANE_EXECUTABLE, "--headless", "--data-dir", (folder / "data").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Blocks until the app has exited, with no time limit of its own, so each script or flag
    // passed in must bring the app to an end.
    ProcessResult process = RunProcess(argv);
    std::filesystem::remove_all(folder);
    return RunResult{process.exitCode, std::move(process.err), std::move(process.out)};
}

// The positions of `wanted` in `lines`, in order; fails the test when one is missing or out of order.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    // One cursor moves through `lines` for the whole list. With the lines a, b, c and the wanted
    // c, a, it stops at c, moves past it and reaches the end without finding a. Unrelated lines in
    // between are skipped, but a wanted line has to match in full.
    std::size_t at = 0;
    for (const auto& w : wanted) {
        while (at < lines.size() && lines[at] != w) ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << w;
        // With the cursor at the end, every later entry would fail too, so the first one missing
        // is the only one reported.
        if (at == lines.size()) return;
        // Moves past the match, so a line wanted twice has to be logged twice.
        ++at;
    }
}

std::string SampleFolder() { return std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue"; }

}  // namespace

TEST(FlickvaneCli, ReadyAgainstTheSampleCatalogue) {
    LoopbackServer server;
    server.ServeFolder("/cdn", SampleFolder());
    const auto run = RunApp(server, {"--exit-when-ready"});
    EXPECT_EQ(run.exitCode, 0);
    ExpectInOrder(run.lines, {"Downloading persons", "Downloaded persons", "Downloading movies", "Downloaded movies",
                              "Downloading home", "Downloaded home"});
    // The numbers around this text depend on the catalogue, so only the fixed middle of the line
    // is looked for.
    EXPECT_NE(std::find_if(run.lines.begin(), run.lines.end(),
                           [](const std::string& l) {
                               return l.find(" lists for home page found with a total of ") != std::string::npos;
                           }),
              run.lines.end());
    // All primary files answer here, so the backup must not have been asked.
    EXPECT_EQ(server.RequestCount("/cms/movies.json"), 0);
}

TEST(FlickvaneCli, LateMoviesPrimaryIsReplacedByItsBackup) {
    LoopbackServer server;
    server.ServeFolder("/cdn", SampleFolder());
    server.ServeFolder("/cms", SampleFolder());
    std::ifstream movies(SampleFolder() + "/movies.json");
    std::stringstream body;
    body << movies.rdbuf();
    // The body is the real file, so it is the six seconds of delay alone, not bad content, that
    // sends the app to the backup under /cms.
    server.Route("GET", "/cdn/movies.json", Reply{.body = body.str(), .delay = std::chrono::seconds(6)});
    const auto run = RunApp(server, {"--exit-when-ready"});
    EXPECT_EQ(run.exitCode, 0);
    ExpectInOrder(run.lines, {"Downloading movies", "Downloaded movies from backup", "Downloaded home"});
}

TEST(FlickvaneCli, FailingBackupsEndWithTheErrorPopup) {
    LoopbackServer server;  // nothing routed: every file answers 404
    const auto run = RunApp(server, {"--exit-when-ready"});
    // A start that fails exits with 1, which keeps it apart from the 2 of a bad command line.
    EXPECT_EQ(run.exitCode, 1);
    ExpectInOrder(run.lines, {"Downloading persons", "[error] Could not get content data",
                              "analytics error event (Error): Coult not get content data"});
}

TEST(FlickvaneCli, BadCommandLinesExitWithTwo) {
    LoopbackServer server;
    // Negative numbers, a word, an exponent, a fraction, nothing at all, and twenty nines, which
    // are all digits but exceed even an unsigned 64-bit integer.
    for (const char* frames : {"-1", "-3", "ten", "1e99", "1.5", "", "99999999999999999999"}) {
        SCOPED_TRACE(frames);
        const auto run = RunApp(server, {"--frames", frames});
        EXPECT_EQ(run.exitCode, 2);
        // Compares the whole of stderr, so the run must have stopped at the message, before any
        // "Downloading" line. The quotes make the empty value visible as "".
        EXPECT_EQ(run.lines, (std::vector<std::string>{"--frames: not a whole number of frames, 0 or more: \"" +
                                                       std::string(frames) + "\""}));
    }
    EXPECT_EQ(RunApp(server, {"--no-such-flag"}).exitCode, 2);
}

// The failure popup's two answers, scripted: the link is printed, then the quit, and the run ends with the
// quit's exit code; nothing after the quit runs.
TEST(FlickvaneCli, AScriptedRunEndsWithTheQuit) {
    struct Case {
        const char* name;
        bool catalogue;
        std::string script;
        int exitCode;
        std::vector<std::string> out;  // how the last lines of stdout start
    };
    // Each script goes on after its answer. The closing dump is there to show that it does not
    // run: its lines would start with "window ", which is checked for below.
    const Case cases[] = {
        {"contact us after a failed start",
         false,
         "seconds 20\nanswer no\nframes 30\ndump\n",
         1,
         {"opened link \"mailto:", "quit"}},
        {"quit after a failed start", false, "seconds 20\nanswer yes\nframes 30\ndump\n", 1, {"quit"}},
        {"exit from the home screen", true, "wait-ready\nkey back\nanswer yes\ndump\n", 0, {"quit"}},
    };
    // Kept apart from the folder RunApp uses, because RunApp deletes its own after every run and
    // the script has to survive until the app has read it.
    const auto folder = std::filesystem::temp_directory_path() / ("flickvane-quit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        if (c.catalogue) server.ServeFolder("/cdn", SampleFolder());
        const auto script = folder / "script.txt";
        // The temporary stream closes at the end of this statement, so the script is wholly on
        // disk before the app starts. Opening it again for the next case empties the file first.
        std::ofstream(script) << c.script;
        const auto run = RunApp(server, {"--script", script.string()});
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Must stop the case here: with fewer lines than expected, the unsigned subtraction in the
        // loop below would wrap around.
        ASSERT_GE(run.out.size(), c.out.size());
        // Lines up the expected starts with the end of stdout: with five lines printed and two
        // expected, entries 3 and 4 are compared. Earlier output is left unchecked.
        for (std::size_t i = 0; i < c.out.size(); ++i)
            EXPECT_TRUE(run.out[run.out.size() - c.out.size() + i].starts_with(c.out[i])) << c.out[i];
        EXPECT_TRUE(std::none_of(run.out.begin(), run.out.end(), [](const std::string& l) {
            return l.starts_with("window ");
        })) << "the dump after the quit did not run";
    }
    std::filesystem::remove_all(folder);
}

// Pictures still loading when the run ends are cut short by the exit: that is no failure, and nothing is logged
// for them.
TEST(FlickvaneCli, PictureLoadsEndedByTheExitAreNotFailures) {
    LoopbackServer server;
    for (const char* name : {"movies.json", "persons.json", "home.json"}) {
        std::ifstream in(SampleFolder() + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        // The sample names its pictures on another host; moving them to this server makes every
        // picture request arrive here, where it can be held open and counted.
        const std::string from = "https://img.flickvane.example", to = server.Url("/img");
        // The search goes on after the inserted text, so a replacement is not scanned again.
        for (auto at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
            body.replace(at, from.size(), to);
        server.Serve(std::string("/cdn/") + name, body);
    }
    server.RoutePrefix("GET", "/img/", Reply{.silent = true});  // every picture is still loading at the end
    const auto folder = std::filesystem::temp_directory_path() / ("flickvane-exit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "script.txt") << "wait-ready\nframes 10\n";
    const auto run = RunApp(server, {"--script", (folder / "script.txt").string()});
    std::filesystem::remove_all(folder);
    EXPECT_EQ(run.exitCode, 0);
    const auto requests = server.Requests();
    // Guards the checks below: if no picture had been requested, a log without failures would
    // prove nothing.
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const auto& request) {
        return request.path.starts_with("/img/");
    })) << "no picture was loading";
    for (const std::string& line : run.lines) {
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
        EXPECT_EQ(line.find("Request aborted"), std::string::npos) << line;
    }
}
