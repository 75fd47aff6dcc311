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
    int exitCode = -1;
    std::vector<std::string> lines;  // stderr, one entry a line
};

// Runs the app with the catalogue URLs pointing at `server`; returns its exit code and stderr lines.
RunResult RunApp(const LoopbackServer& server, const std::vector<std::string>& arguments) {
    const auto folder = std::filesystem::temp_directory_path() / ("flickvane-cli-" + std::to_string(::getpid()));
    ScopedEnvironment environment;
    PointCatalogueAt(environment, server);
    std::vector<std::string> argv = {FLICKVANE_EXECUTABLE, "--headless", "--data-dir", (folder / "data").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProcessResult process = RunProcess(argv);
    std::filesystem::remove_all(folder);
    return RunResult{process.exitCode, std::move(process.err)};
}

// The positions of `wanted` in `lines`, in order; fails the test when one is missing or out of order.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    std::size_t at = 0;
    for (const auto& w : wanted) {
        while (at < lines.size() && lines[at] != w) ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << w;
        if (at == lines.size()) return;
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
    EXPECT_NE(std::find_if(run.lines.begin(), run.lines.end(),
                           [](const std::string& l) { return l.find(" lists for home page found with a total of ") != std::string::npos; }),
              run.lines.end());
    EXPECT_EQ(server.RequestCount("/cms/movies.json"), 0);
}

TEST(FlickvaneCli, LateMoviesPrimaryIsReplacedByItsBackup) {
    LoopbackServer server;
    server.ServeFolder("/cdn", SampleFolder());
    server.ServeFolder("/cms", SampleFolder());
    std::ifstream movies(SampleFolder() + "/movies.json");
    std::stringstream body;
    body << movies.rdbuf();
    server.Route("GET", "/cdn/movies.json", Reply{.body = body.str(), .delay = std::chrono::seconds(6)});
    const auto run = RunApp(server, {"--exit-when-ready"});
    EXPECT_EQ(run.exitCode, 0);
    ExpectInOrder(run.lines, {"Downloading movies", "Downloaded movies from backup", "Downloaded home"});
}

TEST(FlickvaneCli, FailingBackupsEndWithTheErrorPopup) {
    LoopbackServer server;  // nothing routed: every file answers 404
    const auto run = RunApp(server, {"--exit-when-ready"});
    EXPECT_EQ(run.exitCode, 1);
    ExpectInOrder(run.lines, {"Downloading persons", "[error] Could not get content data",
                              "analytics error event (Error): Coult not get content data"});
}

TEST(FlickvaneCli, BadCommandLinesExitWithTwo) {
    LoopbackServer server;
    EXPECT_EQ(RunApp(server, {"--frames", "-3"}).exitCode, 2);
    EXPECT_EQ(RunApp(server, {"--no-such-flag"}).exitCode, 2);
}
