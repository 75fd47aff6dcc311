// The hand-written content access against the loopback CMS: the filters it sends (user text cannot escape a
// literal or add query options), the title search's words, paging, reordering, tokens per instance, and error
// statuses raised rather than read as pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cms/content/Secrets.h"
#include "cms/content/ZavuzodHttp.h"
#include "tests/cms/content/CmsFixture.h"

using namespace CmsTesting;
using namespace Flickvane::CMS;
using Platform::Task;
using Reply = LoopbackServer::Reply;

namespace {

// The expected ids in the tests follow from this data. For example, p3 directs m1 and m3, p2 plays
// in m1 and m2, and m2 is the one draft. Changing an entry means checking the id lists again.
struct ZavuzodHttpTest : CmsTest {
    ZavuzodHttpTest() {
        cms.SetItems("movie", {CmsMovie("m1", "The Big Sleep", "Published", {"Noir", "Drama"}, {"p1", "p2"}, {"p3"}),
                               CmsMovie("m2", "Murder, My Sweet", "Draft", {"Noir"}, {"p2"}, {"p4"}),
                               CmsMovie("m3", "Rock & Roll Revue", "Published", {"Rock & Roll"}, {"p5"}, {"p3"}),
                               CmsMovie("m4", "Stagecoach", "Published", {"Western", "Drama"}, {"p1"}, {"p6"})});
        cms.SetItems("person", {CmsPerson("p1", "Humphrey Bogart"), CmsPerson("p2", "Lauren Bacall"),
                                CmsPerson("p7", "Pat O'Brien")});
    }

    template <class T>
    std::vector<std::string> Ids(Task<Collection<T>> task) {
        // `items.value()` throws if the page has no list, so a missing list is not mistaken for an
        // empty one. An item without an id shows up as "?" in the comparison.
        const Collection<T> page = Await(std::move(task));
        std::vector<std::string> ids;
        for (const auto& item : page.items.value()) ids.push_back(item.id.value_or("?"));
        return ids;
    }

    // Awaits a page from the main thread; returns the thread the caller continued on.
    Task<std::thread::id> ContinuationThread() {
        (void)co_await zavuzod.GetMovies(1, 0);
        co_return std::this_thread::get_id();
    }

    // Gives the filter of the latest content request, whichever instance sent it, and nothing if
    // there was none.
    std::optional<std::string> LastFilter() const {
        const auto requests = cms.ContentRequests();
        return requests.empty() ? std::nullopt : requests.back().filter;
    }

    ZavuzodHttp zavuzod;
};

}  // namespace

