// The browsing screens filled from a loaded catalogue in a headless scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/screens/SearchPage.h"
#include "app/screens/SearchPage2.h"
#include "platform/engine/Log.h"
#include "tests/app/screens/ScreenFixture.h"

using namespace Platform;
using namespace Flickvane::App;
using namespace ScreenFixture;

namespace {

Flickvane::CMS::Home::MovieList Row(std::string title, std::vector<std::string> ids) {
    Flickvane::CMS::Home::MovieList row;
    row.title = std::move(title);
    row.movies = std::move(ids);
    return row;
}

// Returns the event ids in the order sent since the last Analytics::Reset, so a test that compares
// the whole list has to reset first.
std::vector<std::string> DesignEvents() {
    std::vector<std::string> ids;
    for (const auto& e : Analytics::Events()) ids.push_back(e.id);
    return ids;
}

}  // namespace

TEST(Screens, HomeRowsFollowTheHomeListsOnceLoaded) {
    Screens s;
    s.host.RunFrames(2);
    EXPECT_TRUE(s.home.state().movieLists.empty()) << "empty until the catalogue has loaded";
    s.Load({{"a", "Alpha", {}, {}}, {"b", "Beta", {}, {}}, {"d", "Draft", {}, {}, 1950, {}, {}, "Draft"}}, {},
           {Row("Top", {"b", "a", "b", "zz", "d"}), Row("None", {}), Row("Again", {"a"})});
    // Load touches no page; the rows appear because the home page picks up the loaded catalogue
    // within this one frame.
    s.host.RunFrames(1);
    const auto& rows = ListView<MovieTileListState>::For(*s.home.container).Items();
    ASSERT_EQ(rows.size(), 3u);
    auto* top = static_cast<MovieTileList*>(rows[0]);
    EXPECT_EQ(top->title->text, "Top");
    EXPECT_EQ(top->gameObject().name, "Top");
    EXPECT_EQ(TileTexts<MovieTile>(*top->container), (std::vector<std::string>{"Beta", "Alpha", "Beta"}))
        << "repeated ids repeat, unknown and unpublished ids are skipped";
    EXPECT_TRUE(TileTexts<MovieTile>(*static_cast<MovieTileList*>(rows[1])->container).empty());
    EXPECT_EQ(TileTexts<MovieTile>(*static_cast<MovieTileList*>(rows[2])->container),
              std::vector<std::string>{"Alpha"});
}

TEST(Screens, TilesRaiseTheirClassWideEvents) {
    Screens s;
    // A null movie yields no state at all, so a caller has to test the result before making a tile
    // from it.
    EXPECT_FALSE(MovieTileState::From(nullptr).has_value());
    s.Load({{"a", "Alpha", {"drama"}, {}}});
    s.genreMovies.ShowMoviesByGenre("Drama");
    auto* tile = static_cast<MovieTile*>(ListView<MovieTileState>::For(*s.genreMovies.container).Items().at(0));
    tile->OnClick();  // nobody listens: nothing happens

    std::vector<std::string> tapped;
    // Clicked belongs to the class and outlives this test, while the handler refers to the local
    // list. Without the unsubscribe below, a tile clicked in a later test would write to a list
    // that is gone.
    const auto token = MovieTile::Clicked.Subscribe([&](MovieTile& t) { tapped.push_back(*t.state().ID); });
    tile->gameObject().GetComponent<Button>()->Click();
    MovieTile::Clicked.Unsubscribe(token);
    EXPECT_EQ(tapped, std::vector<std::string>{"a"});

    EXPECT_EQ(tile->picture->path(), "https://img.example/a.png");
    auto state = tile->state();
    state.pictureUrl = "";
    tile->SetState(state);
    EXPECT_EQ(tile->picture->path(), "https://img.example/a.png") << "an empty URL leaves the picture as it was";

    // Index 1 is the second genre the fixture gives to the page. The label is upper case, but the
    // event carries the genre as it was given.
    auto* genre = static_cast<GenreTile*>(ListView<GenreTileModel>::For(*s.genres.container).Items().at(1));
    EXPECT_EQ(genre->text->text, "FILM-NOIR");
    std::vector<std::string> genres;
    const auto genreToken = GenreTile::Clicked.Subscribe([&](const std::string& g) { genres.push_back(g); });
    genre->OnClick();
    GenreTile::Clicked.Unsubscribe(genreToken);
    EXPECT_EQ(genres, std::vector<std::string>{"film-noir"});
}

