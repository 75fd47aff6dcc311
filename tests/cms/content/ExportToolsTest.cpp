// The export tools against the loopback CMS: paging with its log lines, the files' exact bytes, refusing to
// write when the count differs from the CMS's total, the home rows, the published filter, and the export folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/records/CatalogueJson.h"
#include "cms/content/ExportTools.h"
#include "platform/engine/Application.h"
#include "tests/cms/content/CmsFixture.h"

using namespace CmsTesting;
using namespace Flickvane::CMS;
using Platform::LogKind;
using Platform::Task;
using Reply = LoopbackServer::Reply;

namespace {

using ExportToolsTest = CmsTest;

// The file the export should write for `items`: the records read from the CMS's JSON, written by the app's writer.
std::string ExpectedMovies(const std::vector<Json>& items) {
    // Reading through the record type drops what the record does not name, just as the export
    // does. Since the app's writer makes the expected text too, a change in its format would move
    // both sides together; the persons test pins the bytes with a literal.
    std::vector<Entity<Movie>> records;
    for (const Json& item : items) records.push_back(item.get<Entity<Movie>>());
    return WriteMovies(records);
}

}  // namespace

TEST_F(ExportToolsTest, PagesOfTwoHundredUntilAShortPageThenOneFile) {
    struct Case {
        const char* name;
        int movies;
        std::vector<std::string> skips;
        std::vector<std::string> lines;  // after "Zavuzod initialized."
    };
    // A page with fewer than 200 items ends the download. With 450 movies the third page holds 50
    // and is the last. With 400 the second page is full, so a third request at skip 400 is needed
    // to learn that nothing follows. With none, the first page is already short.
    const Case cases[] = {
        {"450 movies",
         450,
         {"0", "200", "400"},
         {"Downloaded 200 new movies", "Total movie count is now 200", "Downloaded 200 new movies",
          "Total movie count is now 400", "Downloaded 50 new movies", "Total movie count is now 450"}},
        {"400 movies cost an empty page",
         400,
         {"0", "200", "400"},
         {"Downloaded 200 new movies", "Total movie count is now 200", "Downloaded 200 new movies",
          "Total movie count is now 400", "Downloaded 0 new movies", "Total movie count is now 400"}},
        {"no movies", 0, {"0"}, {"Downloaded 0 new movies", "Total movie count is now 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items = CmsMovies(c.movies);
        cms.SetItems("movie", items);
        // The loopback CMS keeps its requests from row to row, so this row's requests start at the
        // index noted here.
        const std::size_t before = cms.ContentRequests().size();
        // Cleared before the tool is started, because the line logged at start is part of the
        // expected text.
        log->Clear();
        DownloadAllMovies& tool = AddStarted<DownloadAllMovies>();
        Await(tool.PagedDownload());

        const auto requests = cms.ContentRequests();
        // Stops the test on a wrong count, since the loop below indexes the requests by the
        // expected skips.
        ASSERT_EQ(requests.size() - before, c.skips.size());
        for (std::size_t i = 0; i < c.skips.size(); ++i) {
            EXPECT_EQ(requests[before + i].skip, c.skips[i]);
            EXPECT_EQ(requests[before + i].top, "200");
        }
        std::vector<std::string> lines = {"Zavuzod initialized."};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        // The write is announced after the last page's lines, and so only once everything has been
        // collected.
        lines.push_back("Writing to " + (Export() / "movies.json").string());
        EXPECT_EQ(log->Texts(), lines);
        const std::string file = ReadFile(Export() / "movies.json");
        EXPECT_EQ(file, ExpectedMovies(items)) << "every item, drafts included, in page order";
        EXPECT_EQ(ReadMovies(file).size(), static_cast<std::size_t>(c.movies));
        EXPECT_EQ(file.find("\"notes\""), std::string::npos) << "fields the record does not name are dropped";
    }
}

TEST_F(ExportToolsTest, PersonsFileHasTheExactBytesTheAppReads) {
    // 201 people make one full page and a second page with a single item. The quotation marks in
    // the names make the writer escape and the reader unescape.
    std::vector<Json> people;
    for (int i = 0; i < 201; ++i)
        people.push_back(CmsPerson("p" + std::to_string(i), "Person \"" + std::to_string(i) + "\""));
    cms.SetItems("person", people);
    DownloadAllPersons& tool = AddStarted<DownloadAllPersons>();
    Await(tool.PagedDownload());

    EXPECT_TRUE(log->Contains("Downloaded 1 new persons"));
    EXPECT_TRUE(log->Contains("Total person count is now 201"));
    const std::string file = ReadFile(Export() / "persons.json");
    const std::string first =
        R"({"data":{"name":{"iv":"Person \"0\""}},"id":"p0","created":"2023-01-05T10:00:00Z","createdBy":"subject:editor",)"
        R"("lastModified":"2023-02-07T11:30:00Z","lastModifiedBy":"subject:editor","status":"Published",)"
        R"("schemaId":"person-schema-id","schemaName":"person","schemaDisplayName":"person","statusColor":"#4bb958"})";
    // The two extra characters are the opening bracket and the comma after the first record.
    // Together they show that the array has no white space around its first item.
    EXPECT_EQ(file.substr(0, first.size() + 2), "[" + first + ",");
    const auto persons = ReadPersons(file);
    ASSERT_EQ(persons.size(), 201u);
    // The last person comes from the second page, so this covers the order across pages as well as
    // the escaped quotation marks.
    EXPECT_EQ(persons.back().data->name->iv, "Person \"200\"");
}

