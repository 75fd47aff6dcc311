// Reading and writing of the catalogue files: exact written bytes, the null states, reading rules, refusal of
// malformed text, and byte-for-byte round trips of the sample catalogue.

#include "app/records/CatalogueJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/app/catalogue/CatalogueFixtures.h"

namespace Flickvane::CMS {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::HasSubstr;

// The members that follow "data" in an entity, in written order, when none is set. It has no
// braces, so the expected texts below can join it behind a data member.
constexpr const char* kNullMetadata =
    R"("id":null,"created":null,"createdBy":null,"lastModified":null,"lastModifiedBy":null,"status":null,)"
    R"("schemaId":null,"schemaName":null,"schemaDisplayName":null,"statusColor":null)";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a
    // failure here the text is empty, which the readers refuse in turn.
    EXPECT_TRUE(in) << "cannot open " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Mixes the states a member can have: a wrapper with a value, a wrapper holding null, an empty
// list, empty text and no wrapper at all. kSmallMovieBytes spells out this same record, so the two
// must be changed together.
Entity<Movie> SmallMovie() {
    Entity<Movie> item;
    item.id = "3f2b9c1e-0d4a-4e8b-9a7c-5d6e7f809a1b";
    item.created = "2023-05-01T10:00:00Z";
    item.lastModified = "2023-05-02T11:30:00Z";
    item.lastModifiedBy = "subject:editor";
    item.status = "Published";
    item.schemaName = "movie";
    Movie& movie = item.data.emplace();
    movie.title = Iv<std::string>{"The Lantern"};
    movie.releaseYear = Iv<int32_t>{1931};
    movie.genres = Iv<std::vector<std::string>>{std::vector<std::string>{"Drama", "Film-Noir"}};
    // A wrapper without a value, written as {"iv":null}. The keywords member is not set at all and
    // is written as a plain null.
    movie.synopsis = Iv<std::string>{};
    movie.directors = Iv<std::vector<std::string>>{std::vector<std::string>{"p1"}};
    // An empty list, written as [] and kept apart from the null list of verticalThumb below.
    movie.cast = Iv<std::vector<std::string>>{std::vector<std::string>{}};
    movie.movieUrl = Iv<std::string>{"https://stream.flickvane.example/m1/playlist.m3u8"};
    // The second row has no text and is written as {"element":null}, so the list keeps its length
    // of two.
    movie.trivia =
        Iv<std::vector<ArrayElement<std::string>>>{std::vector<ArrayElement<std::string>>{{"Shot in nine days."}, {}}};
    movie.userRating = Iv<float>{7.5f};
    movie.imdbLink = Iv<std::string>{""};
    movie.subtitlesFile = Iv<std::vector<std::string>>{std::vector<std::string>{}};
    movie.previewImgUrl = Iv<std::string>{"https://img.flickvane.example/m1-preview.png"};
    movie.thumbUrl = Iv<std::string>{"https://img.flickvane.example/m1-thumb.png"};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // These members are marked deprecated, yet they are still part of the written bytes; the
    // warning is silenced just for them.
    movie.horizontalThumb = Iv<std::vector<std::string>>{std::vector<std::string>{"h.png"}};
    movie.verticalThumb = Iv<std::vector<std::string>>{};
#pragma GCC diagnostic pop
    return item;
}

// The comparison is by bytes, so the order of the members and the absence of white space count
// too. Unset members appear as null instead of being left out.
constexpr const char* kSmallMovieBytes =
    R"([{"data":{"title":{"iv":"The Lantern"},"releaseYear":{"iv":1931},"genres":{"iv":["Drama","Film-Noir"]},)"
    R"("synopsis":{"iv":null},"directors":{"iv":["p1"]},"cast":{"iv":[]},"keywords":null,)"
    R"("movieUrl":{"iv":"https://stream.flickvane.example/m1/playlist.m3u8"},"trailerUrl":null,)"
    R"("trivia":{"iv":[{"element":"Shot in nine days."},{"element":null}]},"userRating":{"iv":7.5},)"
    R"("imdbLink":{"iv":""},"subtitlesFile":{"iv":[]},)"
    R"("previewImgUrl":{"iv":"https://img.flickvane.example/m1-preview.png"},)"
    R"("thumbUrl":{"iv":"https://img.flickvane.example/m1-thumb.png"},)"
    R"("horizontalThumb":{"iv":["h.png"]},"verticalThumb":{"iv":null},"previewImage":null},)"
    R"("id":"3f2b9c1e-0d4a-4e8b-9a7c-5d6e7f809a1b","created":"2023-05-01T10:00:00Z","createdBy":null,)"
    R"("lastModified":"2023-05-02T11:30:00Z","lastModifiedBy":"subject:editor","status":"Published",)"
    R"("schemaId":null,"schemaName":"movie","schemaDisplayName":null,"statusColor":null}])";

TEST(CatalogueWriter, WritesEveryMemberInRecordOrder) {
    const std::vector<Entity<Movie>> movies{SmallMovie()};
    EXPECT_EQ(WriteMovies(movies), kSmallMovieBytes);
    // Reading the expected text and writing it again checks that the reader loses none of these
    // members.
    EXPECT_EQ(WriteMovies(ReadMovies(kSmallMovieBytes)), kSmallMovieBytes);
    // The token-tree conversion gives the same document.
    EXPECT_EQ(Json(movies).dump(), kSmallMovieBytes);
    // The opposite direction through the token tree: text to tree to records, then out through the
    // direct writer.
    EXPECT_EQ(WriteMovies(Json::parse(kSmallMovieBytes).get<std::vector<Entity<Movie>>>()), kSmallMovieBytes);

    Entity<Person> person;
    person.data.emplace().name = Iv<std::string>{"Orla Penhallow"};
    // The first person has data without metadata and the second has neither, so the same null
    // metadata follows both.
    EXPECT_EQ(WritePersons({person, Entity<Person>{}}), std::string(R"([{"data":{"name":{"iv":"Orla Penhallow"}},)") +
                                                            kNullMetadata + R"(},{"data":null,)" + kNullMetadata +
                                                            "}]");

    // The second row is empty: its title and its movies are both written as null, not dropped.
    const std::vector<Home::MovieList> rows{{"Featured", std::vector<std::string>{"a", "b"}}, {}};
    EXPECT_EQ(WriteHomeLists(rows), R"([{"title":"Featured","movies":["a","b"]},{"title":null,"movies":null}])");
    EXPECT_EQ(WriteMovies({}), "[]");
}

// A value can be lacking in several ways: member missing, member null, wrapper holding null, empty
// text or list, and zero. The reader has to keep the distinctions that the records can express; a
// missing member and a null one both become an unset optional.
TEST(CatalogueRoundTrip, KeepsTheNullStatesApart) {
    const std::string text =
        R"([{"data":{"title":{"iv":"A"},"trailerUrl":null,"synopsis":{"iv":null},"movieUrl":{"iv":""},)"
        R"("genres":{"iv":null},"cast":{"iv":[]},"releaseYear":{"iv":null},"userRating":{"iv":0}},"id":"x"},)"
        R"({"data":{"releaseYear":{"iv":0}},"id":""},{"data":null},{}])";
    const auto read = ReadMovies(text);
    // Writing adds the missing members as null, so this second text is longer than the first but
    // must read as the same records.
    const auto reread = ReadMovies(WriteMovies(read));
    for (const auto* movies : {&read, &reread}) {
        SCOPED_TRACE(movies == &read ? "read" : "written and read again");
        // Stops the test here on a wrong count, since the indexing below would run past the end.
        ASSERT_EQ(movies->size(), 4u);
        const Movie& first = *(*movies)[0].data;
        EXPECT_EQ(first.title->iv, "A");
        EXPECT_FALSE(first.trailerUrl.has_value());  // no wrapper
        ASSERT_TRUE(first.synopsis.has_value());     // wrapper holding null
        EXPECT_FALSE(first.synopsis->iv.has_value());
        EXPECT_EQ(first.movieUrl->iv, "");  // empty text, not null
        ASSERT_TRUE(first.genres.has_value());
        EXPECT_FALSE(first.genres->iv.has_value());  // null list
        EXPECT_EQ(first.cast->iv, std::vector<std::string>{});
        EXPECT_FALSE(first.keywords.has_value());  // missing member
        ASSERT_TRUE(first.releaseYear.has_value());
        EXPECT_FALSE(first.releaseYear->iv.has_value());  // a year without a value, not 0
        EXPECT_EQ(first.userRating->iv, 0.0f);
        EXPECT_EQ((*movies)[0].id, "x");
        EXPECT_FALSE((*movies)[0].status.has_value());

        // Year 0 is a value and has to stay distinct from the null year of the first item.
        EXPECT_EQ((*movies)[1].data->releaseYear->iv, 0);
        EXPECT_EQ((*movies)[1].id, "");
        // The items {"data":null} and {} read alike: neither has data.
        EXPECT_FALSE((*movies)[2].data.has_value());
        EXPECT_FALSE((*movies)[3].data.has_value());
        EXPECT_FALSE((*movies)[3].id.has_value());
    }
    // In record order trailerUrl stands directly before trivia, so this also shows that the null
    // came back in its place.
    EXPECT_THAT(WriteMovies(read), HasSubstr(R"("trailerUrl":null,"trivia")"));
    EXPECT_THAT(WriteMovies(read), HasSubstr(R"("synopsis":{"iv":null})"));
    EXPECT_THAT(WriteMovies(read), HasSubstr(R"("releaseYear":{"iv":null})"));
}

TEST(CatalogueReader, KeepsStatusAsWritten) {
    // Choosing the published items is the loader's job; the reader drops nothing.
    const auto movies = ReadMovies(R"([{"status":"Published"},{"status":"published"},{"status":"Draft"}])");
    ASSERT_EQ(movies.size(), 3u);
    EXPECT_EQ(movies[0].status, "Published");
    // The lower-case spelling stays different from "Published", as nothing is normalised while
    // reading.
    EXPECT_EQ(movies[1].status, "published");
    EXPECT_EQ(movies[2].status, "Draft");
}

TEST(CatalogueReader, ReadsNullListElements) {
    const auto movies = ReadMovies(
        R"([{"data":{"genres":{"iv":["Drama",null]},"trivia":{"iv":[{"element":"x"},null,{"element":null},{}]}}}])");
    const Movie& movie = *movies.at(0).data;
    // A plain string list has no way to hold null, so a null element becomes empty text. It is not
    // skipped, which keeps the positions of the others.
    EXPECT_EQ(movie.genres->iv, (std::vector<std::string>{"Drama", ""}));
    const auto& trivia = *movie.trivia->iv;
    ASSERT_EQ(trivia.size(), 4u);
    EXPECT_EQ(trivia[0].element, "x");
    // A null row, a row with a null element and a row without the member all end as an element
    // without text.
    for (std::size_t i = 1; i < trivia.size(); ++i) EXPECT_FALSE(trivia[i].element.has_value()) << i;
}

// The written column is the normal form: title before movies, missing members as null, a null id
// as empty text, and unknown members gone.
TEST(CatalogueReader, HomeRows) {
    struct Case {
        const char* name;
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"no rows", "[]", "[]"},
        {"row without tiles", R"([{"title":"Featured","movies":[]}])", R"([{"title":"Featured","movies":[]}])"},
        {"null movies", R"([{"title":"Noir","movies":null}])", R"([{"title":"Noir","movies":null}])"},
        {"missing members and a null id", R"([{"movies":["a",null]},{}])",
         R"([{"title":null,"movies":["a",""]},{"title":null,"movies":null}])"},
        {"members in another order, unknown ignored", R"([ {"movies":["b"], "order":2, "title":"Out West"} ])",
         R"([{"title":"Out West","movies":["b"]}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteHomeLists(ReadHomeLists(c.text)), c.written);
        // The tree conversion has to agree with the direct reader in every case, including those
        // with missing members.
        EXPECT_EQ(WriteHomeLists(Json::parse(c.text).get<std::vector<Home::MovieList>>()), c.written);
    }
    const auto rows = ReadHomeLists(R"([{"title":"Featured","movies":[]}])");
    ASSERT_EQ(rows.size(), 1u);
    // Checked before the list is dereferenced. The row has a list with nothing in it, which is not
    // the same as having no list.
    ASSERT_TRUE(rows[0].movies.has_value());
    EXPECT_TRUE(rows[0].movies->empty());
}

TEST(CatalogueReader, IgnoresUnknownMembersAndOrder) {
    // The skipped parts hold nested objects, arrays, null, a boolean and a number with an
    // exponent, so skipping has to step over whole values and resume at the next known member.
    // Metadata comes before data here, against the written order.
    const std::string persons =
        R"([{"version":3,"_links":{"self":{"href":"/p1","methods":["GET",null,true,-1.5e3]}},"status":"Published",)"
        R"("data":{"bio":{"iv":{"text":"x","tags":[[],{}]}},"name":{"en":"Orla","iv":"Orla \u00c9sk"}},"id":"p1"}])";
    const std::string expected = R"([{"data":{"name":{"iv":"Orla Ésk"}},"id":"p1","created":null,"createdBy":null,)"
                                 R"("lastModified":null,"lastModifiedBy":null,"status":"Published","schemaId":null,)"
                                 R"("schemaName":null,"schemaDisplayName":null,"statusColor":null}])";
    EXPECT_EQ(WritePersons(ReadPersons(persons)), expected);
    EXPECT_EQ(WritePersons(Json::parse(persons).get<std::vector<Entity<Person>>>()), expected);

    // Unknown members inside data, inside a wrapper and inside a trivia row; a key written with an escape.
    const auto movies =
        ReadMovies(R"([{"data":{"notes":{"iv":"drop me"},"t\u0069tle":{"iv":"Seven Rooms","de":"Sieben"},)"
                   R"("trivia":{"iv":[{"element":"Shot at night.","lang":"en"}]}}}])");
    const Movie& movie = *movies.at(0).data;
    EXPECT_EQ(movie.title->iv, "Seven Rooms");
    EXPECT_EQ(movie.trivia->iv->at(0).element, "Shot at night.");
    // A note under data was skipped on reading, so it cannot appear again when the records are
    // written.
    EXPECT_THAT(WriteMovies(movies), ::testing::Not(HasSubstr("drop me")));
}

TEST(CatalogueWriter, WritesRatingInShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // The expected text is the shortest that reads back as the same float. Taken as a double, 7.3f
    // would print as about 7.3000002, and 8.0f is written without a fraction.
    const Case cases[] = {
        {7.5f, "7.5"},   {8.0f, "8"},       {7.3f, "7.3"},    {0.1f, "0.1"},
        {9.99f, "9.99"}, {-2.25f, "-2.25"}, {1e20f, "1e+20"}, {3.4028235e38f, "3.4028235e+38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Entity<Movie> item;
        item.data.emplace().userRating = Iv<float>{c.value};
        const std::string written = WriteMovies({item});
        // The closing brace matters: without it, "7.3" would also match the start of a longer
        // number such as 7.3000002.
        const std::string member = std::string(R"("userRating":{"iv":)") + c.text + "}";
        EXPECT_THAT(written, HasSubstr(member));
        EXPECT_THAT(Json(item).dump(), HasSubstr(member));
        const float read = *ReadMovies(written).at(0).data->userRating->iv;
        // Compares the bits, which is stricter than ==: that would treat 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&read, &c.value, sizeof read), 0) << read;
        EXPECT_EQ(*Json::parse(written)[0].get<Entity<Movie>>().data->userRating->iv, c.value);
    }
    // Any JSON number is a rating.
    const auto movies = ReadMovies(R"([{"data":{"userRating":{"iv":7}}},{"data":{"userRating":{"iv":6.5e0}}}])");
    // An integer token is accepted for a float member, just as the exponent form is in the next
    // check.
    EXPECT_EQ(movies[0].data->userRating->iv, 7.0f);
    EXPECT_EQ(movies[1].data->userRating->iv, 6.5f);

    Entity<Movie> notANumber;
    notANumber.data.emplace().userRating = Iv<float>{std::numeric_limits<float>::quiet_NaN()};
    // JSON has no way to write NaN, so the writer throws instead of producing text that could not
    // be read.
    EXPECT_THROW(WriteMovies({notANumber}), CatalogueFormatError);
}

TEST(CatalogueWriter, EscapesOnlyQuotesBackslashesAndControlCharacters) {
    struct Case {
        const char* name;
        // A std::string rather than a C string, because one of the values contains a zero byte.
        std::string value;
        const char* written;
    };
    const Case cases[] = {
        {"quote and backslash", R"(say "hi" \ there)", R"("say \"hi\" \\ there")"},
        {"short escapes", "a\nb\tc\rd\be\ff", R"("a\nb\tc\rd\be\ff")"},
        {"other controls", std::string("\x01\x1f", 2) + std::string(1, '\0'), R"("\u0001\u001f\u0000")"},
        {"written as they are", "Café — 映画 🎬 / \x7f", "\"Café — 映画 🎬 / \x7f\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity<Person> person;
        person.id = c.value;
        const std::string written = WritePersons({person});
        // The quotes in the expected text and the comma after it fix both ends of the value, so
        // nothing extra can hide behind it.
        EXPECT_THAT(written, HasSubstr(std::string(R"("id":)") + c.written + ","));
        EXPECT_EQ(ReadPersons(written).at(0).id, c.value);
        // Json(person) is a single object while WritePersons gives an array of one; cutting the
        // first and last characters removes the brackets.
        EXPECT_EQ(Json(person).dump(), written.substr(1, written.size() - 2));
    }
    EXPECT_EQ(ReadPersons(R"([{"id":"\u00e9\ud83c\udfac\/\""}])").at(0).id, "é🎬/\"");

    Entity<Person> broken;
    // 0xC3 opens a two-byte UTF-8 sequence, but "(" cannot continue one. The writer refuses such
    // text instead of passing it on.
    broken.id = "\xc3(";
    EXPECT_THROW(WritePersons({broken}), CatalogueFormatError);
}

// Selects which of the three catalogue formats a text is taken for, so one table of cases can
// cover all three.
enum class File { Movies, Persons, Home };

// The records are dropped: callers are interested only in whether the read throws, and with what
// message.
void ReadWith(File file, std::string_view text) {
    switch (file) {
        case File::Movies:
            ReadMovies(text);
            return;
        case File::Persons:
            ReadPersons(text);
            return;
        case File::Home:
            ReadHomeLists(text);
            return;
    }
}

// The counterpart of ReadWith for text that has already been parsed. The tree exists by now, so
// only the shape of the content can still be refused.
void ConvertWith(File file, const Json& tree) {
    switch (file) {
        case File::Movies:
            tree.get<std::vector<Entity<Movie>>>();
            return;
        case File::Persons:
            tree.get<std::vector<Entity<Person>>>();
            return;
        case File::Home:
            tree.get<std::vector<Home::MovieList>>();
            return;
    }
}

TEST(CatalogueReader, RefusesMalformedText) {
    struct Case {
        const char* name;
        File file;
        std::string text;
        const char* message;   // part of the error message
        // True for arrays that are valid JSON of the wrong shape: Json::parse succeeds and the
        // conversion has to throw. The rows marked false go through the text reader alone.
        bool wellFormedArray;  // also refused by the token-tree conversion
    };
    // The brackets balance, so this is well-formed JSON and its depth of 100000 is the sole ground
    // for refusal. It sits in an unknown member to show that skipped values are bounded too.
    const std::string deep = "[{\"extra\":" + std::string(100000, '[') + std::string(100000, ']') + "}]";
    // Where a message names a path, it has to lead to the exact element: with a good item first,
    // the bad title is reported at [1].data.title.iv. The numeric rows lie just outside their
    // types: 3000000000 exceeds the 32-bit maximum of 2147483647, and 3.403e38 exceeds the largest
    // float, about 3.4028235e38.
    const Case cases[] = {
        {"empty text", File::Movies, "", "empty", false},
        {"only white space", File::Persons, " \n\t", "empty", false},
        {"top-level null", File::Movies, "null", "top level", false},
        {"top-level object", File::Home, R"({"title":"x","movies":[]})", "top level", false},
        {"truncated after a member", File::Movies, R"([{"data":{"title":{"iv":"A"}})", "malformed", false},
        {"truncated inside a string", File::Persons, R"([{"id":"ab)", "malformed", false},
        {"text after the array", File::Home, "[] []", "after", false},
        {"missing comma", File::Persons, R"([{"id":"a" "status":"b"}])", "malformed", false},
        {"trailing comma", File::Persons, R"([{"id":"a",}])", "malformed", false},
        {"misspelt literal", File::Persons, R"([{"id":nul}])", "", false},
        {"invalid UTF-8 in a value", File::Persons, "[{\"id\":\"\xff\"}]", "UTF-8", false},
        {"invalid UTF-8 in an unknown member", File::Persons, "[{\"note\":\"\xc3(\"}]", "UTF-8", false},
        {"raw control character in a value", File::Persons, "[{\"id\":\"a\x01b\"}]", "unescaped", false},
        {"raw control character in a key", File::Persons, "[{\"i\x01d\":\"a\"}]", "unescaped", false},
        {"malformed unknown member", File::Movies, R"([{"extra":[1 2]}])", "malformed", false},
        {"bad escape in an unknown member", File::Movies, R"([{"extra":"\q"}])", "malformed", false},
        {"deep unknown member", File::Movies, deep, "", false},
        {"null item", File::Movies, "[null]", "[0]", true},
        {"title is a number", File::Movies, R"([{},{"data":{"title":{"iv":5}}}])", "[1].data.title.iv", true},
        {"title without wrapper", File::Movies, R"([{"data":{"title":"A"}}])", "data.title: expected an object", true},
        {"year as text", File::Movies, R"([{"data":{"releaseYear":{"iv":"1999"}}}])", "releaseYear.iv", true},
        {"year with a fraction", File::Movies, R"([{"data":{"releaseYear":{"iv":1999.5}}}])", "32 bits", true},
        {"year beyond 32 bits", File::Movies, R"([{"data":{"releaseYear":{"iv":3000000000}}}])", "32 bits", true},
        {"rating as text", File::Movies, R"([{"data":{"userRating":{"iv":"7"}}}])", "userRating.iv", true},
        {"rating beyond a float", File::Movies, R"([{"data":{"userRating":{"iv":3.403e38}}}])", "range", true},
        {"genres not a list", File::Movies, R"([{"data":{"genres":{"iv":"Drama"}}}])", "expected an array", true},
        {"genre not a string", File::Movies, R"([{"data":{"genres":{"iv":["Drama",3]}}}])", "genres.iv[1]", true},
        {"trivia row as text", File::Movies, R"([{"data":{"trivia":{"iv":["fact"]}}}])", "trivia.iv[0]", true},
        {"data as a list", File::Movies, R"([{"data":[]}])", "data", true},
        {"status as a number", File::Movies, R"([{"status":1}])", "status", true},
        {"person name as a number", File::Persons, R"([{"data":{"name":{"iv":5}}}])", "name.iv", true},
        {"home movies as text", File::Home, R"([{"title":"x","movies":"m1"}])", "movies", true},
        {"home title as a list", File::Home, R"([{"title":[],"movies":[]}])", "title", true},
        {"null home row", File::Home, R"([{"title":"x","movies":[]},null])", "[1]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadWith(c.file, c.text);
            // Reached only when the read did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const CatalogueFormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
        if (c.wellFormedArray) {
            // The exact type matters here as well: a parse error from the JSON library would not
            // count as the expected refusal.
            EXPECT_THROW(ConvertWith(c.file, Json::parse(c.text)), CatalogueFormatError);
        }
    }
}

// A comma missing between elements of the top-level array, at the start, in the middle or at the end, or deeper
// down, ends the read with the parse error, through both readers; the reused parser then reads the next file.
TEST(CatalogueReader, AMissingCommaAtAnyPositionEndsWithItsParseError) {
    // Three elements give two separating commas, at index 0 and index 1.
    const std::string movies = Fixtures::MoviesJson(3);
    const std::string persons = Fixtures::PersonsJson(3);
    const std::string home = Fixtures::HomeJson({2, 1, 3});
    // Drops the comma between top-level elements `index` and `index + 1` of a written file.
    const auto withoutComma = [](const std::string& text, int index) {
        std::string cut = text;
        std::size_t at = 0;
        // Each find returns the position of "}", and adding 1 moves to the comma, so the next
        // search starts past the match just used. For index 1 the loop runs twice and stops at the
        // second comma. This relies on "},{" occurring only between top-level elements, which
        // holds for the fixtures, and on an element following the one at the index.
        for (int i = 0; i <= index; ++i) at = cut.find("},{", at) + 1;
        cut.erase(at, 1);
        return cut;
    };
    // The gaps occur with and without white space, between numbers, objects, arrays and null, and
    // inside nested lists.
    const std::vector<std::string> inputs = {
        "[1 2]",
        "[{}{}]",
        "[[]null]",
        "[{},{}{}]",
        "[{} ,{}{},{}]",
        "[ {}\n{} ]",
        withoutComma(movies, 0),
        withoutComma(movies, 1),
        withoutComma(persons, 1),
        withoutComma(home, 0),
        R"([{"data":{"genres":{"iv":["a" "b"]}}}])",
        R"([{"title":"x","movies":["m1" "m2"]}])",
    };
    // One reader serves every input and format, so anything left over from a failed read would
    // show in a later one.
    CatalogueReader reader;
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 60));
        // Each text is read as all three formats, though it fits at most one of them. The syntax
        // error has to win over the wrong shape: in "[1 2]" the number 1 is no valid item, yet the
        // message must still be about malformed JSON.
        for (const File file : {File::Movies, File::Persons, File::Home}) {
            SCOPED_TRACE(static_cast<int>(file));
            try {
                ReadWith(file, input);
                ADD_FAILURE() << "no error";
            } catch (const CatalogueFormatError& error) {
                EXPECT_THAT(error.what(), HasSubstr("malformed JSON"));
            }
            // A fresh copy for each format, because this reader works on the caller's own buffer.
            std::vector<std::uint8_t> bytes(input.begin(), input.end());
            try {
                switch (file) {
                    case File::Movies:
                        reader.ReadMovies(bytes);
                        break;
                    case File::Persons:
                        reader.ReadPersons(bytes);
                        break;
                    case File::Home:
                        reader.ReadHomeLists(bytes);
                        break;
                }
                ADD_FAILURE() << "no error in place";
            } catch (const CatalogueFormatError& error) {
                EXPECT_THAT(error.what(), HasSubstr("malformed JSON"));
            }
            // This has to hold after a throw too, so any change made to the buffer during parsing
            // must be undone on the error path.
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), input) << "the bytes are given back unchanged";
        }
        std::vector<std::uint8_t> good(movies.begin(), movies.end());
        // The same reader must still return all three movies directly after its failures.
        EXPECT_EQ(reader.ReadMovies(good).size(), 3u);
    }
}

