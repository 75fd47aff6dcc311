// The catalogue loader against a real loopback server: primaries, time limits, backups and parse failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/catalogue/ContentService.h"
#include "app/catalogue/ImageDownloader.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Time.h"
#include "tests/app/catalogue/CatalogueFixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MisbehavingPeer.h"

using namespace Platform;
using Reply = LoopbackServer::Reply;

namespace {

// Each frame takes about 4 ms of real time but counts as a thirtieth of a second of frame time.
// The loader's limits run in frame time, so 150 frames make 5000 ms and pass in about 0.6 s. The
// frame bounds given to RunUntil convert the same way: 500 frames are about 2 s of real time.
HeadlessHost::Options PacedHost() {
    HeadlessHost::Options options;
    options.pacingSeconds = 0.004;  // loopback answers arrive within a frame or two
    options.logAnalytics = false;
    return options;
}

// The member order matters: the service is built from the server's URLs and is destroyed first,
// while the host and server still exist. The constructor takes the three primaries, then the three
// backups, each as movies, persons, home, although loading runs persons, movies, home.
struct LoaderTest : ::testing::Test {
    LoopbackServer server;
    HeadlessHost host{PacedHost()};
    // Shared with the global Log, so a test can read what the loader wrote. The destructor must
    // remove it, or the sink would stay registered while later tests run.
    std::shared_ptr<RecordingLogSink> log = std::make_shared<RecordingLogSink>();
    std::unique_ptr<ContentService> service;
    std::vector<std::pair<int, int>> steps;

    LoaderTest() {
        Log::AddSink(log);
        service = std::make_unique<ContentService>(server.Url("/cdn/movies.json"), server.Url("/cdn/persons.json"),
                                                   server.Url("/cdn/home.json"), server.Url("/cms/movies.json"),
                                                   server.Url("/cms/persons.json"), server.Url("/cms/home.json"));
    }
    ~LoaderTest() override { Log::RemoveSink(log); }

    // The counts differ per file so that a log line or size shows which file it came from. Tests
    // call this first and then route single paths again; they rely on the later route replacing
    // the earlier one.
    void ServeAll(const std::string& prefix) {
        server.Route("GET", prefix + "/persons.json", Reply{.body = Fixtures::PersonsJson(3)});
        server.Route("GET", prefix + "/movies.json", Reply{.body = Fixtures::MoviesJson(4)});
        server.Route("GET", prefix + "/home.json", Reply{.body = Fixtures::HomeJson({2, 3})});
    }

    // Runs Init to its end; returns its result.
    bool RunInit(int maxFrames = 2000) {
        Task<bool> init = service->Init([this](int done, int of) { steps.emplace_back(done, of); });
        // EXPECT rather than ASSERT, since ASSERT macros need a function returning void. If the
        // frames run out, the && below skips GetResult on the unfinished task and the caller sees
        // false.
        EXPECT_TRUE(host.RunUntil([&] { return init.IsCompleted(); }, maxFrames)) << "Init did not finish";
        return init.IsCompleted() && init.GetResult();
    }
};

}  // namespace

TEST_F(LoaderTest, AllPrimariesInTime) {
    ServeAll("/cdn");
    ASSERT_TRUE(RunInit());
    // The whole log is compared, so an extra, missing or reordered message fails the test. It also
    // shows that the steps run one after another. The total of 5 is the two home rows of 2 and 3
    // movies.
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"Downloading persons", "Downloaded persons", "3 persons fetched",
                                                      "Downloading movies", "Downloaded movies", "4 movies fetched",
                                                      "Downloading home", "Downloaded home",
                                                      "2 lists for home page found with a total of 5 movies"}));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(service->Inited);
    EXPECT_EQ(service->Persons.size(), 3u);
    EXPECT_EQ(service->HomeMovieLists.size(), 2u);
    // The backup paths have no routes here, and a request to one would still be counted. Zero
    // therefore means the loader did not contact the backup at all, not merely that it ignored the
    // answer.
    for (const char* backup : {"/cms/persons.json", "/cms/movies.json", "/cms/home.json"}) {
        EXPECT_EQ(server.RequestCount(backup), 0) << backup;
    }
}

