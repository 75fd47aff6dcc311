// The query functions over the content client against the loopback CMS: the OData texts they post, the quoting
// of caller text, and the cached fetches by id.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cms/content/FlickvaneClientX.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/HttpTestClient.h"
#include "tests/support/LoopbackCms.h"
#include "tests/support/ScopedEnvironment.h"

using namespace FlickvaneZavuzod;
using Json = LoopbackCms::Json;
using Platform::SyncWait;
using X = FlickvaneClientX;
using Movies = MovieContentResultDto;

namespace {

// Writes the same ids into directors and cast, so one item serves the queries over either field;
// by default both lists are empty.
Json Movie(const std::string& id, std::vector<std::string> directors = {}) {
    return LoopbackCms::Item("movie", id, "Published",
                             Json{{"title", LoopbackCms::Iv("Title " + id)},
                                  {"directors", LoopbackCms::Iv(directors)},
                                  {"cast", LoopbackCms::Iv(directors)}});
}

// Each test gets its own CMS and a client that already carries a token. http must stay declared
// before client, which is built from it, and cms before both, so that it is destroyed last.
class ClientXTest : public ::testing::Test {
protected:
    ClientXTest() : http(std::make_shared<Platform::ApiHttpClient>()), client(http) {
        // The CMS has to know the client before the form below asks for a token in its name.
        cms.AddClient("c", "s");
        auto request = TestHttp::Request(cms.Root() + LoopbackCms::TokenPath, "POST");
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = "grant_type=client_credentials&client_id=c&client_secret=s&scope=zavuzod-api";
        const auto reply = TestHttp::Send(request);
        // The token becomes a default header of the shared HTTP client, so the query functions
        // need not pass it.
        http->SetDefaultHeader("Authorization", "Bearer " + Json::parse(reply.body)["access_token"].get<std::string>());
        client.SetBaseUrl(cms.Root());
    }

    // The OData texts posted so far, in order.
    std::vector<std::string> Posted() const {
        // Builds a fresh list on each call, so a test can compare the state before and after a
        // step. The constructor's token request is not in it: the tests below count content
        // requests from zero.
        std::vector<std::string> texts;
        for (const auto& request : cms.ContentRequests()) texts.push_back(request.rawQuery);
        return texts;
    }

    LoopbackCms cms;
    std::shared_ptr<Platform::ApiHttpClient> http;
    FlickvaneZavuzodClient client;
};

}  // namespace

