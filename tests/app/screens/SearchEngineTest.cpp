// The search logic of both search screens over a small catalogue: the query steps and their quirks, null
// catalogue values, agreement with the plain steps on random catalogues, the count texts, the exact-person
// split and the legacy search.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/screens/SearchEngine.h"
#include "platform/text/CaseMapping.h"
#include "tests/app/catalogue/CatalogueFixtures.h"

namespace {

using namespace Flickvane::App;
using Flickvane::CMS::Iv;
using Flickvane::CMS::Movie;
using Strings = std::vector<std::string>;

// Plain strings and lists for one movie. An empty field becomes a wrapper around an empty value,
// not a missing wrapper; the test of null values makes those by hand.
struct MovieRow {
    std::string id, title;
    Strings genres, keywords;
    std::string synopsis;
    Strings directors, cast;
};

ContentService EmptyLoader() { return ContentService("", "", "", "", "", ""); }

// Starts from the shared fixture movie and overwrites the fields the search reads. Movies made
// here get a year, because the legacy search fails on a match without one.
MovieEntity MakeMovie(const MovieRow& row) {
    MovieEntity movie = Fixtures::MovieItem(row.id, "Published", row.title);
    Movie& data = *movie.data;
    data.genres = Iv<Strings>{row.genres};
    data.keywords = Iv<Strings>{row.keywords};
    data.synopsis = Iv<std::string>{row.synopsis};
    data.directors = Iv<Strings>{row.directors};
    data.cast = Iv<Strings>{row.cast};
    data.releaseYear = Iv<int32_t>{1950};
    return movie;
}

PersonEntity MakePerson(std::optional<std::string> id, std::optional<std::string> name) {
    PersonEntity person;
    person.id = std::move(id);
    person.status = "Published";
    person.data.emplace().name = Iv<std::string>{std::move(name)};
    return person;
}

// pA directs m1 and m4 and acts in m2, m3 and m4; genres and keywords are stored in lower case, synopses as prose.
ContentService SearchCatalogue() {
    ContentService loader = EmptyLoader();
    std::vector<MovieEntity> movies;
    for (const MovieRow& row : std::vector<MovieRow>{
             {"m1",
              "The Storm Keeper",
              {"drama"},
              {"lighthouse", "sea"},
              "A keeper waits for the Storm.",
              {"pA"},
              {"pB"}},
             {"m2",
              "Night Train",
              {"thriller"},
              {"train", "detective"},
              "A detective boards a storm train.",
              {"pB"},
              {"pA", "pC"}},
             {"m3",
              "Lighthouse Letters",
              {"drama", "romance"},
              {"letter", "storm", "lighthouse"},
              "Letters from a lighthouse keeper.",
              {"pC"},
              {"pA"}},
             {"m4", "Harbour Lights", {"noir"}, {"harbour"}, "Fog over the harbour, a drama of tides.", {"pA"}, {"pA"}},
             {"m5", "Quiet Harbour", {"drama"}, {"drama", "harbour"}, "", {"pD"}, {}},
         })
        movies.push_back(MakeMovie(row));
    auto draft = MakeMovie({"m6", "Storm Draft", {}, {}, "", {"pB"}, {}});
    draft.status = "Draft";  // not published: the loader drops it, so the search never sees it
    movies.push_back(draft);
    loader.SetMovies(std::move(movies));
    // The order of the persons matters, as people are found in this order for a given word. "Orla"
    // is the whole name of pD and just a part of pA's, which tells exact matches from partial
    // ones.
    loader.Persons = {MakePerson("pA", "Orla Penhallow"), MakePerson("pB", "Ann Storm"),
                      MakePerson("pC", "Jo Anne Bell"), MakePerson("pD", "Orla")};
    return loader;
}

std::string IdOrNull(const std::optional<std::string>& id) { return id ? *id : "<null>"; }

Strings Ids(const std::vector<const MovieEntity*>& movies) {
    Strings ids;
    for (const MovieEntity* movie : movies) ids.push_back(IdOrNull(movie->id));
    return ids;
}

using PersonList = std::vector<std::pair<std::string, Strings>>;

// Keeps the order of the persons and of each person's movies, so that comparing the pairs checks
// both rankings.
PersonList Persons(const SearchPage2State& state) {
    PersonList persons;
    for (const auto& [person, movies] : state.personResults) persons.emplace_back(IdOrNull(person->id), Ids(movies));
    return persons;
}

Strings PersonIds(const std::vector<const SearchPage2State::PersonResult*>& rows) {
    Strings ids;
    for (const auto* row : rows) ids.push_back(IdOrNull(row->first->id));
    return ids;
}

TEST(SearchEngineTest, QueriesFindTitlesPeopleAndThemes) {
    struct Case {
        const char* name;
        std::string text;
        std::string query;  // also what the field shows afterwards
        Strings nameResults, themeResults;
        PersonList personResults;
        // The distinct movies among name and theme results, plus the number of movies of each
        // person. For "Storm" that is m1, m3 and m2, plus two of pB: 5. For the query with two
        // spaces it is five movies plus two: 7.
        int total;
        Strings exactPersons;  // split for the field text as typed
    };
    // clang-format off
    const Case cases[] = {
        // m1 is found by title and through pB: it counts twice. The synopsis pass matches "storm" in m2's
        // synopsis but not "Storm" in m1's.
        {"title_match_and_person_result_count_twice", "Storm", "storm", {"m1"}, {"m3", "m2"},
         {{"pB", {"m2", "m1"}}}, 5, {}},
        {"leading_stop_word_dropped_and_field_lower_cased", "The STORM", "the storm", {"m1"}, {"m3", "m2"},
         {{"pB", {"m2", "m1"}}}, 5, {}},
        {"only_stop_words_find_nothing", "The", "the", {}, {}, {}, 0, {}},
        // pA: directed m1 and m4 first, then acted in m2 and m3; m4 (directed and acted) keeps its first place.
        {"five_characters_find_people_by_substring", "penha", "penha", {}, {}, {{"pA", {"m1", "m4", "m2", "m3"}}},
         4, {}},
        {"four_characters_are_no_substring", "penh", "penh", {}, {}, {}, 0, {}},
        {"short_query_finds_only_whole_name_parts", "ann", "ann", {}, {}, {{"pB", {"m2", "m1"}}}, 2, {}},
        // The empty word between the two spaces is in every title; m1 holds both real words. "keeper" is in m1's
        // title, so m1's synopsis does not count for it; m3's does.
        {"two_spaces_make_every_movie_a_title_match", "storm  keeper", "storm  keeper",
         {"m1", "m2", "m3", "m4", "m5"}, {"m3", "m2", "m3"}, {{"pB", {"m2", "m1"}}}, 7, {}},
        // m5 by keyword, then m1, m3 and m5 by genre: four entries, three movies. With four entries the
        // synopsis pass still runs and adds m4.
        {"keyword_and_genre_list_twice_count_once", "drama", "drama", {}, {"m5", "m1", "m3", "m5", "m4"}, {}, 4, {}},
        {"five_keyword_and_genre_entries_skip_the_synopsis", "drama sea", "drama sea", {},
         {"m1", "m5", "m1", "m3", "m5"}, {}, 3, {}},
        // "lighthouse" is in m3's title, so m3's keyword and synopsis do not count for it.
        {"theme_word_in_title_does_not_count", "lighthouse", "lighthouse", {"m3"}, {"m1"}, {}, 2, {}},
        {"whole_name_is_exact_person", " Orla Penhallow ", "orla penhallow", {}, {},
         {{"pA", {"m1", "m4", "m2", "m3"}}, {"pD", {"m5"}}}, 5, {"pA"}},
        {"name_part_of_another_person_is_not_exact", "ORLA", "orla", {}, {},
         {{"pA", {"m1", "m4", "m2", "m3"}}, {"pD", {"m5"}}}, 5, {"pD"}},
        // Found in the order pC, pA, pD; listed by number of movies.
        {"people_with_most_movies_first", "bell orla", "bell orla", {}, {},
         {{"pA", {"m1", "m4", "m2", "m3"}}, {"pC", {"m3", "m2"}}, {"pD", {"m5"}}}, 5, {}},
        {"equal_movie_counts_keep_the_order_found", "bell ann", "bell ann", {}, {},
         {{"pC", {"m3", "m2"}}, {"pB", {"m2", "m1"}}}, 3, {}},
    };
    // clang-format on
    const ContentService loader = SearchCatalogue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchOutcome outcome = RunSearch(c.text, loader);
        EXPECT_TRUE(outcome.searched);
        EXPECT_EQ(outcome.query, c.query);
        EXPECT_EQ(outcome.fieldText, c.query);
        EXPECT_EQ(Ids(outcome.state.nameResults), c.nameResults);
        EXPECT_EQ(Ids(outcome.state.themeResults), c.themeResults);
        EXPECT_EQ(Persons(outcome.state), c.personResults);
        EXPECT_EQ(outcome.state.TotalResultCount(), c.total);
        // The split gets the text as typed, not the cleaned query, so it has to trim and lower it
        // itself: " Orla Penhallow " still matches pA.
        EXPECT_EQ(PersonIds(SplitPersonResults(outcome.state, c.text).exact), c.exactPersons);
    }
}