TEST(Screens, GenreMoviesMatchTheLowerCasedGenre) {
    Screens s;
    s.Load({{"a", "Alpha", {"drama", "drama"}, {}}, {"b", "Beta", {"western"}, {}}, {"c", "Gamma", {"drama"}, {}}});
    // DRAMA is lowered before it is compared with the stored genres. Alpha lists drama twice and
    // still gets one tile, since a movie is matched once, not once per entry.
    s.genreMovies.ShowMoviesByGenre("DRAMA");
    EXPECT_EQ(TileTexts<MovieTile>(*s.genreMovies.container), (std::vector<std::string>{"Alpha", "Gamma"}));
    s.genreMovies.ShowMoviesByGenre("Western");
    EXPECT_EQ(TileTexts<MovieTile>(*s.genreMovies.container), std::vector<std::string>{"Beta"});
    s.genreMovies.ShowMoviesByGenre("horror");
    EXPECT_TRUE(TileTexts<MovieTile>(*s.genreMovies.container).empty());
}

TEST(Screens, BookmarksFollowCatalogueOrderAndRefreshOnOpening) {
    Screens s;
    s.Load({{"a", "Alpha", {}, {}}, {"b", "Beta", {}, {}}, {"c", "Gamma", {}, {}}});
    s.host.RunFrames(1);
    s.bookmarks.ShowBookmarkedMovies();
    EXPECT_TRUE(s.bookmarks.empty->activeSelf());
    s.store.Add("c");
    // The catalogue holds no such id. The store takes it all the same, and the page skips it
    // later.
    s.store.Add("gone");
    s.store.Add("a");
    // Opening the window is what refills the page here; no ShowBookmarkedMovies follows the
    // additions. The bookmarks were added as c, then a, but the tiles follow the catalogue, hence
    // Alpha before Gamma.
    s.bookmarks.window()->Open();
    EXPECT_EQ(TileTexts<MovieTile>(*s.bookmarks.container), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_FALSE(s.bookmarks.empty->activeSelf());
    s.store.Remove("a");
    s.store.Remove("c");
    s.home.window()->Open();
    // The test does not ask for an update at the moment of removal: the tiles are read after a
    // visit to home and a new opening.
    s.bookmarks.window()->Open();
    EXPECT_TRUE(TileTexts<MovieTile>(*s.bookmarks.container).empty()) << "only an unknown id is left";
    // The notice depends on the tiles found, not on the store, which still holds "gone".
    EXPECT_TRUE(s.bookmarks.empty->activeSelf());
}

TEST(Screens, DetailsRenderTheMovie) {
    Screens s;
    // Main carries the odd values: a null year, an empty trailer and a single trivia entry, so
    // that the random choice has one outcome. No Trailer shares its director with the others but
    // has no cast, and a shared director is not enough to relate it to them.
    std::vector<MovieSpec> movies = {
        {"m", "Main", {"film-noir", "drama"}, {"p1", "p2"}, std::nullopt, "", {"only fact"}},
        {"t", "No Trailer", {""}, {}, 1931, std::nullopt, {}},
    };
    // Eight movies share p2 with Main, two more than the six the page shows.
    for (int i = 0; i < 8; ++i) movies.push_back({"r" + std::to_string(i), "Related " + std::to_string(i), {}, {"p2"}});
    s.Load(movies, {MakePerson("p1", "Ada Vale"), MakePerson("p2", "Bo Lind"), MakePerson("d1", "Dee Rex")});
    s.store.Add("m");
    s.details.SetState(MovieDetailsPageModel{{"m"}});
    EXPECT_EQ(s.details.widgets.title->text, "Main");
    EXPECT_EQ(s.details.widgets.year->text, "") << "a year without a value";
    // Just the first letter of a genre is raised: film-noir becomes Film-noir, not Film-Noir.
    EXPECT_EQ(s.details.widgets.genres->text, "Film-noir, Drama");
    EXPECT_EQ(s.details.widgets.cast->text, "Ada Vale, Bo Lind");
    EXPECT_EQ(s.details.widgets.director->text, "Dee Rex");
    EXPECT_FALSE(s.details.widgets.previewButton->activeSelf()) << "an empty trailer URL hides the button";
    EXPECT_EQ(s.details.widgets.trivia->text, "only fact");
    // The render sets the toggle from the store. Were that taken for a tap, it would write to the
    // store and show a notice, hence the count of zero below.
    EXPECT_TRUE(s.details.widgets.toggle->isOn());
    EXPECT_TRUE(s.store.Has("m")) << "setting the toggle from the store changes nothing";
    EXPECT_EQ(s.notice.shownCount(), 0);
    EXPECT_EQ(TileTexts<MovieTile>(*s.details.widgets.moreLikeThisContainer),
              (std::vector<std::string>{"Related 0", "Related 1", "Related 2", "Related 3", "Related 4", "Related 5"}));
    EXPECT_EQ(s.details.widgets.picture->path(), "https://img.example/m-large.png");

    // The same page is rendered again, so a widget that has nothing to show for this movie must be
    // cleared or hidden, or Main's content would stay.
    s.details.SetState(MovieDetailsPageModel{{"t"}});
    EXPECT_EQ(s.details.widgets.year->text, "1931");
    EXPECT_FALSE(s.details.widgets.previewButton->activeSelf()) << "no trailer wrapper hides the button";
    EXPECT_FALSE(s.details.widgets.trivia->gameObject().activeSelf());
    EXPECT_FALSE(s.details.widgets.triviaHeading->gameObject().activeSelf());
    EXPECT_FALSE(s.details.widgets.moreLikeThisLabel->activeSelf());
    EXPECT_EQ(s.details.widgets.genres->text, "") << "an empty genre name stays empty";
    EXPECT_FALSE(s.details.widgets.toggle->isOn());

    s.details.SetState(MovieDetailsPageModel{{"r0"}});
    const auto related = TileTexts<MovieTile>(*s.details.widgets.moreLikeThisContainer);
    EXPECT_EQ(std::count(related.begin(), related.end(), "Related 0"), 0) << "the movie itself is never related";
    EXPECT_EQ(related.front(), "Main");

    const auto before = Analytics::Events().size();
    auto log = std::make_shared<RecordingLogSink>();
    // The sink is attached around this single render, so its log must hold exactly one entry. It
    // is removed before the assertions, because a failing ASSERT leaves the test early and would
    // leave the sink attached.
    Log::AddSink(log);
    s.details.SetState(MovieDetailsPageModel{{"unknown"}});
    Log::RemoveSink(log);
    EXPECT_EQ(s.details.widgets.title->text, "") << "an unknown id shows nothing of the movie before";
    EXPECT_TRUE(TileTexts<MovieTile>(*s.details.widgets.moreLikeThisContainer).empty());
    EXPECT_EQ(s.details.widgets.picture->path(), "");
    EXPECT_EQ(Analytics::Events().size(), before + 1);
    EXPECT_EQ(Analytics::Events().back().id, "see_movie_details:unknown");
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].kind, LogKind::Error);
    EXPECT_EQ(log->Entries()[0].text, "No published movie has the id unknown");
}