// The two movies files differ in length, 9 from the primary and 4 from the backup, so the size of
// the stored list tells which answer was used.
TEST_F(LoaderTest, LateMoviesPrimaryFallsBackAndItsAnswerIsIgnored) {
    ServeAll("/cms");
    server.Route("GET", "/cdn/persons.json", Reply{.body = Fixtures::PersonsJson(1)});
    server.Route("GET", "/cdn/home.json", Reply{.body = Fixtures::HomeJson({1})});
    // Answers after the 150 frames (5000 ms of frame time) have passed, which takes about 0.6 s of real time.
    server.Route("GET", "/cdn/movies.json",
                 Reply{.body = Fixtures::MoviesJson(9), .delay = std::chrono::milliseconds(2500)});
    const auto framesBefore = Time::frameCount();
    ASSERT_TRUE(RunInit());
    // The loader has to wait out the movies limit of 5000 ms before it turns to the backup, so at
    // least 150 frames must pass.
    EXPECT_GE(Time::frameCount() - framesBefore, 150);
    EXPECT_TRUE(log->Contains("Downloaded movies from backup"));
    // Contains compares whole messages: this text is the beginning of the one found just above,
    // yet must not count as present.
    EXPECT_FALSE(log->Contains("Downloaded movies"));
    EXPECT_EQ(service->Movies().size(), 4u);
    // Let the late answer arrive: it changes nothing.
    host.RunUntil([&] { return false; }, 700);
    // The 700 extra frames take about 2.8 s, longer than the 2.5 s delay, so the primary's 9
    // movies have been sent by now. Still finding 4 shows they did not replace the backup's list.
    EXPECT_EQ(service->Movies().size(), 4u);
    EXPECT_TRUE(log->Contains("Downloaded home"));
}

