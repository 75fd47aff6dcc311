// The search logic of the search screen (SearchPage2) and of the legacy search screen (SearchPage), apart from
// their views: the query steps, the result records and the texts the views show for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/catalogue/ContentService.h"
#include "app/records/Records.h"
#include "platform/ui/View.h"

namespace Flickvane::App {

using MovieEntity = CMS::Entity<CMS::Movie>;
using PersonEntity = CMS::Entity<CMS::Person>;

// The analytics design event of a search is this prefix followed directly by the query.
inline constexpr std::string_view SearchQueryEventPrefix = "search:query:";

// ---- Search screen ----

// The catalogue's movie ids numbered from 0, equal ids sharing a number, by position in the movie list: lets a
// state count distinct ids without hashing id texts on every render.
struct MovieIdNumbers {
    const MovieEntity* first = nullptr;
    std::size_t movieCount = 0;
    std::vector<std::uint32_t> numberOfMovie;
    std::size_t idCount = 0;
};

// Results point into the catalogue loader's Movies() and Persons. Those lists are filled once at start-up and
// never change afterwards, so the pointers stay valid as long as the loader lives; copying a state is cheap.
// The pointers are never null.
struct SearchPage2State : Platform::StateRecord {
    using PersonResult = std::pair<const PersonEntity*, std::vector<const MovieEntity*>>;

    std::vector<const MovieEntity*> nameResults;   // found by title, best first
    std::vector<const MovieEntity*> themeResults;  // found by keywords, genres and synopsis, in pass order
    std::vector<PersonResult> personResults;       // in insertion order: most movies first
    // Set by RunSearch from its index; a state without it (or holding movies of another list) counts by id text.
    std::shared_ptr<const MovieIdNumbers> movieIds;

    // nameResults followed by themeResults, duplicates kept.
    std::vector<const MovieEntity*> MainResults() const;
    // Distinct movie ids in MainResults(), and over all person lists; a movie found both ways counts twice.
    int MainResultsCount() const;
    int PersonResultsCount() const;
    int TotalResultCount() const { return MainResultsCount() + PersonResultsCount(); }
};

// What one search of the search screen gives its view. The view's RunSearch() then:
//  1. empties nameResults: with the new state of step 4, in the same render;
//  2. sends the analytics design event SearchQueryEventPrefix + query, also for an empty query;
//  3. when `searched`, sets the field's text to `fieldText`;
//  4. sets `state`. For an empty query `searched` is false and `state` is all empty: an empty query empties
//     the theme and person results as well, like the clear control.
struct SearchOutcome {
    std::string query;      // the field's text lower-cased, then trimmed
    std::string fieldText;  // the field's text afterwards: `query` when searched, else the text as given
    bool searched = false;
    SearchPage2State state;
};

// The catalogue's searchable texts laid out for fast scans: lower-cased titles and names, joined keywords and
// genres, synopses, and each movie's directors and cast as numbers. Reading them from the records on every
// query would chase a pointer per field and movie; these are a few contiguous arrays.
// It points into the lists it was built from and reads them only when built: it must not outlive them, and it
// must be rebuilt if they change. The catalogue loader's lists never change after loading, so the search
// screen can build the index at its first search and keep it. Copies share one immutable index.
class SearchIndex {
public:
    SearchIndex(const std::vector<MovieEntity>& movies, const std::vector<PersonEntity>& persons);
    explicit SearchIndex(const ContentService& contentService)
        : SearchIndex(contentService.Movies(), contentService.Persons) {}

    struct Data;
    const Data& data() const { return *data_; }

private:
    std::shared_ptr<const Data> data_;
};

SearchOutcome RunSearch(std::string_view fieldText, const SearchIndex& index);
// The same with an index built for this one query: for tests and one-off searches.
SearchOutcome RunSearch(std::string_view fieldText, const ContentService& contentService);
SearchOutcome RunSearch(std::string_view fieldText, const std::vector<MovieEntity>& movies,
                        const std::vector<PersonEntity>& persons);

// Every word lower-cased, then the first occurrence of each stop word removed ("the", "an", "a", "in", "was",
// "is", "that", "there", "his", "her", "their", "by", "of", "to", "on", "will", "with", in this order), then,
// with `makeLowerCase`, lower-cased again.
std::vector<std::string> RemoveStopWords(const std::vector<std::string>& words, bool makeLowerCase);

// The count line for a total: "N results found.", "One result found.", or "" for none (the view then stops
// rendering after emptying its lists).
std::string ResultCountText(int totalResultCount);

// personResults split for the field text t: rows whose person's lower-cased name equals t lower-cased and
// trimmed go to the top section, all others to the other-people section; both keep the state's order.
struct PersonRows {
    std::vector<const SearchPage2State::PersonResult*> exact;
    std::vector<const SearchPage2State::PersonResult*> others;
};
PersonRows SplitPersonResults(const SearchPage2State& state, std::string_view fieldText);

// A person's name.iv, "" when any part of it is null: the title of the person's row.
std::string_view PersonName(const PersonEntity& person);

// ---- Legacy search screen ----

// The log line of a legacy search that could not build its results.
inline constexpr std::string_view LegacySearchErrorLine = "There was an error";

struct SearchResultMovieTileModel : Platform::StateRecord {
    std::string pictureUrl;
    std::string title;
    int32_t year = 0;

    // ID = the movie's id, title = title.iv, year = releaseYear.iv, pictureUrl = thumbUrl.iv; null texts read
    // as "". Throws std::runtime_error for a movie without a release year.
    static SearchResultMovieTileModel From(const MovieEntity& movie);
};

// What one legacy search gives its view. The view's RunSearch(query):
//  - does nothing when `searched` is false;
//  - else sets (isSearching true, queryInput, no results); then, unless `failed`, sets the state once per
//    model, with isSearching false and the models up to that one (one re-render per result);
//  - when `failed`, sets (isSearching false, queryInput, no results) and logs LegacySearchErrorLine.
// Whether a search that finds nothing ends the searching state is the view's choice.
struct LegacySearchOutcome {
    bool searched = false;
    bool failed = false;
    std::string queryInput;                                // the query with every "secret_keyword:" removed
    std::vector<SearchResultMovieTileModel> resultModels;  // catalogue order; empty when failed
};

LegacySearchOutcome RunLegacySearch(std::string_view query, const ContentService& contentService);
LegacySearchOutcome RunLegacySearch(std::string_view query, const std::vector<MovieEntity>& movies);

// `text` with every occurrence of "secret_keyword:" removed, in one left-to-right pass: what the legacy field
// shows.
std::string RemoveSecretKeyword(std::string_view text);

// The legacy count line: "" without results, else the number followed by " results found." (also for one).
std::string LegacyResultCountText(int resultCount);

}  // namespace Flickvane::App