// A collection is read here through the token tree, unlike the catalogue files, which also have a
// direct reader. Links, statuses and the version are ignored like other unknown members.
TEST(CatalogueTree, ReadsCollectionReplies) {
    const std::string reply =
        R"({"total":42,"_links":{"next":{"href":"?skip=2"}},"statuses":[],)"
        R"("items":[{"id":"h1","version":7,"data":{"movieLists":{"iv":[{"title":"Featured","movies":["m1"]}]}}}]})";
    const auto page = Json::parse(reply).get<Collection<Home>>();
    // The total is taken as sent and is not derived from the items: 42 is reported although this
    // page holds one.
    EXPECT_EQ(page.total, 42);
    ASSERT_EQ(page.items->size(), 1u);
    const auto& lists = *page.items->at(0).data->movieLists->iv;
    EXPECT_EQ(lists.at(0).title, "Featured");
    EXPECT_EQ(lists.at(0).movies, std::vector<std::string>{"m1"});

    const auto empty = Json::parse(R"({"items":null})").get<Collection<Movie>>();
    // A missing total reads as 0, and null items stay unset rather than turning into an empty
    // list.
    EXPECT_EQ(empty.total, 0);
    EXPECT_FALSE(empty.items.has_value());
    EXPECT_EQ(Json(empty).dump(), R"({"total":0,"items":null})");

    EXPECT_THROW(Json::parse(R"({"total":"42"})").get<Collection<Movie>>(), CatalogueFormatError);
    // Missing and null differ for this member: leaving the total out gives 0, but an explicit null
    // is refused.
    EXPECT_THROW(Json::parse(R"({"total":null})").get<Collection<Movie>>(), CatalogueFormatError);
    EXPECT_THROW(Json::parse(R"({"items":[null]})").get<Collection<Person>>(), CatalogueFormatError);
}