TEST_F(LoaderTest, PrimaryErrorStatusUsesTheBackupAtOnce) {
    ServeAll("/cdn");
    // Replaces the good persons route from ServeAll. The movies and home primaries stay usable, so
    // only the persons step needs its backup.
    server.Route("GET", "/cdn/persons.json", Reply{.status = 500, .body = "down"});
    server.Route("GET", "/cms/persons.json", Reply{.body = Fixtures::PersonsJson(2)});
    const auto framesBefore = Time::frameCount();
    ASSERT_TRUE(RunInit());
    // The persons limit of 3000 ms equals 90 frames. Finishing the entire load in fewer proves
    // that an error status starts the backup immediately instead of when the limit expires.
    EXPECT_LT(Time::frameCount() - framesBefore, 90) << "no wait for the 3000 ms limit";
    const auto texts = log->Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Downloading persons");
    EXPECT_EQ(texts[1], "Error downloading " + server.Url("/cdn/persons.json") + " HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(texts[2], "Downloaded persons from backup");
    EXPECT_EQ(texts[3], "2 persons fetched");
}

TEST_F(LoaderTest, FailuresEndTheLoadWithoutFallbackForBadText) {
    struct Case {
        const char* name;
        std::optional<std::string> primaryMovies;  // none: the movies primary answers 404
        int backupStatus;
        bool backupRequested;
    };
    // Only a failed download leads to the backup. A body that arrives with a good status but
    // cannot be used ends the load, even though in those three cases the backup would answer 200
    // with valid movies.
    const Case cases[] = {
        {"failing backup", std::nullopt, 404, true},
        {"truncated primary is not retried", Fixtures::MoviesJson(3).substr(0, 40), 200, false},
        {"JSON null", "null", 200, false},
        {"zero-length body", "", 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server per case starts the request counts at zero, which the check on the backup's
        // count below depends on.
        LoopbackServer peer;
        HeadlessHost caseHost{PacedHost()};
        ContentService loader(peer.Url("/cdn/movies.json"), peer.Url("/cdn/persons.json"), peer.Url("/cdn/home.json"),
                              peer.Url("/cms/movies.json"), peer.Url("/cms/persons.json"), peer.Url("/cms/home.json"));
        peer.Route("GET", "/cdn/persons.json", Reply{.body = Fixtures::PersonsJson(1)});
        peer.Route("GET", "/cdn/home.json", Reply{.body = Fixtures::HomeJson({1})});
        if (c.primaryMovies) peer.Route("GET", "/cdn/movies.json", Reply{.body = *c.primaryMovies});
        peer.Route("GET", "/cms/movies.json", Reply{.status = c.backupStatus, .body = Fixtures::MoviesJson(2)});
        // The sink belongs to the fixture and is shared by all cases, so messages from the
        // previous case must go before the next load.
        log->Clear();
        Task<bool> init = loader.Init({});
        ASSERT_TRUE(caseHost.RunUntil([&] { return init.IsCompleted(); }, 2000));
        EXPECT_FALSE(init.GetResult());
        EXPECT_FALSE(loader.Inited);
        // In the first case the primary has no route and answers 404, so the backup is asked
        // exactly once and fails too. In the others it must not be asked.
        EXPECT_EQ(peer.RequestCount("/cms/movies.json"), c.backupRequested ? 1 : 0);
        EXPECT_EQ(loader.Persons.size(), 1u) << "lists loaded before the failing step stay";
        EXPECT_FALSE(log->Contains("Downloading home"));
    }
}

// A file whose top-level array misses a comma, from its primary or from its backup, fails its step with the
// parse error: the load ends and the app shows its failure popup.
TEST_F(LoaderTest, AMissingCommaInAnyFileFailsItsStep) {
    // Each input has balanced brackets and elements that are valid on their own, so the absent
    // separator is the only syntax error. Pairs of numbers, of objects, and of an array with null
    // cover different element endings. With three files and two sources this gives 18 loads.
    const char* const inputs[] = {"[1 2]", "[{}{}]", "[[]null]"};
    for (const char* file : {"persons", "movies", "home"}) {
        for (const bool fromBackup : {false, true}) {
            for (const char* input : inputs) {
                SCOPED_TRACE(std::string(file) + (fromBackup ? " backup " : " primary ") + input);
                LoopbackServer peer;
                HeadlessHost caseHost{PacedHost()};
                ContentService loader(peer.Url("/cdn/movies.json"), peer.Url("/cdn/persons.json"),
                                      peer.Url("/cdn/home.json"), peer.Url("/cms/movies.json"),
                                      peer.Url("/cms/persons.json"), peer.Url("/cms/home.json"));
                peer.Route("GET", "/cdn/persons.json", Reply{.body = Fixtures::PersonsJson(1)});
                peer.Route("GET", "/cdn/movies.json", Reply{.body = Fixtures::MoviesJson(2)});
                peer.Route("GET", "/cdn/home.json", Reply{.body = Fixtures::HomeJson({1})});
                const std::string name = std::string("/") + file + ".json";
                // The 404 replaces the good primary set above, which is what sends the loader on
                // to the backup holding the bad text.
                if (fromBackup) peer.Route("GET", "/cdn" + name, Reply{.status = 404});
                peer.Route("GET", (fromBackup ? "/cms" : "/cdn") + name, Reply{.body = input});
                log->Clear();
                Task<bool> init = loader.Init({});
                ASSERT_TRUE(caseHost.RunUntil([&] { return init.IsCompleted(); }, 2000));
                EXPECT_FALSE(init.GetResult());
                EXPECT_FALSE(loader.Inited);
                const auto texts = log->Texts();
                // Searches inside each message because Contains would need the full text. Without
                // this check, a step failing for another reason, such as elements of the wrong
                // type, would pass as well.
                EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
                    return text.find("malformed JSON") != std::string::npos;
                })) << "the parse error is logged";
            }
        }
    }
}

TEST_F(LoaderTest, OnlyPublishedMoviesAreKeptInFileOrder) {
    ServeAll("/cdn");
    // The second argument lists the positions of the unpublished movies. Of m0 to m9, the entries
    // m1, m4 and m8 are dropped, which leaves 7, and the logged count is taken after that
    // filtering.
    server.Route("GET", "/cdn/movies.json", Reply{.body = Fixtures::MoviesJson(10, {1, 4, 8})});
    ASSERT_TRUE(RunInit());
    EXPECT_TRUE(log->Contains("7 movies fetched"));
    std::vector<std::string> ids;
    for (const auto& movie : service->Movies()) ids.push_back(*movie.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"m0", "m2", "m3", "m5", "m6", "m7", "m9"}));
}

TEST_F(LoaderTest, HomeRowWithoutMoviesListFailsTheHomeStep) {
    ServeAll("/cdn");
    // The text is well-formed JSON, so it is the null movies list, not the syntax, that makes the
    // step and with it Init fail.
    server.Route("GET", "/cdn/home.json", Reply{.body = R"([{"title":"Row","movies":null}])"});
    EXPECT_FALSE(RunInit());
    EXPECT_FALSE(service->Inited);
    EXPECT_FALSE(log->Contains("Downloaded home from backup"));
}