TEST(SearchEngineTest, CountsAndSplitOfAState) {
    const ContentService loader = SearchCatalogue();
    const SearchOutcome outcome = RunSearch("Storm", loader);
    const SearchPage2State& state = outcome.state;
    // Name results come first, then theme results, and a movie found both ways is listed once.
    EXPECT_EQ(Ids(state.MainResults()), (Strings{"m1", "m3", "m2"}));
    EXPECT_EQ(state.MainResultsCount(), 3);
    // This counts movies, not persons: pB alone was found, with m2 and m1.
    EXPECT_EQ(state.PersonResultsCount(), 2);

    // The comparison ignores case and outer spaces but needs the whole name; "ann" matches a part
    // of it and puts pB among the others.
    const PersonRows rows = SplitPersonResults(state, "  ann STORM ");
    EXPECT_EQ(PersonIds(rows.exact), Strings{"pB"});
    EXPECT_TRUE(rows.others.empty());
    EXPECT_EQ(PersonIds(SplitPersonResults(state, "ann").others), Strings{"pB"});
}

TEST(SearchEngineTest, EmptyQueryStopsWithEverythingEmpty) {
    const ContentService loader = SearchCatalogue();
    // Besides plain spaces and a tab, the last text holds a no-break space and an ideographic
    // space, so trimming has to know Unicode white space.
    for (const std::string text : {"", "  \t", "\u00A0\u3000"}) {
        SCOPED_TRACE(text);
        const SearchOutcome outcome = RunSearch(text, loader);
        EXPECT_FALSE(outcome.searched);
        EXPECT_EQ(outcome.query, "");
        // With nothing to search for, the field keeps what was typed; after a real search it shows
        // the query.
        EXPECT_EQ(outcome.fieldText, text);
        EXPECT_EQ(outcome.state.TotalResultCount(), 0);
        EXPECT_TRUE(outcome.state.themeResults.empty());
    }
}