TEST_F(ExportToolsTest, FailuresWriteNothingAndKeepTheOldFile) {
    struct Case {
        const char* name;
        std::optional<int> reportedTotal;
        std::optional<Reply> reply;
    };
    // The CMS holds 450 movies. Reported totals of 451 and 449 must both fail, so the check is for
    // equality and not just for too few items.
    const Case cases[] = {
        {"a total that differs from the items collected", 451, std::nullopt},
        {"a total smaller than the items collected", 449, std::nullopt},
        {"an error status", std::nullopt, Reply{.status = 500, .body = R"({"message":"down"})"}},
        {"a page without an item list", std::nullopt, Reply{.body = R"({"total":0})"}},
    };
    cms.SetItems("movie", CmsMovies(450));
    WriteFile(Export() / "movies.json", "old catalogue");
    DownloadAllMovies& tool = AddStarted<DownloadAllMovies>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are passed in every row, the empty one too, so that a total or reply from
        // the previous row does not decide this one.
        cms.SetReportedTotal("movie", c.reportedTotal);
        cms.SetContentReply("movie", c.reply);
        log->Clear();
        Task<> download = tool.PagedDownload();
        // The task is run to its end and then inspected, because a fault is the expected outcome
        // and GetResult would throw it.
        RunUntilDone(download);
        EXPECT_TRUE(download.IsFaulted());
        // Only a wrong total has a promised exception type here; for the other failures it is
        // enough that the task faults.
        if (c.reportedTotal) {
            EXPECT_THROW(download.GetResult(), ExportCountMismatch);
        }
        EXPECT_EQ(ReadFile(Export() / "movies.json"), "old catalogue");
        // The line that announces the write must be missing too, so the failure has to come before
        // that point and not during the write.
        for (const auto& line : log->Texts()) EXPECT_FALSE(line.starts_with("Writing to")) << line;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Export()), {}), 1) << "no temporary file is left";
}

TEST_F(ExportToolsTest, ToolsUsedBeforeStartFailAtOnce) {
    // Added without being started, unlike the tools in the other download tests. The task must be
    // complete on return, without the host being run, and the error is kept in the task instead of
    // being thrown by the call.
    DownloadAllMovies& movies = host->scene().CreateObject("movies").AddComponent<DownloadAllMovies>();
    Task<> paged = movies.PagedDownload();
    ASSERT_TRUE(paged.IsCompleted());
    EXPECT_THROW(paged.GetResult(), std::logic_error);

    DownloadHome& home = host->scene().CreateObject("home").AddComponent<DownloadHome>();
    Task<> run = home.Run();
    ASSERT_TRUE(run.IsCompleted());
    // DownloadHome reports its failure in the log, where the movie tool faults its task. The error
    // must be the only entry, and no request may have reached the server.
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].kind, LogKind::Error);
    EXPECT_TRUE(cms.Server().Requests().empty());
}

TEST_F(ExportToolsTest, HomeWritesTheRowsOfTheFirstItem) {
    const Json rows = Json::array(
        {{{"title", "Classics"}, {"movies", {"m1", "m2", "m3"}}}, {{"title", "Noir"}, {"movies", Json::array()}}});
    // The second item has an empty list of rows, so using it in place of the first, or joining the
    // two, would change the log or the file.
    cms.SetItems("home",
                 {LoopbackCms::Item("home", "h1", "Published", {{"movieLists", LoopbackCms::Iv(rows)}}),
                  LoopbackCms::Item("home", "h2", "Published", {{"movieLists", LoopbackCms::Iv(Json::array())}})});
    DownloadHome& tool = AddStarted<DownloadHome>();
    Await(tool.Run());

    const auto texts = log->Texts();
    // Five lines: one at start, one for the number of lists, one for each of the two rows and one
    // for the write. The count is checked first because the lines are then read by index.
    ASSERT_EQ(texts.size(), 5u) << "the reply text is not logged";
    EXPECT_EQ(texts[0], "Zavuzod initialized.");
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()),
              (std::vector<std::string>{"Downloaded home with 2 lists", "Classics has 3 movies", "Noir has 0 movies",
                                        "Writing to " + (Export() / "home.json").string()}));
    EXPECT_EQ(ReadFile(Export() / "home.json"),
              R"([{"title":"Classics","movies":["m1","m2","m3"]},{"title":"Noir","movies":[]}])");
}