class SampleCatalogue : public ::testing::Test {
protected:
    // The build has to define FLICKVANE_SOURCE_DIR as a string; the name is appended to it without
    // a check that the file exists.
    static std::string Path(const char* name) {
        return std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue/" + name;
    }
};

// Equality holds only while the sample files are in the writer's own form: no white space, each
// member present and in record order. Reformatting one by hand, or ending it with a newline, would
// fail here.
TEST_F(SampleCatalogue, FilesRoundTripByteForByte) {
    const std::string movies = ReadFile(Path("movies.json"));
    const std::string persons = ReadFile(Path("persons.json"));
    const std::string home = ReadFile(Path("home.json"));

    EXPECT_EQ(WriteMovies(ReadMovies(movies)), movies);
    EXPECT_EQ(WritePersons(ReadPersons(persons)), persons);
    EXPECT_EQ(WriteHomeLists(ReadHomeLists(home)), home);

    // The same files take the tree route, which is written out both by the direct writer and by
    // the tree's dump, so the two outputs are tied to each other.
    const auto movieTree = Json::parse(movies).get<std::vector<Entity<Movie>>>();
    EXPECT_EQ(WriteMovies(movieTree), movies);
    EXPECT_EQ(Json(movieTree).dump(), movies);
    EXPECT_EQ(Json(Json::parse(persons).get<std::vector<Entity<Person>>>()).dump(), persons);
    EXPECT_EQ(Json(Json::parse(home).get<std::vector<Home::MovieList>>()).dump(), home);
}