TEST(Screens, DetailsWriteEveryFieldOnEveryRenderAndJoinListsByOneRule) {
    Screens s;
    // MakeMovie sets both directors and cast, so this overwrites them. Null removes the wrapper
    // itself, which is a different case from a wrapper around an empty list.
    auto movie = [](const std::string& id, std::vector<std::string> genres,
                    std::optional<std::vector<std::string>> directors, std::optional<std::vector<std::string>> cast) {
        Entity<Movie> m = MakeMovie({id, "Title " + id, std::move(genres), {}});
        m.data->directors = directors ? std::optional(Iv<std::vector<std::string>>{*directors}) : std::nullopt;
        m.data->cast = cast ? std::optional(Iv<std::vector<std::string>>{*cast}) : std::nullopt;
        return m;
    };
    struct Case {
        Entity<Movie> movie;
        std::string genres, directors, cast;
    };
    // Names are joined with ", ". An empty name keeps its place and its comma, so "" and drama
    // give ", Drama". An id that names nobody takes neither, so x and a give "Ann". Person n
    // exists without a name and counts as an empty name: n and a give ", Ann".
    const std::vector<Case> cases = {
        {movie("full", {"drama", "western"}, {{"a", "b"}}, {{"c"}}), "Drama, Western", "Ann, Bob", "Cy"},
        {movie("nulls", {}, std::nullopt, std::nullopt), "", "", ""},
        {movie("empty-first", {"", "drama"}, {{"x", "a"}}, {{"a", "x", "c"}}), ", Drama", "Ann", "Ann, Cy"},
        {movie("empty-mid", {"drama", "", "noir"}, {{"a", "x"}}, {{"x"}}), "Drama, , Noir", "Ann", ""},
        {movie("nameless", {""}, {{"n", "a"}}, {{"a", "n"}}), "", ", Ann", "Ann, "},
    };
    std::vector<Entity<Movie>> movies;
    for (const auto& c : cases) movies.push_back(c.movie);
    auto service = std::make_shared<ContentService>("", "", "", "", "", "");
    service->SetMovies(std::move(movies));
    Entity<Person> nameless;
    nameless.id = "n";
    nameless.status = "Published";
    nameless.data.emplace();
    service->Persons = {MakePerson("a", "Ann"), MakePerson("b", "Bob"), MakePerson("c", "Cy"), nameless};
    service->Inited = true;
    s.services.catalogue = service;
    // The cases share one page and follow each other, so text left over from the case before shows
    // up as a mismatch.
    for (const auto& c : cases) {
        s.details.SetState(MovieDetailsPageModel{{*c.movie.id}});
        EXPECT_EQ(s.details.widgets.genres->text, c.genres) << *c.movie.id;
        EXPECT_EQ(s.details.widgets.director->text, c.directors) << *c.movie.id << " (unknown ids are left out)";
        EXPECT_EQ(s.details.widgets.cast->text, c.cast) << *c.movie.id;
    }
    s.details.SetState(MovieDetailsPageModel{{"full"}});
    s.details.SetState(MovieDetailsPageModel{{"nulls"}});
    EXPECT_EQ(s.details.widgets.director->text, "") << "no director of the movie before";
    EXPECT_EQ(s.details.widgets.trivia->text, "");
}