TEST_F(ExportToolsTest, HomeFailuresGoToTheErrorLogAndWriteNothing) {
    struct Case {
        const char* name;
        std::vector<Json> items;
    };
    // Each row breaks one level of the reply: the item, its movieLists field, then the movies list
    // within a row.
    const Case cases[] = {
        {"no home item", {}},
        {"the first item has no rows", {LoopbackCms::Item("home", "h1", "Published", Json::object())}},
        {"a row without an id list",
         {LoopbackCms::Item("home", "h1", "Published",
                            {{"movieLists", LoopbackCms::Iv(Json::array({{{"title", "Classics"}}}))}})}},
    };
    DownloadHome& tool = AddStarted<DownloadHome>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cms.SetItems("home", c.items);
        log->Clear();
        Task<> run = tool.Run();
        RunUntilDone(run);
        // A caller cannot tell failure from the task, which completes normally even when nothing
        // was written; the error entry in the log is the only sign checked here.
        EXPECT_TRUE(run.IsCompletedSuccessfully()) << "the run reports its own errors";
        const auto entries = log->Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().kind, LogKind::Error);
        EXPECT_FALSE(std::filesystem::exists(Export() / "home.json"));
    }
}

TEST_F(ExportToolsTest, PublishedFilterKeepsExactlyPublishedInOrder) {
    // The status is compared exactly: "published" in lower case is dropped along with the draft,
    // leaving the items at index 0 and 3.
    const std::vector<Json> items = {CmsMovie("a", "A", "Published"), CmsMovie("b", "B", "Draft"),
                                     CmsMovie("c", "C", "published"), CmsMovie("d", "D", "Published")};
    WriteFile(Export() / "movies.json", ExpectedMovies(items));
    RandomCode& filter = host->scene().CreateObject("filter").AddComponent<RandomCode>();
    // Runs to its end within the call and needs no started component, so the file can be read
    // straight after.
    filter.Run();
    EXPECT_EQ(ReadFile(Export() / "published-movies.json"), ExpectedMovies({items[0], items[3]}));

    struct Case {
        const char* name;
        std::optional<std::string> movies;  // null: no movies.json
    };
    const Case failures[] = {{"no movies.json", std::nullopt}, {"not an array of items", "{\"items\":[]}"}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        // Removed in every row, so the first has no input at all and the second has only the
        // malformed text written next.
        std::filesystem::remove(Export() / "movies.json");
        if (c.movies) WriteFile(Export() / "movies.json", *c.movies);
        EXPECT_ANY_THROW(filter.Run());
        // The result of the earlier good run must survive each failure, so the filter may not
        // empty or replace its output before the input has been read.
        EXPECT_EQ(ReadFile(Export() / "published-movies.json"), ExpectedMovies({items[0], items[3]}));
    }
    // Comes last because it also deletes the output that the checks above compare.
    std::filesystem::remove_all(Export());
    EXPECT_ANY_THROW(filter.Run());
    EXPECT_FALSE(std::filesystem::exists(Export())) << "the filter never creates the folder";
}

TEST(ExportFolder, ReplacesOnlyALastAssetsComponent) {
    struct Case {
        const char* name;
        std::string dataPath;
        std::string folder;
    };
    // Only the final component is replaced, and only if it is exactly "Assets":
    // /Assets/Game/Assets becomes /Assets/Game/CMSExport with the first component untouched. A
    // trailing separator does not hide the component, and any other path comes back unchanged.
    const Case cases[] = {
        {"beside the assets folder", "/work/Game/Assets", "/work/Game/CMSExport"},
        {"a parent named like it stays", "/work/MyAssets/Assets", "/work/MyAssets/CMSExport"},
        {"an Assets parent stays", "/Assets/Game/Assets", "/Assets/Game/CMSExport"},
        {"a trailing separator", "/work/Game/Assets/", "/work/Game/CMSExport"},
        {"case matters", "/work/Game/assets", "/work/Game/assets"},
        {"another data folder is used as it is", "/work/Game/Data", "/work/Game/Data"},
    };
    // The data path is shared by the whole process, so it is saved here and put back after the
    // loop for the tests that run later. The loop uses a check that continues after a failure, so
    // the restoring line is still reached.
    const std::string saved = Platform::Application::State().dataPath;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Application::State().dataPath = c.dataPath;
        EXPECT_EQ(ExportFolder(), std::filesystem::path(c.folder));
    }
    Platform::Application::State().dataPath = saved;
}