TEST_F(LoaderTest, DownloaderReportsErrorsOnceAndEmptyBodiesAsEmptyBytes) {
    server.Route("GET", "/missing", Reply{.status = 404});
    server.Route("GET", "/empty", Reply{.body = ""});

    Task<std::vector<std::uint8_t>> missing = ImageDownloader::New().Download(server.Url("/missing"));
    ASSERT_TRUE(host.RunUntil([&] { return missing.IsCompleted(); }, 500));
    // The task form delivers its failure by rethrowing from GetResult. The message is the bare
    // status line, without the URL that the loader's own log line puts before it.
    try {
        missing.GetResult();
        ADD_FAILURE() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_STREQ(error.what(), "HTTP/1.1 404 Not Found");
    }

    // The callbacks capture these counters by reference, so the test keeps running frames until
    // the error has been reported.
    int successes = 0, errors = 0;
    ImageDownloader::New().Download(
        server.Url("/missing"), [&](std::vector<std::uint8_t>) { ++successes; }, [&](std::exception_ptr) { ++errors; });
    Task<std::vector<std::uint8_t>> empty = ImageDownloader::New().Download(server.Url("/empty"));
    ASSERT_TRUE(host.RunUntil([&] { return errors == 1 && empty.IsCompleted(); }, 500));
    // The wait above ends at the first error. These extra frames give a second error, or a stray
    // success, the chance to show up before the counts are checked.
    host.RunFrames(5);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(empty.GetResult().empty());
}

namespace {

// Open client connections of this process to `port` (the loopback server runs in-process too, so only the
// far end is matched).
int ConnectionsTo(int port) {
    std::ifstream table("/proc/self/net/tcp");
    std::string line;
    // Skips the table's header row, which would not parse as a connection.
    std::getline(table, line);
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // Addresses are written as hexadecimal address:port. For a remote of 0100007F:1F90 the
        // part after the colon is 1F90, which is port 8080.
        const int remotePort = std::stoi(remote.substr(remote.find(':') + 1), nullptr, 16);
        if (remotePort == port && state == "01") ++count;  // 01: established
    }
    return count;
}

// The timeout is static and so shared by every ContentService. Restoring it in the destructor also
// covers an early return from a failed ASSERT, which would otherwise leave later tests with the 1
// s limit.
struct ShortBackupIdleTimeout {
    std::chrono::seconds saved = std::exchange(ContentService::BackupIdleTimeout, std::chrono::seconds(1));
    ~ShortBackupIdleTimeout() { ContentService::BackupIdleTimeout = saved; }
};

}  // namespace

TEST_F(LoaderTest, ABackupThatSendsNothingFailsTheStepButASlowOneCompletes) {
    ShortBackupIdleTimeout idle;
    // An error status moves the step to its backup at once, so the test spends its time on the
    // backup's idle limit and not on the primary's.
    server.Route("GET", "/cdn/persons.json", Reply{.status = 500});
    server.Route("GET", "/cms/persons.json", Reply{.silent = true});
    Task<bool> dead = service->InitPersons();
    ASSERT_TRUE(host.RunUntil([&] { return dead.IsCompleted(); }, 3000)) << "a silent backup must not wait forever";
    EXPECT_FALSE(dead.GetResult());
    const auto texts = log->Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        // rfind with position 0 tests for a prefix: the message must name the backup's URL, while
        // the reason after it is left open.
        return text.rfind("Error downloading " + server.Url("/cms/persons.json"), 0) == 0;
    }));

    // Slower than the idle limit in all, but never silent for that long.
    server.Route("GET", "/cms/persons.json", Reply{.body = "[    ]", .trickle = std::chrono::milliseconds(300)});
    // The six characters arrive 300 ms apart, well over 1 s in total, while each pause stays below
    // the limit. The body is an empty array, so the step also succeeds with no persons in it.
    Task<bool> slow = service->InitPersons();
    ASSERT_TRUE(host.RunUntil([&] { return slow.IsCompleted(); }, 3000));
    EXPECT_TRUE(slow.GetResult());
    // The log was not cleared between the two runs, but the first one failed, so this message can
    // only come from the second.
    EXPECT_TRUE(log->Contains("Downloaded persons from backup"));
}