TEST(Screens, DetailsTriviaIsDrawnFromEveryEntry) {
    Screens s;
    s.Load({{"m", "Main", {}, {}, 1950, "x", {"one", "two", "three"}}});
    // The seed makes the picks repeat from run to run, so the test cannot fail by chance now and
    // then.
    s.details.random.seed(7);
    std::set<std::string> seen;
    // If the picks are even, a given entry stays unseen in 60 renders with a chance of (2/3)^60,
    // about 3 in 100 billion.
    for (int i = 0; i < 60; ++i) {
        // The id does not change, yet each SetState renders and draws again.
        s.details.SetState(MovieDetailsPageModel{{"m"}});
        seen.insert(s.details.widgets.trivia->text);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"}));
}

TEST(Screens, DetailsToggleAndBackKeyHistory) {
    Screens s;
    s.Load({{"a", "A", {}, {}}, {"b", "B", {}, {}}, {"c", "C", {}, {}}});
    // The order matters: RecordHistory takes no argument, so the page has to hold the new id
    // before it is called.
    auto open = [&](const std::string& id) {
        s.details.ModifyState([&](MovieDetailsPageModel& m) { m.ID = id; });
        s.details.RecordHistory();
        s.details.window()->Open();
    };
    open("a");
    s.details.widgets.toggle->SetIsOn(true);
    EXPECT_TRUE(s.store.Has("a"));
    ASSERT_EQ(s.notice.shownCount(), 1);
    EXPECT_EQ(s.notice.current()->body, "This movie has been added to My List.");
    s.details.widgets.toggle->SetIsOn(false);
    EXPECT_FALSE(s.store.Has("a"));
    EXPECT_EQ(s.notice.current()->body, "This movie has been removed from My List.");

    // The history is now a, b, c, so two steps back stay on the details page and the third leaves
    // it.
    open("b");
    open("c");
    // Drops the events sent while opening, so the list below holds just those of the back steps.
    Analytics::Reset();
    s.PressBack();
    EXPECT_EQ(s.details.widgets.title->text, "B");
    s.PressBack();
    EXPECT_EQ(s.details.widgets.title->text, "A");
    EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"see_movie_details:b", "see_movie_details:a"}));
    s.PressBack();
    EXPECT_TRUE(s.home.window()->IsOpen());
    EXPECT_FALSE(s.details.window()->IsOpen());
    EXPECT_TRUE(s.details.history.empty()) << "closing the window clears the history";
}

TEST(Screens, BackKeyRules) {
    Screens s;
    s.Load({});
    // Back from a genre's movies leads to the genres and from there to home. The target is a rule
    // and not a history, since the genres page was not opened before.
    s.genreMovies.window()->Open();
    s.PressBack();
    EXPECT_TRUE(s.genres.window()->IsOpen());
    s.PressBack();
    EXPECT_TRUE(s.home.window()->IsOpen());
    EXPECT_FALSE(s.genres.window()->IsOpen());
    s.bookmarks.window()->Open();
    s.PressBack();
    EXPECT_TRUE(s.home.window()->IsOpen());

    s.PressBack();
    ASSERT_TRUE(s.ask.current().has_value());
    EXPECT_EQ(s.ask.current()->header, "Exit App?");
    EXPECT_EQ(s.ask.current()->body, "");
    EXPECT_EQ(s.ask.current()->positive, "Yes");
    EXPECT_EQ(s.ask.current()->negative, "No");
    s.ask.Answer(false);
    EXPECT_FALSE(s.host.QuitRequested());
    s.PressBack();
    s.ask.Answer(true);
    EXPECT_TRUE(s.host.QuitRequested());
}