// Null wrappers, null values and null lists read as empty. An empty word is in every empty title, and
// a null name reads as "", whose single part is the empty word.
TEST(SearchEngineTest, NullCatalogueValuesReadAsEmpty) {
    ContentService loader = EmptyLoader();
    std::vector<MovieEntity> movies;
    // Three levels of absence follow: n1 has no data, n2 has data without wrappers, and n3 has
    // wrappers that hold null.
    movies.push_back(Fixtures::MovieItem("n1", "Published", ""));
    movies.back().data.reset();
    movies.push_back(Fixtures::MovieItem("n2", "Published", ""));
    movies.back().data.emplace();  // every wrapper null
    movies.push_back(Fixtures::MovieItem("n3", "Published", ""));
    {
        Movie& data = *movies.back().data;  // every wrapper holding null
        data.title = Iv<std::string>{};
        data.synopsis = Iv<std::string>{};
        data.genres = data.keywords = data.directors = data.cast = Iv<Strings>{};
    }
    movies.push_back(MakeMovie({"n4", "Storm Front", {}, {}, "", {"pn"}, {}}));
    // The id is cleared after the movie was built, so it shows as "<null>" in the results. A movie
    // without an id can still be found by its title.
    movies.back().id.reset();
    movies.back().data->cast.reset();
    loader.SetMovies(std::move(movies));
    loader.Persons.push_back(MakePerson("pn", std::nullopt));
    // With its data gone, pn has no name at all but keeps its id, by which the director list of n4
    // still refers to it.
    loader.Persons.back().data.reset();
    // Has neither id nor name. The empty word fits its name, but no movie can refer to it, so it
    // stays out of the results.
    loader.Persons.push_back(MakePerson(std::nullopt, std::nullopt));
    loader.Persons.push_back(MakePerson("px", "Storm Chaser"));

    const SearchOutcome plain = RunSearch("storm", loader);
    EXPECT_EQ(Ids(plain.state.nameResults), Strings{"<null>"});
    EXPECT_TRUE(plain.state.personResults.empty());  // px has no movies
    EXPECT_EQ(plain.state.TotalResultCount(), 1);

    // The double space splits the query into x, an empty word and storm. The title of n4 holds two
    // of them and scores 2; the other three titles are empty, hold just the empty word and score
    // 1, in catalogue order.
    const SearchOutcome emptyWord = RunSearch("x  storm", loader);
    EXPECT_EQ(Ids(emptyWord.state.nameResults), (Strings{"<null>", "n1", "n2", "n3"}));
    EXPECT_EQ(Persons(emptyWord.state), (PersonList{{"pn", {"<null>"}}}));
    // The empty word is in every title, and a word found in the title does not count as a theme.
    EXPECT_TRUE(emptyWord.state.themeResults.empty());
    EXPECT_EQ(emptyWord.state.TotalResultCount(), 5);
    EXPECT_EQ(PersonName(*emptyWord.state.personResults[0].first), "");
    EXPECT_EQ(PersonIds(SplitPersonResults(emptyWord.state, "x  storm").others), Strings{"pn"});
}