TEST_F(SampleCatalogue, ReferencesResolve) {
    const auto movies = ReadMovies(ReadFile(Path("movies.json")));
    const auto persons = ReadPersons(ReadFile(Path("persons.json")));
    const auto home = ReadHomeLists(ReadFile(Path("home.json")));

    std::set<std::string> personIds, publishedIds;
    // The ids are gathered before the movies are visited, because every director and cast entry is
    // looked up in this set. An item without an id would be an empty optional here, so each sample
    // item needs one.
    for (const auto& person : persons) personIds.insert(*person.id);
    for (const auto& movie : movies) {
        // Only published movies may be shown in a home row, but the people of the other movies are
        // checked just the same.
        if (movie.status == "Published") publishedIds.insert(*movie.id);
        // Data, both members and their lists are dereferenced without a check, so each sample
        // movie must have them; a list may be empty but not null.
        for (const auto* people : {&movie.data->directors, &movie.data->cast})
            for (const auto& id : *(*people)->iv)
                EXPECT_TRUE(personIds.count(id)) << *movie.id << " names an unknown person " << id;
    }
    EXPECT_EQ(movies.size(), 30u);
    // Of the 30 movies, 26 have distinct ids and the status "Published". Adding or removing a
    // sample movie, or changing its status, means updating these counts.
    EXPECT_EQ(publishedIds.size(), 26u);
    // A set drops duplicates, so equal sizes prove that no two persons share an id.
    EXPECT_EQ(personIds.size(), persons.size());
    ASSERT_EQ(home.size(), 4u);
    // An id fails here if it is unknown or if it belongs to a movie that is not published.
    for (const auto& row : home)
        for (const auto& id : *row.movies) EXPECT_TRUE(publishedIds.count(id)) << *row.title << " shows " << id;
}

}  // namespace
}  // namespace Flickvane::CMS