TEST(Screens, SearchScreenShowsItsSections) {
    Screens s;
    auto& search = SearchPage2::Create(s.scene, nullptr);
    s.Load({{"a", "Night Train", {"film-noir"}, {"p1"}}, {"b", "Day Trip", {}, {"p1"}}, {"c", "Other", {}, {}}},
           {MakePerson("p1", "Ada Vale"), MakePerson("d1", "Dee Rex")});
    EXPECT_FALSE(search.widgets.emptyNotice->activeSelf()) << "nothing was searched yet";
    EXPECT_TRUE(search.widgets.suggestions->activeSelf());
    // The text is trimmed and lowered for the field and the event. The word "the" stays in both,
    // but is dropped from the words searched for.
    search.widgets.inputField->SubmitText("  THE Night ");
    EXPECT_EQ(search.widgets.inputField->text, "the night");
    EXPECT_EQ(Analytics::Events().back().id, "search:query:the night");
    EXPECT_EQ(TileTexts<MovieTile>(*search.widgets.mainResultsContainer), std::vector<std::string>{"Night Train"});
    EXPECT_EQ(search.widgets.resultCountText->text, "One result found.");
    EXPECT_FALSE(search.widgets.emptyNotice->activeSelf());

    // Nothing but the person matches: Ada Vale is in the cast of two movies, which gives the count
    // of 2.
    search.widgets.inputField->SubmitText("Ada Vale");
    const auto& exact = ListView<MovieTileListState>::For(*search.widgets.exactPersonResultsContainer).Items();
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(static_cast<MovieTileList*>(exact[0])->title->text, "Ada Vale");
    EXPECT_TRUE(search.widgets.exactPersonResultsGO->activeSelf());
    EXPECT_EQ(search.widgets.resultCountText->text, "2 results found.");

    search.widgets.inputField->SubmitText("");
    EXPECT_EQ(search.widgets.resultCountText->text, "") << "an empty query shows no results of the search before";
    EXPECT_TRUE(ListView<MovieTileListState>::For(*search.widgets.exactPersonResultsContainer).Items().empty());
    EXPECT_TRUE(TileTexts<MovieTile>(*search.widgets.mainResultsContainer).empty());
    EXPECT_EQ(search.state().TotalResultCount(), 0);
    EXPECT_FALSE(search.widgets.emptyNotice->activeSelf());

    // A stop word alone leaves no words to look for. Had it been kept, it would have matched the
    // title Other, which contains "the". Unlike an empty query this counts as a search, so the
    // notice appears.
    search.widgets.inputField->SubmitText("the");
    EXPECT_TRUE(search.widgets.emptyNotice->activeSelf());
    EXPECT_EQ(search.widgets.resultCountText->text, "");

    search.widgets.inputField->SubmitText("");
    EXPECT_EQ(Analytics::Events().back().id, "search:query:") << "an empty query still sends its event";
    EXPECT_TRUE(search.widgets.suggestions->activeSelf());
    search.ClearSearch();
    EXPECT_TRUE(s.home.window()->IsOpen()) << "clearing an empty field leaves for home";
}

TEST(Screens, TitleSearchScreen) {
    Screens s;
    auto& search = SearchPage::Create(s.scene, nullptr);
    s.Load({{"a", "Night Train", {}, {}, 1941}, {"b", "Nightfall", {}, {}, 1950}});
    // Both titles contain "ni", so the empty query input comes from the length rule and not from a
    // lack of matches.
    search.widgets.inputField->SubmitText("ni");
    EXPECT_TRUE(search.state().queryInput.empty()) << "two characters start no search: " << search.state().queryInput;
    // The prefix is cut off and the rest keeps its case in the field, while matching ignores case.
    search.widgets.inputField->SubmitText("secret_keyword:NIGHT");
    EXPECT_EQ(search.widgets.inputField->text, "NIGHT");
    EXPECT_EQ(search.widgets.resultCountText->text, "2 results found.");
    EXPECT_FALSE(search.widgets.loader->activeSelf());
    const auto& tiles = ListView<SearchResultMovieTileModel>::For(*search.widgets.container).Items();
    ASSERT_EQ(tiles.size(), 2u);
    auto* first = static_cast<SearchResultMovieTile*>(tiles[0]);
    EXPECT_EQ(first->year->text, "1941");
    std::vector<std::string> clicked;
    search.OnResultClick.Subscribe([&](SearchResultMovieTile& tile) { clicked.push_back(tile.state().title); });
    first->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(clicked, std::vector<std::string>{"Night Train"});
    search.widgets.inputField->SubmitText("zzz");
    EXPECT_TRUE(search.widgets.emptyNotice->activeSelf());
}