TEST_F(ClientXTest, PostsTheFiltersOfEachFunction) {
    struct Case {
        const char* name;
        std::function<void(FlickvaneZavuzodClient&)> call;
        const char* odata;
    };
    // Only what was posted counts here; the peer's filter reader does not take every text.
    auto movies = [](Platform::Task<MovieContentResultDto> t) {
        // Swallows just ApiException, the form in which a refusal by the peer arrives; an
        // exception of another type still escapes and fails the test.
        try {
            (void)SyncWait(std::move(t));
        } catch (const ApiException&) {
        }
    };
    auto persons = [](Platform::Task<PersonContentResultDto> t) {
        try {
            (void)SyncWait(std::move(t));
        } catch (const ApiException&) {
        }
    };
    // In the case with the query options, x')&$top=1# has its apostrophe doubled, so the literal
    // does not end early, and its & and # become %26 and %23, since raw they would end the filter
    // option or the query. The title functions also write a space as +, so Big Sleep goes out as
    // Big+Sleep.
    const Case cases[] = {
        {"keyword", [&](auto& c) { movies(X::GetMoviesWithKeywordSubstring(c, "wester")); },
         "$filter=contains(data/keywords/iv, 'wester')"},
        {"any cast member joined with or",
         [&](auto& c) {
             movies(X::GetMoviesStarringAnyPersonId(c, {"p1", "p2"}));
         },
         "$filter=data/cast/iv eq 'p1' or data/cast/iv eq 'p2'"},
        {"all genres joined with and",
         [&](auto& c) {
             movies(X::GetMoviesWithAllGenres(c, {"Noir", "Crime"}));
         },
         "$filter=data/genres/iv eq 'Noir' and data/genres/iv eq 'Crime'"},
        {"any genre", [&](auto& c) { movies(X::GetMoviesWithAnyGenre(c, {"Noir"})); },
         "$filter=data/genres/iv eq 'Noir'"},
        {"director", [&](auto& c) { movies(X::GetMoviesDirectedByPersonId(c, "p9")); },
         "$filter=data/directors/iv eq 'p9'"},
        {"both year ends included", [&](auto& c) { movies(X::GetMoviesAfterAndBeforeYear(c, 1940, 1950)); },
         "$filter=data/releaseYear/iv ge 1940 and data/releaseYear/iv le 1950"},
        {"before a year", [&](auto& c) { movies(X::GetMoviesBeforeYear(c, 1950)); },
         "$filter=data/releaseYear/iv lt 1950"},
        {"the score threshold", [&](auto& c) { movies(X::GetMoviesWithScoreOver(c, 7)); },
         "$filter=data/userRating/iv gt 7"},
        {"title words form-encoded", [&](auto& c) { movies(X::GetMoviesWithTitleSubstring(c, "Big Sleep")); },
         "$filter=contains(data/title/iv, 'Big+Sleep')"},
        {"an exact title form-encoded, its apostrophes doubled",
         [&](auto& c) { movies(X::GetMoviesWithTitle(c, "Ocean's Eleven")); },
         "$filter=data/title/iv eq 'Ocean''s+Eleven'"},
        {"a title substring ending in an apostrophe", [&](auto& c) { movies(X::GetMoviesWithTitleSubstring(c, "a'")); },
         "$filter=contains(data/title/iv, 'a''')"},
        {"an apostrophe is doubled inside the literal",
         [&](auto& c) { movies(X::GetMoviesWithSynopsisSubstring(c, "o'clock")); },
         "$filter=contains(data/synopsis/iv, 'o''clock')"},
        {"caller text cannot add query options", [&](auto& c) { movies(X::GetMoviesWithGenre(c, "x')&$top=1#")); },
         "$filter=data/genres/iv eq 'x'')%26$top=1%23'"},
        {"persons by name", [&](auto& c) { persons(X::GetPersonsWithNameSubstring(c, "Bog")); },
         "$filter=contains(data/name/iv, 'Bog')"},
        {"persons starting with", [&](auto& c) { persons(X::GetPersonStartingWith(c, "Hum")); },
         "$filter=startswith(data/name/iv, 'Hum')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one CMS whose record keeps growing, so each must add exactly one
        // request. The ASSERT also keeps back() from showing the text of an earlier case.
        const std::size_t before = Posted().size();
        c.call(client);
        const auto posted = Posted();
        ASSERT_EQ(posted.size(), before + 1);
        EXPECT_EQ(posted.back(), c.odata);
    }
}

TEST_F(ClientXTest, FetchesByIdOnlyWhatIsNotCached) {
    // The cache lives as long as the process: fresh ids for every run of this test.
    static int run = 0;
    // The prefix is cx1-, cx2- and so on when the test is repeated within one process. With fixed
    // ids a repeat would find the first movie cached and post nothing.
    const std::string p = "cx" + std::to_string(++run) + "-";
    const std::string a = p + "a", b = p + "b", unknown = p + "unknown";
    cms.SetItems("movie", {Movie(a), Movie(b)});
    auto first = SyncWait(X::GetMoviesById(client, {a}));
    ASSERT_EQ(first.Items.size(), 1u);
    EXPECT_TRUE(X::IsMovieCached(a));

    // One id is cached and given twice, one is new and known to the CMS, and one is new and
    // unknown to it.
    auto mixed = SyncWait(X::GetMoviesById(client, {a, b, a, unknown}));
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    // Just the two uncached ids are asked for, in the caller's order.
    EXPECT_EQ(posted.back(), "$filter=id eq '" + b + "' or id eq '" + unknown + "'");
    // Total counts the ids of the call, the repeat and the unknown one included, and the items
    // line up with the ids by position.
    EXPECT_EQ(mixed.Total, 4.0);
    ASSERT_EQ(mixed.Items.size(), 4u);
    EXPECT_EQ(mixed.Items[0]->Id, a);
    EXPECT_EQ(mixed.Items[1]->Id, b);
    EXPECT_EQ(mixed.Items[2]->Id, a);
    EXPECT_FALSE(mixed.Items[3]);  // the CMS does not know it; it still counts

    (void)SyncWait(X::GetMoviesById(client, {b, a}));
    EXPECT_EQ(Posted().size(), 2u);  // everything cached: nothing sent
    EXPECT_FALSE(X::GetCachedMovie(unknown));
}

TEST_F(ClientXTest, AFailedFetchByIdCachesNothing) {
    cms.SetContentReply("person", LoopbackServer::Reply{.status = 500});
    // The id can stay fixed across repeated runs, because a failed fetch leaves no entry behind.
    EXPECT_THROW(SyncWait(X::GetPersonsById(client, {"cx-p1"})), ApiException);
    EXPECT_FALSE(X::IsPersonCached("cx-p1"));
}

TEST_F(ClientXTest, OtherMoviesOfAPersonLeaveTheMovieItselfOut) {
    // Index 0 of o1's directors is d1, which o1, o2 and o4 share; taking out o1 leaves two. o3 has
    // d2 alone and must not appear.
    cms.SetItems("movie", {Movie("o1", {"d1"}), Movie("o2", {"d1"}), Movie("o3", {"d2"}), Movie("o4", {"d1", "d2"})});
    QueryDto byId;
    byId.OData = "$filter=id eq 'o1'";
    // own has to be a copy, since the page that holds the item is a temporary that is gone after
    // this statement.
    const auto own = SyncWait(client.QueryPostMovieContentAsync(byId)).Items.at(0);
    auto others = SyncWait(X::GetOtherMoviesDirectedBySamePerson(client, own, 0));
    ASSERT_EQ(others.Items.size(), 2u);
    EXPECT_EQ(others.Items[0]->Id, "o2");
    EXPECT_EQ(others.Items[1]->Id, "o4");
    EXPECT_EQ(others.Total, 2.0);  // their number, not the CMS's count
    const std::size_t sent = Posted().size();
    // o1 has a single cast member, so index 1 is already past the end. This call and the one with
    // a null movie must both fail before posting, which the unchanged count below checks.
    EXPECT_THROW(SyncWait(X::GetOtherMoviesStarringSamePerson(client, own, 1)), std::out_of_range);
    EXPECT_THROW(SyncWait(X::GetOtherMoviesStarringSamePerson(client, std::nullopt, 0)), std::invalid_argument);
    EXPECT_EQ(Posted().size(), sent);
}

TEST_F(ClientXTest, WritesThePageOfAYearAsJson) {
    cms.SetItems("movie", {Movie("y1")});
    const auto text = SyncWait(X::GetMoviesFromYearJson(client, 1946));
    EXPECT_EQ(Posted().back(), "$filter=data/releaseYear/iv eq 1946");
    const auto json = Json::parse(text);
    EXPECT_EQ(json.begin().key(), "total");  // the page's own members, in its order
    EXPECT_EQ(json["total"], 0);             // the peer's movie has no release year
    ScopedEnvironment environment;
    environment.Set("FLICKVANE_CMS_HOST", cms.Root());
    EXPECT_EQ(X::GetAssetPath("x"), cms.Root() + "/api/assets/flickvane/x");
}

// Called on the frame loop's thread, the functions touch their cache and complete there only, however many overlap.
TEST_F(ClientXTest, CalledOnTheFrameLoopTheyContinueOnIt) {
    static int run = 0;
    // The fl prefix keeps these ids apart from the cx ones, as both tests fill the same
    // process-wide cache.
    const std::string p = "fl" + std::to_string(++run) + "-";
    cms.SetItems("movie", {Movie(p + "a"), Movie(p + "b"), Movie(p + "c", {"d"})});
    Platform::FrameDispatcher loop;
    const auto main = std::this_thread::get_id();
    std::vector<std::thread::id> resumedOn;
    // A coroutine lambda reads its captures through the closure, so the closure must outlive the
    // calls. Being a named local declared before them, it does; a temporary lambda called in place
    // would leave the captures dangling.
    auto fetch = [&](Platform::Task<Movies> fetching) -> Platform::Task<> {
        (void)co_await fetching;
        resumedOn.push_back(std::this_thread::get_id());  // on the main thread only, so no lock
    };
    QueryDto byId;
    byId.OData = "$filter=id eq '" + p + "c'";
    // The client itself never comes back to the loop, so it may be waited for here.
    const auto own = SyncWait(client.QueryPostMovieContentAsync(byId)).Items.at(0);
    std::vector<Platform::Task<>> calls;
    calls.push_back(fetch(X::GetMoviesById(client, {p + "a"})));
    // Asks for the first movie again while the call above may still be fetching it, so that the
    // two overlap on one cache entry.
    calls.push_back(fetch(X::GetMoviesById(client, {p + "a", p + "b"})));
    calls.push_back(fetch(X::GetOtherMoviesDirectedBySamePerson(client, own, 0)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // RunPosted resumes the functions, so this thread has to keep pumping; blocked in SyncWait, it
    // could not run what is posted to it. The deadline turns a continuation that never comes into
    // a failed size check instead of a hang.
    while (resumedOn.size() < calls.size() && std::chrono::steady_clock::now() < deadline) {
        loop.RunPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(resumedOn.size(), calls.size());
    for (const auto id : resumedOn) EXPECT_EQ(id, main);
    // The push_back is the last statement of fetch, so a call that recorded its thread has also
    // run to its end.
    for (auto& call : calls) EXPECT_NO_THROW(call.GetResult());
    EXPECT_TRUE(X::IsMovieCached(p + "b"));
}

TEST_F(ClientXTest, TheAssetPathNamesTheConfiguredApp) {
    ScopedEnvironment environment;
    environment.Set("FLICKVANE_CMS_HOST", "https://cms.example");
    environment.Set("FLICKVANE_CMS_APP", "other-app");
    // The id enters the path as given: the space in it is not escaped.
    EXPECT_EQ(X::GetAssetPath("a b"), "https://cms.example/api/assets/other-app/a b");
}
