// The flickvane-cms executable as a process against the loopback CMS and storage: it exports the three catalogue
// files, the app starts from them, it uploads, and its exit codes tell success, failure and bad command lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cms/content/Secrets.h"
#include "tests/cms/content/CmsFixture.h"
#include "tests/support/RunProcess.h"

using namespace CmsTesting;

namespace {

// Starts the command-line tool as a separate process for each command and judges it from outside:
// by exit code, lines on standard output and standard error, files in the project folder and
// requests the loopback server recorded. Server content, canned replies and environment variables
// are put in place before the process they are meant for is started. Some tests chain commands,
// where a later one works on files that an earlier one left in the export folder.
struct CmsToolTest : CmsTest {
    ProcessResult Cms(std::vector<std::string> arguments) {
        // The program and its --project option go in front, so callers pass just the command and
        // its own arguments.
        arguments.insert(arguments.begin(), {FLICKVANE_CMS_EXECUTABLE, "--project", project.string()});
        return RunProcess(arguments);
    }

    // Compares whole lines. Tests that look for a part of a line use find on the line instead.
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

}  // namespace

TEST_F(CmsToolTest, ExportsTheCatalogueAndTheAppStartsFromIt) {
    cms.SetItems("person", {CmsPerson("p1", "Humphrey Bogart")});
    // CmsMovies marks index i as a draft when i % 7 == 3, which gives 3, 10, ... 199, or 29
    // drafts. 205 - 29 leaves the 176 movies the app reports below.
    cms.SetItems("movie", CmsMovies(205));
    // m0 and m1 are both published, so the app can count both of them in the single home row.
    const Json rows = Json::array({{{"title", "Classics"}, {"movies", {"m0", "m1"}}}});
    cms.SetItems("home", {LoopbackCms::Item("home", "h1", "Published", {{"movieLists", LoopbackCms::Iv(rows)}})});

    struct Step {
        std::vector<std::string> arguments;
        std::string lastLine;
    };
    // The order matters: RandomCode filters the movies.json that the DownloadAllMovies step has
    // written, and it fails without that file. Its empty lastLine turns off the checks of the
    // first and last log lines.
    const Step steps[] = {
        {{"DownloadAllPersons", "Paged Download"}, "Writing to " + (Export() / "persons.json").string()},
        {{"DownloadAllMovies", "Paged Download"}, "Writing to " + (Export() / "movies.json").string()},
        {{"DownloadHome", "Run"}, "Writing to " + (Export() / "home.json").string()},
        {{"RandomCode", "Run"}, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.arguments[0]);
        const auto run = Cms(step.arguments);
        EXPECT_EQ(run.exitCode, 0);
        if (!step.lastLine.empty()) {
            // front() and back() are undefined on an empty vector, so an empty stream has to end
            // the test here.
            ASSERT_FALSE(run.err.empty());
            EXPECT_EQ(run.err.front(), "Zavuzod initialized.");
            EXPECT_EQ(run.err.back(), step.lastLine);
        }
        for (const auto& line : run.err) EXPECT_EQ(line.find(DeveloperSecret), std::string::npos);
    }
    // Written by the RandomCode step, whose effect is checked through this file instead of its
    // log.
    EXPECT_TRUE(std::filesystem::exists(Export() / "published-movies.json"));

    // From here the exported files play the part of the published catalogue: the server offers the
    // export folder and the app's three addresses point into it.
    cms.Server().ServeFolder("/cdn/", Export().string());
    environment.Set("FLICKVANE_MOVIES_URL", cms.Root() + "/cdn/movies.json");
    environment.Set("FLICKVANE_PERSONS_URL", cms.Root() + "/cdn/persons.json");
    environment.Set("FLICKVANE_HOME_URL", cms.Root() + "/cdn/home.json");
    // The backup addresses stay on the loopback server but lie outside the served folder, so the
    // counts below have to come from the exported files.
    for (const char* name :
         {"FLICKVANE_MOVIES_BACKUP_URL", "FLICKVANE_PERSONS_BACKUP_URL", "FLICKVANE_HOME_BACKUP_URL"})
        environment.Set(name, cms.Root() + "/api/assets/flickvane/none/file.json");
    // The app's data folder lies inside the project folder, so the fixture's destructor removes it
    // along with the rest.
    const auto app = RunProcess(
        {FLICKVANE_EXECUTABLE, "--headless", "--exit-when-ready", "--data-dir", (project / "device").string()});
    EXPECT_EQ(app.exitCode, 0);
    EXPECT_TRUE(Has(app.err, "1 persons fetched"));
    EXPECT_TRUE(Has(app.err, "176 movies fetched")) << "205 movies, of which every seventh from the fourth is a draft";
    EXPECT_TRUE(Has(app.err, "1 lists for home page found with a total of 2 movies"));
}

TEST_F(CmsToolTest, UploadsAFileAndPrintsTheReply) {
    WriteFile(project / "CMSExport" / "movies.json", "[]");
    const auto run = Cms({"upload", (project / "CMSExport" / "movies.json").string(), "catalogue/movies.json"});
    EXPECT_EQ(run.exitCode, 0);
    // Comparing the whole vector also proves that the reply is the sole line on standard output;
    // anything else the tool printed there would fail the test.
    EXPECT_EQ(run.out, (std::vector<std::string>{R"({"HttpCode":201,"Message":"File uploaded."})"}));
    ASSERT_EQ(cms.Uploads().size(), 1u);
    EXPECT_EQ(cms.Uploads()[0].target, "/flickvane-assets/catalogue/movies.json");
    EXPECT_EQ(cms.Uploads()[0].body, "[]");
    for (const auto& line : run.err) EXPECT_EQ(line.find(AccessKey), std::string::npos);
}

// A redirect that is not followed is a failed upload, never an empty reply.
TEST_F(CmsToolTest, AnUploadWhoseRedirectIsNotFollowedFails) {
    WriteFile(project / "upload.json", "[]");
    const std::string target = "/flickvane-assets/catalogue/upload.json";
    // The first location is the upload's own target. As the storage answers each request with the
    // same 302, following it leads back to itself until the limit of 32 is passed. The second
    // location has a scheme that must not be followed at all. The pointer from c_str() stays valid
    // because `target` is const and outlives the table.
    const std::pair<const char*, std::string> cases[] = {
        {target.c_str(), "The request to 127.0.0.1 was redirected more than 32 times."},
        {"file:///etc/passwd",
         "The 302 redirect from 127.0.0.1 was not followed: its location is no http or https URL."},
    };
    for (const auto& [location, text] : cases) {
        SCOPED_TRACE(location);
        cms.SetStorageReply(LoopbackServer::Reply{.status = 302, .headers = {{"Location", location}}});
        const auto run = Cms({"upload", (project / "upload.json").string(), "catalogue/upload.json"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.empty());
        // The init-capture gives the lambda an ordinary reference, since capturing a structured
        // binding by its bare name is not accepted under every language standard.
        EXPECT_TRUE(std::any_of(run.err.begin(), run.err.end(), [&text = text](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
}

TEST_F(CmsToolTest, ExitCodesTellFailuresAndBadCommandLines) {
    const auto list = Cms({"--list"});
    EXPECT_EQ(list.exitCode, 0);
    for (const char* label : {"DownloadAllMovies: every movie into CMSExport/movies.json; menu item \"Paged Download\"",
                              "DownloadHome: the home rows into CMSExport/home.json; menu item \"Run\"",
                              "EscapeTest: how a text looks escaped; menu item \"Display\"; field input"}) {
        EXPECT_TRUE(Has(list.out, label)) << label;
    }

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string errLine;  // a line stderr holds; empty: not checked
    };
    // Exit code 2 stands for a command line that names something unknown or leaves out the menu
    // item, 1 for a command that was run and failed, and 0 for success. In the last case the space
    // in "a b" comes out as + inside the filter text.
    const Case cases[] = {
        {"unknown behaviour",
         {"DownloadEverything"},
         2,
         "Unknown behaviour \"DownloadEverything\"; --list shows them."},
        {"unknown menu item", {"DownloadHome", "Paged Download"}, 2, ""},
        {"no menu item",
         {"DownloadHome"},
         2,
         "DownloadHome needs the label of a menu item to invoke; --list shows them."},
        {"unknown field", {"EscapeTest", "Display", "--set", "output=x"}, 2, ""},
        {"the download fails", {"DownloadAllMovies", "Paged Download"}, 1, ""},
        {"home reports its error", {"DownloadHome", "Run"}, 1, ""},
        {"no movies.json to filter", {"RandomCode", "Run"}, 1, ""},
        {"a start sequence that fails", {"Test"}, 1, ""},
        {"the display", {"EscapeTest", "Display", "--set", "input=a b"}, 0, "$filter=contains(data/title/iv, 'a+b')"},
    };
    // With the token refused, the downloads cannot get at any content. The display case still has
    // to succeed under the same reply.
    cms.SetTokenReply(LoopbackServer::Reply{.status = 400, .body = R"({"error":"invalid_client"})"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Cms(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (!c.errLine.empty()) {
            EXPECT_TRUE(Has(run.err, c.errLine));
        }
    }
    // The failed download must leave no file behind. The RandomCode case depends on this too, as
    // it comes later in the table and expects movies.json to be absent.
    EXPECT_FALSE(std::filesystem::exists(Export() / "movies.json"));
}

TEST_F(CmsToolTest, RandomCodeRefusesAMalformedMoviesFile) {
    // Each text lacks the comma between two elements, once after a number, once after an object
    // and once after an array. A lenient reader could take any of them for a valid list.
    for (const char* movies : {"[1 2]", "[{}{}]", "[[]null]"}) {
        SCOPED_TRACE(movies);
        WriteFile(Export() / "movies.json", movies);
        const auto run = Cms({"RandomCode", "Run"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(std::any_of(run.err.begin(), run.err.end(), [](const std::string& line) {
            return line.find("malformed JSON") != std::string::npos;
        }));
        // The input has to be rejected before any output is created, so that no partial result is
        // left in the export folder.
        EXPECT_FALSE(std::filesystem::exists(Export() / "published-movies.json"));
    }
}

TEST_F(CmsToolTest, TheConsumerLogsTheTitlesOfItsKeywordQuery) {
    const std::string appSecret = "a1e1y0h5m1i9s4z9x3l7b0f9i6l1x4x6q3n7g8s6q6s5";
    cms.AddClient("flickvane:androidapp", appSecret);
    // The app's client has an id and secret of its own, apart from the developer credentials that
    // the fixture sets.
    environment.Set("FLICKVANE_APP_CLIENT_ID", "flickvane:androidapp");
    environment.Set("FLICKVANE_APP_CLIENT_SECRET", appSecret);
    // Takes the movie by value and returns the changed copy, adding a field that CmsMovie does not
    // fill in.
    auto withKeywords = [](Json movie, std::vector<std::string> keywords) {
        movie["data"]["keywords"] = LoopbackCms::Iv(keywords);
        return movie;
    };
    // Two movies carry the keyword that the query asks for; the one with "noir" is there to show
    // that others are left out.
    cms.SetItems("movie", {withKeywords(CmsMovie("m1", "Stagecoach"), {"wester", "coach"}),
                           withKeywords(CmsMovie("m2", "The Big Sleep"), {"noir"}),
                           withKeywords(CmsMovie("m3", "Red River"), {"wester"})});
    const auto run = Cms({"Consumer"});
    EXPECT_EQ(run.exitCode, 0);
    // Joins both streams, so the test does not depend on which of them carries the titles. Lines
    // from the same stream keep their order.
    std::vector<std::string> all = run.out;
    all.insert(all.end(), run.err.begin(), run.err.end());
    auto position = [&](const std::string& text) {
        return std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
    };
    EXPECT_NE(position("Stagecoach"), all.end());
    EXPECT_NE(position("Red River"), all.end());
    // Compares iterators into `all`: the titles must appear in the order in which the CMS holds
    // the movies. The two checks above matter here, because a missing title would give end(),
    // which compares greater than any found line.
    EXPECT_LT(position("Stagecoach"), position("Red River"));
    EXPECT_EQ(position("The Big Sleep"), all.end());
    for (const auto& line : all) EXPECT_EQ(line.find(appSecret), std::string::npos);
    // A single request with this filter shows that the selection is asked of the CMS in one query.
    const auto requests = cms.ContentRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].filter, "contains(data/keywords/iv, 'wester')");
}

TEST_F(CmsToolTest, NoSecretOrReplyTextReachesTheOutputOnAnyErrorPath) {
    const std::string marker = "private-marker-5e1f";
    const std::string appSecret = "k2r0m8g8d3n8u8q3x3c9n8t9f4c4r2w7u3k5q2g1e3w8";
    cms.AddClient("flickvane:androidapp", appSecret);
    environment.Set("FLICKVANE_APP_CLIENT_ID", "flickvane:androidapp");
    environment.Set("FLICKVANE_APP_CLIENT_SECRET", appSecret);
    cms.SetItems("movie", {CmsMovie("m1", "Stagecoach")});
    // What a peer could echo back: the form with both secrets, the storage key and a marker of its own.
    const std::string leak = "grant_type=client_credentials&client_secret=" + std::string(DeveloperSecret) +
                             "&app=" + appSecret + "&key=" + AccessKey + "&" + marker;
    // dump() adds the surrounding quotes and any escapes, so the text can be spliced into the
    // bodies below as a complete JSON string value.
    const std::string quoted = Json(leak).dump();

    // Commands that need a token and then content. Token and content faults run through all of
    // them, while storage faults use the upload command.
    const std::vector<std::vector<std::string>> readers = {{"DownloadAllMovies", "Paged Download"},
                                                           {"DownloadAllPersons", "Paged Download"},
                                                           {"DownloadHome", "Run"},
                                                           {"Test"},
                                                           {"Consumer"}};
    // The file must exist; otherwise the upload would fail before it reached the storage and its
    // faulty reply.
    WriteFile(project / "upload.json", "[]");
    const std::vector<std::vector<std::string>> uploads = {
        {"upload", (project / "upload.json").string(), "catalogue/upload.json"}};

    using Reply = LoopbackServer::Reply;
    // `commands` points at one of the two local lists above, which outlive the table.
    struct Fault {
        const char* name;
        std::function<void()> apply;
        const std::vector<std::vector<std::string>>* commands;
    };
    // Builds the action that gives all three schemas the same reply. The inner lambda copies
    // `reply`, because the parameter no longer exists when apply() is called later.
    const auto content = [&](Reply reply) {
        return [this, reply] {
            for (const char* schema : {"movie", "person", "home"}) cms.SetContentReply(schema, reply);
        };
    };
    // The faults cover different ways for reply text to get into an error message: a refusal's
    // body, a JSON error field, a parser's complaint and a value of the wrong type. In the cut-off
    // page the leak sits in a string that is never closed, so a parser message quoting what it
    // last read would reveal it.
    const Fault faults[] = {
        {"the token endpoint refuses, echoing the form",
         [&] { cms.SetTokenReply(Reply{.status = 400, .body = leak, .contentType = "text/plain"}); }, &readers},
        {"the token endpoint answers something that is no token",
         [&] { cms.SetTokenReply(Reply{.body = R"({"error":)" + quoted + "}", .contentType = "application/json"}); },
         &readers},
        {"the token endpoint answers text that does not parse",
         [&] { cms.SetTokenReply(Reply{.body = leak, .contentType = "application/json"}); }, &readers},
        {"the content API fails", content(Reply{.status = 500, .body = leak, .contentType = "text/plain"}), &readers},
        {"the content API refuses with a JSON error",
         content(Reply{.status = 400, .body = R"({"message":)" + quoted + "}", .contentType = "application/json"}),
         &readers},
        {"the content API answers text that does not parse",
         content(Reply{.body = leak, .contentType = "application/json"}), &readers},
        {"the content API answers a page cut off inside a string",
         content(Reply{.body = R"({"total":1,"items":[{"id":")" + leak, .contentType = "application/json"}), &readers},
        {"the content API answers a page of the wrong shape",
         content(Reply{.body = R"({"total":)" + quoted + R"(,"items":[{"id":)" + quoted + "}]}",
                       .contentType = "application/json"}),
         &readers},
        {"the storage refuses", [&] { cms.SetStorageReply(Reply{.status = 401, .body = leak}); }, &uploads},
        {"the storage fails", [&] { cms.SetStorageReply(Reply{.status = 500, .body = leak}); }, &uploads},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Clears the canned replies of all three endpoints first, so that each fault acts alone
        // and a token fault cannot hide the content fault after it.
        cms.SetTokenReply(std::nullopt);
        for (const char* schema : {"movie", "person", "home"}) cms.SetContentReply(schema, std::nullopt);
        cms.SetStorageReply(std::nullopt);
        fault.apply();
        for (const auto& command : *fault.commands) {
            SCOPED_TRACE(command[0]);
            const auto run = Cms(command);
            // Without this check the search below could pass for nothing: a command that succeeded
            // would have had no error text to leak.
            EXPECT_EQ(run.exitCode, 1) << "the fault reaches an error path";
            for (const auto* stream : {&run.out, &run.err}) {
                for (const auto& line : *stream) {
                    // The marker is no credential. It catches reply text that gets through even
                    // where the secrets themselves have been cut out.
                    for (const std::string& hidden :
                         {marker, std::string(DeveloperSecret), appSecret, std::string(AccessKey)})
                        EXPECT_EQ(line.find(hidden), std::string::npos) << line;
                }
            }
        }
    }
}