// A search or genre of thousands of movies makes tiles only for the first of them: the rest wait, in order,
// until the window asks for them as it scrolls.
TEST(Screens, LargeResultsMakeTilesForTheFirstMoviesAndTheRestOnRequest) {
    Screens s;
    auto& search = SearchPage2::Create(s.scene, nullptr);
    std::vector<MovieSpec> movies;
    // The number in a title is its position, so the text of the last tile shows how far the list
    // has got.
    for (int i = 0; i < 200; ++i)
        movies.push_back({"m" + std::to_string(i), "Film " + std::to_string(i), {"drama"}, {}});
    s.Load(movies);
    search.widgets.inputField->SubmitText("drama");
    EXPECT_EQ(search.widgets.resultCountText->text, "200 results found.");
    auto& tiles = ListView<MovieTileState>::For(*search.widgets.mainResultsContainer);
    EXPECT_EQ(tiles.Items().size(), GridTilesAtFirst);
    EXPECT_EQ(tiles.WaitingCount(), 200 - GridTilesAtFirst);
    tiles.ShowMore(5);
    const auto texts = TileTexts<MovieTile>(*search.widgets.mainResultsContainer);
    ASSERT_EQ(texts.size(), GridTilesAtFirst + 5);
    EXPECT_EQ(texts.back(), "Film " + std::to_string(GridTilesAtFirst + 4));

    s.genreMovies.ShowMoviesByGenre("drama");
    EXPECT_EQ(ListView<MovieTileState>::For(*s.genreMovies.container).Items().size(), GridTilesAtFirst);
    // Every title contains "film", so the matches are not just those with a 7. Shown and waiting
    // tiles together must equal the new result, whatever the size of the first batch.
    search.widgets.inputField->SubmitText("film 7");
    EXPECT_EQ(tiles.WaitingCount() + tiles.Items().size(),
              static_cast<std::size_t>(search.state().MainResults().size()))
        << "a new search replaces the waiting movies too";
}

// Every screen finds catalogue movies and persons by id through one index: the first of an id, ordinal.
TEST(Screens, TheCatalogueIndexFindsTheFirstMovieAndPersonOfAnId) {
    Screens s;
    // Two movies share the id a and two persons the id p, so that the order decides. The draft is
    // written with named fields to set its status and keep the defaults in between.
    s.Load({{"a", "First A", {}, {}},
            {"b", "Bee", {}, {}},
            {"a", "Second A", {}, {}},
            {.id = "x", .title = "Hidden", .genres = {}, .cast = {}, .status = "Draft"}},
           {MakePerson("p", "Pat"), MakePerson("q", "Quinn"), MakePerson("p", "Other Pat")});
    // This refers to the service itself, so the new list of persons set below is visible through
    // it.
    const ContentService& catalogue = *s.services.catalogue;
    ASSERT_NE(catalogue.FindMovie("a"), nullptr);
    EXPECT_EQ(catalogue.FindMovie("a")->data->title->iv, "First A");
    EXPECT_EQ(catalogue.FindMovie("x"), nullptr) << "an unpublished movie is not in the catalogue";
    EXPECT_EQ(catalogue.FindMovie("A"), nullptr);
    ASSERT_NE(catalogue.FindPerson("p"), nullptr);
    EXPECT_EQ(catalogue.FindPerson("p")->data->name->iv, "Pat");
    // The list is assigned straight to the field, with no call that could announce it, so the
    // lookup has to notice the change by itself.
    s.services.catalogue->Persons = {MakePerson("r", "Ray")};
    EXPECT_EQ(catalogue.FindPerson("p"), nullptr) << "the index follows a new list of persons";
    ASSERT_NE(catalogue.FindPerson("r"), nullptr);
}