// The steps of the search written out plainly, without the index: the reference for the differential test.
struct PlainResults {
    Strings nameResults, themeResults;
    PersonList personResults;
};

// Scans the full lists for each query. It calls the real RemoveStopWords, which has its own test
// below. Ids, data and synopses are dereferenced unchecked, so it needs entities that have them.
PlainResults PlainSearch(const std::string& text, const std::vector<MovieEntity>& movies,
                         const std::vector<PersonEntity>& persons) {
    // Starts with one empty part, so "" gives one empty word and "a  b" gives a, an empty word and
    // b. The results for double spaces depend on these empty parts being kept.
    auto split = [](const std::string& value) {
        Strings parts{""};
        for (const char c : value) {
            if (c == ' ')
                parts.emplace_back();
            else
                parts.back().push_back(c);
        }
        return parts;
    };
    auto contains = [](const std::string& value, const std::string& part) {
        return value.find(part) != std::string::npos;
    };
    auto lower = [](const std::optional<Iv<std::string>>& field) {
        return Platform::ToLower(field && field->iv ? *field->iv : "");
    };
    auto list = [](const std::optional<Iv<Strings>>& field) { return field && field->iv ? *field->iv : Strings{}; };
    // The space between entries keeps a word from matching across two of them: a and b become "a
    // b", which does not contain "ab". The text is not lowered, so a keyword stored as "A" is not
    // found by a.
    auto join = [&](const Strings& values) {
        std::string all;
        for (std::size_t i = 0; i < values.size(); ++i) all += (i ? " " : "") + values[i];
        return all;
    };
    std::string query = Platform::ToLower(text);
    // For a query of spaces the first search returns npos and the erase empties the string; the
    // second then erases nothing, because npos + 1 is 0.
    query.erase(0, query.find_first_not_of(' '));
    query.erase(query.find_last_not_of(' ') + 1);
    PlainResults results;
    if (query.empty()) return results;
    const Strings words = RemoveStopWords(split(query), false);

    // Keeps the movies that score at least 1. The sort must be stable, so that equal scores stay
    // in catalogue order.
    auto ranked = [&](auto score) {
        std::vector<std::pair<int, std::string>> hits;
        for (const MovieEntity& movie : movies)
            if (const int value = score(*movie.data); value >= 1) hits.emplace_back(value, *movie.id);
        std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        Strings ids;
        for (const auto& hit : hits) ids.push_back(hit.second);
        return ids;
    };
    results.nameResults = ranked([&](const Movie& m) {
        return static_cast<int>(std::count_if(words.begin(), words.end(),
                                              [&](const std::string& w) { return contains(lower(m.title), w); }));
    });

    std::vector<const PersonEntity*> found;
    // The first person found under an id wins; a later one with the same id is ignored, even when
    // it is another entry of the list.
    auto take = [&](const PersonEntity& person) {
        for (const PersonEntity* other : found)
            if (other->id == person.id) return;
        found.push_back(&person);
    };
    // Counts characters, not bytes: in UTF-8 the bytes after the first of a character start with
    // the bits 10 and are skipped, so "é" counts once with its two bytes.
    const auto characters = std::count_if(query.begin(), query.end(), [](char c) { return (c & 0xC0) != 0x80; });
    // From five characters on, the entire query may sit anywhere in a name, and these people come
    // before those found by a name part.
    if (characters >= 5)
        for (const PersonEntity& person : persons)
            if (contains(lower(person.data->name), query)) take(person);
    // The words form the outer loop, so people are found in the order of the words: "bell ann"
    // finds pC before pB.
    for (const std::string& word : words)
        for (const PersonEntity& person : persons) {
            const Strings parts = split(lower(person.data->name));
            if (std::find(parts.begin(), parts.end(), word) != parts.end()) take(person);
        }
    for (const PersonEntity* person : found) {
        Strings ids;
        // Directed movies come first, then those acted in, and an id already listed is skipped. pA
        // gets m1 and m4 by directing, then m2 and m3 by acting.
        for (auto field : {&Movie::directors, &Movie::cast})
            for (const MovieEntity& movie : movies) {
                const Strings people = list((*movie.data).*field);
                if (std::find(people.begin(), people.end(), *person->id) != people.end() &&
                    std::find(ids.begin(), ids.end(), *movie.id) == ids.end())
                    ids.push_back(*movie.id);
            }
        if (!ids.empty()) results.personResults.emplace_back(*person->id, ids);
    }
    std::stable_sort(results.personResults.begin(), results.personResults.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });

    // A word counts when the text holds it and the title does not, since a title match is already
    // a name result.
    auto themePass = [&](auto textOf) {
        return ranked([&](const Movie& m) {
            return static_cast<int>(std::count_if(words.begin(), words.end(), [&](const std::string& w) {
                return contains(textOf(m), w) && !contains(lower(m.title), w);
            }));
        });
    };
    // Keywords and genres are ranked apart and put one after the other, so a movie can appear in
    // both parts.
    for (auto field : {&Movie::keywords, &Movie::genres}) {
        const Strings pass = themePass([&](const Movie& m) { return join(list(m.*field)); });
        results.themeResults.insert(results.themeResults.end(), pass.begin(), pass.end());
    }
    // The limit counts entries, repeats included, and is tested once, before the synopses add
    // theirs.
    if (results.themeResults.size() <= 4) {
        const Strings pass = themePass([&](const Movie& m) { return m.synopsis->iv.value_or(""); });
        results.themeResults.insert(results.themeResults.end(), pass.begin(), pass.end());
    }
    return results;
}