TEST_F(ZavuzodHttpTest, SendsEachFilterAsOneEncodedQueryValue) {
    struct Case {
        const char* name;
        // Takes the client and returns plain ids, so that movie and person queries fit in one
        // table.
        std::function<std::vector<std::string>(ZavuzodHttp&)> run;
        std::string filter;
        std::vector<std::string> ids;  // what the CMS selects with it
    };
    const Case cases[] = {
        {"any genre",
         [&](ZavuzodHttp& z) {
             // m1 matches by Drama alone, while m4 matches both parts of the `or` and still comes
             // back once.
             return Ids(z.GetMoviesWithAnyGenres({"Drama", "Western"}));
         },
         "contains(data/genres/iv, 'Drama') or contains(data/genres/iv, 'Western')",
         {"m1", "m4"}},
        {"all genres",
         [&](ZavuzodHttp& z) {
             return Ids(z.GetMoviesWithAllGenres({"Noir", "Drama"}));
         },
         "contains(data/genres/iv, 'Noir') and contains(data/genres/iv, 'Drama')",
         {"m1"}},
        {"directed by",
         [&](ZavuzodHttp& z) { return Ids(z.GetMoviesDirectedBy("p3")); },
         "contains(data/directors/iv, 'p3') eq true",
         {"m1", "m3"}},
        {"starring any",
         [&](ZavuzodHttp& z) {
             // `eq` on the cast list selects a movie when one of its entries is equal: m1 and m2
             // by p2, m3 by p5. The "starring all" query uses `contains` with `and` instead.
             return Ids(z.GetMoviesStarringAny({"p2", "p5"}));
         },
         "data/cast/iv eq 'p2' or data/cast/iv eq 'p5'",
         {"m1", "m2", "m3"}},
        {"starring all",
         [&](ZavuzodHttp& z) {
             return Ids(z.GetMoviesStarringAll({"p1", "p2"}));
         },
         "contains(data/cast/iv, 'p1') eq true and contains(data/cast/iv, 'p2') eq true",
         {"m1"}},
        {"an apostrophe stays inside its literal",
         [&](ZavuzodHttp& z) { return Ids(z.GetPersonsStartingWith("Pat O'")); },
         "startswith(data/name/iv, 'Pat O''')",
         {"p7"}},
        {"an apostrophe cannot widen the filter",
         [&](ZavuzodHttp& z) { return Ids(z.GetMoviesDirectedBy("x') or contains(data/directors/iv, 'p3")); },
         "contains(data/directors/iv, 'x'') or contains(data/directors/iv, ''p3') eq true",
         {}},
        {"& in user text is not a query separator",
         [&](ZavuzodHttp& z) { return Ids(z.GetMoviesWithAnyGenres({"Rock & Roll"})); },
         "contains(data/genres/iv, 'Rock & Roll')",
         {"m3"}},
        {"+, # and = in user text",
         [&](ZavuzodHttp& z) { return Ids(z.GetMoviesWithAnyGenres({"a+b#c=d"})); },
         "contains(data/genres/iv, 'a+b#c=d')",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The query must run before `back()` is read, or the previous case's request would be
        // checked.
        EXPECT_EQ(c.run(zavuzod), c.ids);
        const auto request = cms.ContentRequests().back();
        EXPECT_EQ(request.filter, c.filter);
        EXPECT_TRUE(request.rawQuery.starts_with("$filter="));
        // In the query as sent these characters may occur only as percent escapes: a raw & would
        // start another option, # would end the query and + could be read as a space. The = sign
        // is not in the set because `$filter=` contains one itself.
        EXPECT_EQ(request.rawQuery.find_first_of("&#+ '", 1), std::string::npos) << request.rawQuery;
        EXPECT_FALSE(request.skip || request.top);
    }
}

// Pairs of spaces are replaced in a single pass, so three spaces leave two. The words are then
// lowered, and the first "a", "an" and "the" are each removed once. " the" splits into an empty
// word and "the", which leaves an empty word and so a filter on ''; with no word left at all,
// nothing is sent.
TEST_F(ZavuzodHttpTest, TitleSearchDropsDoubledSpacesCaseAndTheFirstArticles) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> filter;  // null: nothing is sent
    };
    const Case cases[] = {
        {"the and a doubled space", "The Big  Sleep", "contains(data/title/iv, 'big sleep')"},
        {"three spaces become two", "big   sleep", "contains(data/title/iv, 'big  sleep')"},
        {"only an article", "The", std::nullopt},
        {"every article once", "a an the", std::nullopt},
        {"an article twice keeps the second", "a a", "contains(data/title/iv, 'a')"},
        {"a space before the article leaves an empty word", " the", "contains(data/title/iv, '')"},
        {"an apostrophe is doubled", "O'Hara's Night", "contains(data/title/iv, 'o''hara''s night')"},
        {"non-ASCII letters are lowered", "ÉTÉ Noir", "contains(data/title/iv, 'été noir')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed because a case that sends nothing would leave the previous case's filter as the
        // last one.
        const std::size_t before = cms.ContentRequests().size();
        const Collection<Movie> page = Await(zavuzod.GetMoviesWithTitleSubstring(c.text));
        if (!c.filter) {
            EXPECT_EQ(cms.ContentRequests().size(), before) << "nothing sent";
            EXPECT_EQ(page.total, 0);
            ASSERT_TRUE(page.items.has_value());
            EXPECT_TRUE(page.items->empty());
            continue;
        }
        ASSERT_EQ(cms.ContentRequests().size(), before + 1);
        EXPECT_EQ(LastFilter(), c.filter);
    }
    // The table checks just the filter text; this shows that the lowered words still select a
    // title stored with capitals.
    EXPECT_EQ(Ids(zavuzod.GetMoviesWithTitleSubstring("The BIG sleep")), std::vector<std::string>{"m1"});
}

