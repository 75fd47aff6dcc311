// One round trip: the export tools write the three catalogue files from the loopback CMS, the loopback CDN serves
// the export folder (and the CMS asset store a backup copy), and the app's catalogue loader starts from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/catalogue/ContentService.h"
#include "cms/content/ExportTools.h"
#include "tests/cms/content/CmsFixture.h"

using namespace CmsTesting;
using namespace Flickvane::CMS;

namespace {
using RoundTripTest = CmsTest;
}  // namespace

TEST_F(RoundTripTest, TheAppLoadsWhatTheToolsExported) {
    cms.SetItems("person", {CmsPerson("p1", "Humphrey Bogart"), CmsPerson("p2", "Lauren Bacall", "Draft")});
    cms.SetItems("movie", {CmsMovie("m1", "The Big Sleep", "Published", {"Noir"}, {"p1", "p2"}),
                           CmsMovie("m2", "Dark Passage", "Draft", {"Noir"}, {"p1"}),
                           CmsMovie("m3", "Key Largo", "Published", {"Crime"}, {"p2"})});
    const Json rows =
        Json::array({{{"title", "Noir"}, {"movies", {"m1", "m2"}}}, {{"title", "Crime"}, {"movies", {"m3"}}}});
    cms.SetItems("home", {LoopbackCms::Item("home", "h1", "Published", {{"movieLists", LoopbackCms::Iv(rows)}})});

    Platform::GameObject& tools = host->scene().CreateObject("tools");
    auto& persons = tools.AddComponent<DownloadAllPersons>();
    auto& movies = tools.AddComponent<DownloadAllMovies>();
    auto& home = tools.AddComponent<DownloadHome>();
    host->RunFrames(1);
    Await(persons.PagedDownload());
    Await(movies.PagedDownload());
    Await(home.Run());

    cms.Server().ServeFolder("/cdn/", Export().string());
    // The persons primary is missing: that file comes from its backup copy in the CMS asset store.
    cms.Server().Route("GET", "/cdn/persons.json", LoopbackServer::Reply{.status = 404});
    cms.AddAsset("backup", "persons.json", ReadFile(Export() / "persons.json"));
    const std::string backup = cms.Root() + "/api/assets/flickvane/backup/";
    ContentService loader(cms.Root() + "/cdn/movies.json", cms.Root() + "/cdn/persons.json",
                          cms.Root() + "/cdn/home.json", backup + "movies.json", backup + "persons.json",
                          backup + "home.json");
    ASSERT_TRUE(Await(loader.Init({})));

    ASSERT_EQ(loader.Movies().size(), 2u) << "the loader keeps the published movies";
    EXPECT_EQ(loader.Movies()[0].id, "m1");
    EXPECT_EQ(loader.Movies()[1].data->title->iv, "Key Largo");
    EXPECT_EQ(loader.Movies()[0].data->cast->iv, (std::vector<std::string>{"p1", "p2"}));
    ASSERT_EQ(loader.Persons.size(), 2u);
    EXPECT_EQ(loader.Persons[1].data->name->iv, "Lauren Bacall");
    ASSERT_EQ(loader.HomeMovieLists.size(), 2u);
    EXPECT_EQ(loader.HomeMovieLists[0].title, "Noir");
    EXPECT_EQ(loader.HomeMovieLists[0].movies, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(cms.Server().RequestCount("/api/assets/flickvane/backup/persons.json"), 1);
    EXPECT_EQ(cms.Server().RequestCount("/api/assets/flickvane/backup/movies.json"), 0);
    EXPECT_EQ(cms.Server().RequestCount("/api/assets/flickvane/backup/home.json"), 0);
}