TEST_F(LoaderTest, ABackupThatNeverConnectsFailsTheStepSayingSo) {
    ShortBackupIdleTimeout idle;
    // Here the connection itself is never established, unlike the silent backup, which accepts the
    // request. The 1 s in the expected message is the shortened idle timeout, so that setting also
    // bounds connecting.
    NeverConnectingListener unreachable;
    server.Route("GET", "/cdn/persons.json", Reply{.status = 500});
    ContentService loader(server.Url("/cdn/movies.json"), server.Url("/cdn/persons.json"), server.Url("/cdn/home.json"),
                          server.Url("/cms/movies.json"), unreachable.Url("/persons.json"),
                          server.Url("/cms/home.json"));
    Task<bool> dead = loader.InitPersons();
    ASSERT_TRUE(host.RunUntil([&] { return dead.IsCompleted(); }, 3000));
    EXPECT_FALSE(dead.GetResult());
    EXPECT_TRUE(log->Contains("Error downloading " + unreachable.Url("/persons.json") +
                              " The request to 127.0.0.1 could not connect within 1 s."));
}

// A primary whose answer is no answer (a redirect not followed, a body over the cap) is a failed download: the
// backup is tried, and nothing is stored from the primary.
TEST_F(LoaderTest, APrimaryThatEndsWithoutAnHonestAnswerFallsBackToTheBackup) {
    MisbehavingPeer primary;
    primary.Route("/loop", MisbehavingPeer::Redirect(302, "/loop"));
    primary.Route("/file", MisbehavingPeer::Redirect(302, "file:///etc/passwd"));
    primary.Route("/huge", MisbehavingPeer::StallAfterHeaders(300ull << 20, 0));  // refused at the headers
    server.Route("GET", "/cms/persons.json", Reply{.body = Fixtures::PersonsJson(2)});
    struct Case {
        const char* path;
        std::string error;
    };
    // The cap of 268435456 bytes is 256 MiB. The /huge answer announces 300 << 20, or 314572800
    // bytes, and so exceeds it before any body is read.
    const Case cases[] = {
        {"/loop", "The request to 127.0.0.1 was redirected more than 32 times."},
        {"/file", "The 302 redirect from 127.0.0.1 was not followed: its location is no http or https URL."},
        {"/huge", "The response is larger than the limit of 268435456 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        log->Clear();
        ContentService loader(server.Url("/cdn/movies.json"), primary.Url(c.path), server.Url("/cdn/home.json"),
                              server.Url("/cms/movies.json"), server.Url("/cms/persons.json"),
                              server.Url("/cms/home.json"));
        // The peak only ever grows, so the difference across the step is the extra memory it
        // needed. The bound of 64 MiB lies far below the announced 300 MiB and would catch a
        // buffer allocated from the announced length.
        const long residentBefore = PeakResidentKib();
        Task<bool> step = loader.InitPersons();
        ASSERT_TRUE(host.RunUntil([&] { return step.IsCompleted(); }, 3000));
        EXPECT_TRUE(step.GetResult());
        EXPECT_EQ(log->Texts(), (std::vector<std::string>{"Downloading persons",
                                                          "Error downloading " + primary.Url(c.path) + " " + c.error,
                                                          "Downloaded persons from backup", "2 persons fetched"}));
        EXPECT_LT(PeakResidentKib() - residentBefore, 64 * 1024);
    }
}

TEST_F(LoaderTest, ALatePrimaryIsCancelledWhenItsBackupStarts) {
    // The primary gets a server of its own, so that connections to its port can only belong to
    // primary requests and the backup's traffic does not disturb the count.
    LoopbackServer primary;
    ContentService loader(primary.Url("/movies.json"), primary.Url("/persons.json"), primary.Url("/home.json"),
                          server.Url("/cms/movies.json"), server.Url("/cms/persons.json"),
                          server.Url("/cms/home.json"));
    // A silent server sends no answer, so the request does not finish by itself and the loader has
    // to give it up at the time limit.
    primary.Route("GET", "/persons.json", Reply{.silent = true});
    server.Route("GET", "/cms/persons.json", Reply{.body = Fixtures::PersonsJson(2)});
    Task<bool> persons = loader.InitPersons();
    ASSERT_TRUE(host.RunUntil([&] { return persons.IsCompleted(); }, 500));
    EXPECT_TRUE(persons.GetResult());
    // Closing the connection may take a few frames after the step completes, so the test polls for
    // up to 100 frames instead of checking once.
    EXPECT_TRUE(host.RunUntil([&] { return ConnectionsTo(primary.Port()) == 0; }, 100))
        << "the late primary still holds its connection";
    EXPECT_FALSE(log->Contains("Error downloading " + primary.Url("/persons.json") + " Request aborted"))
        << "a late primary logs nothing";
}