// Random small catalogues of a few short tokens, so that matches are dense, cross the boundaries between
// texts and come in every position; some ids repeat and some name nobody.
TEST(SearchEngineTest, SameResultsAsThePlainSteps) {
    // The fixed seed lets a failing round be run again with the same data.
    std::mt19937 rng(20240607);
    // The space stands twice in the list to make double spaces and empty words frequent. The zero
    // byte is built with an explicit length, because a string made from a literal would end before
    // it.
    const Strings tokens{"a", "b", "ab", "ba", "the", " ", " ", "A", "B", "é", "É", std::string(1, '\0')};
    auto text = [&](std::size_t maxTokens) {
        std::string value;
        for (std::size_t n = rng() % (maxTokens + 1); n > 0; --n) value += tokens[rng() % tokens.size()];
        return value;
    };
    auto words = [&](std::size_t maxWords) {
        Strings values;
        for (std::size_t n = rng() % (maxWords + 1); n > 0; --n) values.push_back(text(3));
        return values;
    };
    // Twelve possible ids for at most eleven persons: with random picks, some persons share an id
    // and some movies name an id that no person has.
    auto personId = [&] { return "p" + std::to_string(rng() % 12); };
    // The last round is large enough for the index to build its parts on several threads.
    for (int round = 0; round <= 300; ++round) {
        std::vector<MovieEntity> movies;
        for (std::size_t i = 0, count = round < 300 ? rng() % 30 : 4500; i < count; ++i) {
            Strings directors, cast;
            for (std::size_t n = rng() % 3; n > 0; --n) directors.push_back(personId());
            for (std::size_t n = rng() % 4; n > 0; --n) cast.push_back(personId());
            movies.push_back(
                MakeMovie({"m" + std::to_string(i), text(25), words(3), words(3), text(40), directors, cast}));
        }
        std::vector<PersonEntity> persons;
        for (std::size_t i = 0, count = rng() % 12; i < count; ++i) persons.push_back(MakePerson(personId(), text(8)));
        for (int q = 0; q < 10; ++q) {
            const std::string query = text(6);
            SCOPED_TRACE("round " + std::to_string(round) + " query \"" + query + "\"");
            const SearchOutcome outcome = RunSearch(query, movies, persons);
            const PlainResults expected = PlainSearch(query, movies, persons);
            // ASSERT ends the test at the first difference, so the trace above names one round and
            // query instead of thousands.
            ASSERT_EQ(Ids(outcome.state.nameResults), expected.nameResults);
            ASSERT_EQ(Ids(outcome.state.themeResults), expected.themeResults);
            ASSERT_EQ(Persons(outcome.state), expected.personResults);
        }
    }
}