TEST_F(ZavuzodHttpTest, PagesCarryTheInstancesOwnTokenAndUnpublishedItems) {
    EXPECT_EQ(Await(ContinuationThread()), std::this_thread::get_id()) << "callers continue on the main thread";
    // The page size comes first and the number to skip second, so this asks for m2 and m3.
    const Collection<Movie> page = Await(zavuzod.GetMovies(2, 1));
    Await(zavuzod.GetPersons(200, 400));
    ZavuzodHttp other;
    Await(other.GetMovies(200, 0));
    Await(zavuzod.GetHome());

    auto requests = cms.ContentRequests();
    ASSERT_EQ(requests.size(), 5u);
    // Drops the request made by `ContinuationThread`. What remains is, by index: 0 movies, 1
    // persons, 2 the other instance's movies, 3 home.
    requests.erase(requests.begin());
    EXPECT_EQ(requests[0].rawQuery, "$skip=1&$top=2");
    EXPECT_EQ(requests[1].rawQuery, "$skip=400&$top=200");
    EXPECT_EQ(requests[3].rawQuery, "");
    // Two tokens for five requests: an instance reuses its own token and does not share it with
    // another instance.
    EXPECT_EQ(cms.IssuedTokens(), (std::vector<std::string>{"token-1", "token-2"}));
    for (std::size_t i : {0u, 1u, 3u}) EXPECT_EQ(requests[i].authorization, "Bearer token-1") << i;
    EXPECT_EQ(requests[2].authorization, "Bearer token-2");
    for (const auto& request : requests) EXPECT_EQ(request.unpublished, "true");

    EXPECT_EQ(page.total, 4);
    ASSERT_EQ(page.items->size(), 2u);
    EXPECT_EQ(page.items->at(0).id, "m2") << "the draft is included";
    EXPECT_EQ(page.items->at(0).status, "Draft");
    EXPECT_EQ(page.items->at(0).data->title->iv, "Murder, My Sweet");
}

TEST_F(ZavuzodHttpTest, ByIdsFollowsTheAskedOrder) {
    EXPECT_EQ(Ids(zavuzod.GetMoviesByIDs({"m4", "m1"})), (std::vector<std::string>{"m4", "m1"}));
    EXPECT_EQ(LastFilter(), "id eq 'm4' or id eq 'm1'");
    // An id asked for twice is returned twice, although the CMS holds the person once.
    EXPECT_EQ(Ids(zavuzod.GetPersonsByIDs({"p2", "p1", "p2"})), (std::vector<std::string>{"p2", "p1", "p2"}));

    // An empty list of ids is still sent, with an empty filter. The CMS then answers with its
    // movies, and ordering them by no ids leaves none.
    const Collection<Movie> none = Await(zavuzod.GetMoviesByIDs({}));
    EXPECT_EQ(LastFilter(), "");
    EXPECT_TRUE(none.items.value().empty());
    EXPECT_EQ(none.total, 4) << "the CMS's count stays";

    // An id missing from the answer raises an error instead of giving a shorter list.
    EXPECT_THROW(Await(zavuzod.GetMoviesByIDs({"m1", "unknown"})), ReorderError);
}

TEST_F(ZavuzodHttpTest, ErrorStatusesAndUnreadableBodiesFailTheRequest) {
    struct Case {
        const char* name;
        std::optional<Reply> reply;  // null: the CMS's own answer
        int status;                  // 0: not a status error
    };
    const Case cases[] = {
        {"401 with the CMS's JSON error body", Reply{.status = 401, .body = R"({"message":"Unauthorized"})"}, 401},
        {"500 with a text body", Reply{.status = 500, .body = "down"}, 500},
        {"a filter the CMS cannot read", std::nullopt, 400},
        {"a success body that is not JSON", Reply{.body = "<html></html>"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cms.SetContentReply("movie", c.reply);
        // The filter lacks its right-hand side on purpose. It matters just in the case with no
        // prepared reply, where the CMS itself has to answer 400.
        Task<Collection<Movie>> task = zavuzod.QueryMovie("title eq");
        RunUntilDone(task);
        try {
            task.GetResult();
            ADD_FAILURE() << "no error";
        } catch (const ZavuzodHttpError& error) {
            EXPECT_EQ(error.status, c.status);
        } catch (const std::exception& error) {
            // Reached by errors that carry no HTTP status, which is right for the unreadable
            // success body alone. The more specific handler has to stand first.
            EXPECT_EQ(c.status, 0) << error.what();
        }
    }
}

TEST_F(ZavuzodHttpTest, AMissingSecretIsAClearErrorAndNothingIsSent) {
    // The variable is removed before the instance is made. Making it does not fail; the error
    // comes from the first call.
    environment.Unset(DeveloperClientSecretVariable);
    ZavuzodHttp withoutSecret;
    EXPECT_THROW(Await(withoutSecret.GetMovies(200, 0)), MissingSecretError);
    EXPECT_TRUE(cms.Server().Requests().empty());
}