TEST(SearchEngineTest, RemoveStopWords) {
    struct Case {
        const char* name;
        Strings words;
        bool makeLowerCase;
        Strings result;
    };
    // Of each listed word the first occurrence goes and later ones stay: the, cat, the, a, a
    // leaves cat, the, a. Whole words are compared, so thee and "a." stay. The empty word stays as
    // well, which the searches with double spaces depend on.
    const Case cases[] = {
        {"second_occurrence_kept", {"the", "cat", "the", "a", "a"}, false, {"cat", "the", "a"}},
        {"lower_cased_before_matching", {"The", "STORM", "Of"}, false, {"storm"}},
        {"every_listed_word_once",
         {"with", "will", "on", "to", "of", "by", "their", "her", "his", "there", "that", "is", "was", "in", "a", "an",
          "the", "x"},
         false,
         {"x"}},
        {"near_misses_kept", {"thee", "a.", "", "ON"}, true, {"thee", "a.", ""}},
        {"non_ascii_lowered", {"ÄRGER", "IN", "Él"}, true, {"ärger", "él"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoveStopWords(c.words, c.makeLowerCase), c.result);
    }
}

TEST(SearchEngineTest, CountTexts) {
    struct Case {
        int count;
        std::string search, legacy;
    };
    // Zero gives no text at all. One is where the two functions differ: the legacy text has no
    // singular.
    const Case cases[] = {
        {0, "", ""},
        {1, "One result found.", "1 results found."},
        {2, "2 results found.", "2 results found."},
        {12345, "12345 results found.", "12345 results found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(ResultCountText(c.count), c.search);
        EXPECT_EQ(LegacyResultCountText(c.count), c.legacy);
    }
}

TEST(LegacySearchTest, RunSearch) {
    std::vector<MovieEntity> movies;
    for (const auto& [id, title] : std::vector<std::pair<std::string, std::string>>{
             {"L1", "Night Train"}, {"L2", "The Train Robbery"}, {"L3", "Storm Warning"}, {"L4", "Un Été à Paris"}}) {
        movies.push_back(MakeMovie({id, title, {}, {}, "", {}, {}}));
    }
    // The wrapper stays but holds no year. A search for storm reaches this movie and fails when
    // its tile model is made.
    movies[2].data->releaseYear = Iv<int32_t>{};

    struct Case {
        const char* name;
        std::string query;
        bool searched;
        // The query after the secret keywords are cut out, with its case and its spaces kept.
        std::string queryInput;
        Strings ids;
        bool failed = false;
    };
    // "secret_keyword:train secret_keyword:" leaves "train " with its space. That is in "The Train
    // Robbery" but not in "Night Train", where the word ends the title. The length is checked
    // after the cut, hence "ab" starts no search, and it counts characters: "ét" has two in three
    // bytes.
    const Case cases[] = {
        {"two_characters_start_nothing", "tr", false, "tr", {}},
        {"three_characters_search", "tRa", true, "tRa", {"L1", "L2"}},
        {"blank_query_starts_nothing", "     ", false, "     ", {}},
        {"characters_counted_not_bytes", "ét", false, "ét", {}},
        {"non_ascii_query_lower_cased", "ÉTÉ", true, "ÉTÉ", {"L4"}},
        {"secret_keyword_prefix_removed", "secret_keyword:TRAIN", true, "TRAIN", {"L1", "L2"}},
        {"every_secret_keyword_removed", "secret_keyword:train secret_keyword:", true, "train ", {"L2"}},
        {"only_two_characters_after_removal", "secret_keyword:ab", false, "ab", {}},
        {"no_match_still_searched", "zzz", true, "zzz", {}},
        {"movie_without_year_fails_the_search", "storm", true, "storm", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LegacySearchOutcome outcome = RunLegacySearch(c.query, movies);
        EXPECT_EQ(outcome.searched, c.searched);
        EXPECT_EQ(outcome.queryInput, c.queryInput);
        EXPECT_EQ(outcome.failed, c.failed);
        Strings ids;
        for (const auto& model : outcome.resultModels) ids.push_back(IdOrNull(model.ID));
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(LegacySearchTest, TileModelFromMovie) {
    MovieEntity movie = MakeMovie({"L1", "Night Train", {}, {}, "", {}, {}});
    movie.data->thumbUrl = Iv<std::string>{"https://img.example/L1.png"};
    const SearchResultMovieTileModel model = SearchResultMovieTileModel::From(movie);
    EXPECT_EQ(model.ID, "L1");
    EXPECT_EQ(model.title, "Night Train");
    EXPECT_EQ(model.year, 1950);
    EXPECT_EQ(model.pictureUrl, "https://img.example/L1.png");

    // A missing wrapper and a wrapper holding null both read as "": the title is tested the first
    // way, the picture the second.
    movie.data->title.reset();
    movie.data->thumbUrl = Iv<std::string>{};
    const SearchResultMovieTileModel untitled = SearchResultMovieTileModel::From(movie);
    EXPECT_EQ(untitled.title, "");
    EXPECT_EQ(untitled.pictureUrl, "");

    // Unlike the title and the picture, the year is required. The model throws when the value, the
    // wrapper or the whole data is missing, tested in this order on one movie.
    movie.data->releaseYear = Iv<int32_t>{};
    EXPECT_THROW(SearchResultMovieTileModel::From(movie), std::runtime_error);
    movie.data->releaseYear.reset();
    EXPECT_THROW(SearchResultMovieTileModel::From(movie), std::runtime_error);
    movie.data.reset();
    EXPECT_THROW(SearchResultMovieTileModel::From(movie), std::runtime_error);
}

}  // namespace
