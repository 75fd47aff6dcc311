// Time per query of the search as the search screen runs it (RunSearch over the screen's search index, then the
// result count its render shows) over generated catalogues of 1,000 to 40,000 movies with their persons, for a
// set of typical queries. Prints the time to build the index, the median time of each query per size, the median
// over all queries, and how that grows against the catalogue size. The goals: at most 1 ms at 5,000 movies,
// growing no faster than the catalogue from 1,000 to 40,000, and the index at 20,000 movies built within 20 ms.
//
// search_bench [repetitions per query, default 31]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/screens/SearchEngine.h"

namespace {

using namespace Flickvane::App;
using Flickvane::CMS::Iv;
using Strings = std::vector<std::string>;

// 27 first names and 21 last names give 567 full names, so persons share names in every catalogue:
// 1,600 persons at 1,000 movies, 64,000 at 40,000. The queries "Orla Penhallow" and "ada" take
// their words from these two lists.
const Strings FirstNames{"Orla",  "Ann",   "Jo",    "Marek", "Ines",  "Tomas", "Greta", "Hugo", "Lena",
                         "Felix", "Nadia", "Oskar", "Rosa",  "Emil",  "Clara", "Anton", "Vera", "Jules",
                         "Maja",  "Pavel", "Alma",  "Bruno", "Edith", "Karl",  "Sofia", "Otto", "Ada"};
const Strings LastNames{"Penhallow", "Storm",    "Bell",      "Lindqvist", "Moreau", "Castellan", "Okafor",
                        "Brennan",   "Vasquez",  "Halloran",  "Nakamura",  "Duval",  "Ferreira",  "Kowalski",
                        "Abernathy", "Sorensen", "Marchetti", "Quill",     "Rydell", "Thornbury", "Valdez"};
// Storm, Island and Detective are also in Keywords, in lower case, so the query "storm island
// detective" has words to find in both fields.
const Strings TitleNouns{"Lantern", "Harbour", "Train",  "Letter", "Storm",      "Island",    "Ghost",  "Frontier",
                         "Mirror",  "Garden",  "Bridge", "Valley", "Shadow",     "Circus",    "Tower",  "River",
                         "Orchard", "Compass", "Winter", "Signal", "Masquerade", "Detective", "Voyage", "Canyon"};
const Strings TitlePlaces{"Gull Point", "the Moor", "Night",    "Eastbrook", "the North", "Paris",
                          "the Sea",    "Midnight", "Old Town", "Red Rock",  "the Dunes", "Kingsbridge"};
const Strings Genres{"drama",   "comedy",  "film-noir", "western",   "sci-fi",  "horror",
                     "mystery", "romance", "thriller",  "adventure", "musical", "war"};
const Strings Keywords{"lighthouse", "inheritance", "train",  "letter",  "storm",     "masquerade", "frontier",
                       "robot",      "ghost",       "jazz",   "island",  "detective", "heist",      "amnesia",
                       "twins",      "circus",      "border", "revenge", "escape",    "wedding",    "gold",
                       "submarine",  "pilot",       "orphan", "spy",     "vineyard",  "blizzard",   "carnival"};
const Strings SynopsisOpenings{"In a fishing town,", "On the eve of war,", "After a long winter,",
                               "Far from the city,", "During a heatwave,", "In a crumbling observatory,"};
const Strings SynopsisSubjects{"a retired magician", "two estranged sisters", "a young telegraphist",
                               "a weary sheriff",    "an ambitious reporter", "a lighthouse keeper"};
const Strings SynopsisTurns{"inherits a house nobody will enter",       "finds a letter that was never sent",
                            "is drawn into a heist gone wrong",         "must cross the border before dawn",
                            "discovers a stranger living in the attic", "chases a rumour of buried gold"};
const Strings SynopsisEndings{"and the past refuses to stay buried.", "and nothing is what it seems.",
                              "while the storm closes every road.", "as the whole town watches."};

// `from` must not be empty, as the remainder by zero is undefined. The result refers into the list
// and lives as long as it does.
const std::string& Pick(std::mt19937& rng, const Strings& from) { return from[rng() % from.size()]; }

// Draws again on a duplicate until `count` different values are found, so `from` must hold at
// least that many or the loop never ends. The largest request here is 5 persons out of at least
// 1,600. The linear look-up is cheap for such short lists.
Strings PickSome(std::mt19937& rng, const Strings& from, int count) {
    Strings picked;
    while (static_cast<int>(picked.size()) < count) {
        const std::string& value = Pick(rng, from);
        if (std::find(picked.begin(), picked.end(), value) == picked.end()) picked.push_back(value);
    }
    return picked;
}

// Fills the 30 x places with random hex digits and leaves the dashes, the version digit 4 and the
// variant digit 8 as they stand. No check for duplicates is made, as a repeat among so many digits
// is very unlikely.
std::string Guid(std::mt19937& rng) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string id = "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx";
    for (char& c : id)
        if (c == 'x') c = Hex[rng() % 16];
    return id;
}

// Four title forms, equally likely. None of them can give "The Ghost of the Harbour", since
// Harbour is a noun and not a place, so that query meets its words only in separate titles. The
// last form draws twice without comparing, so "Storm and the Storm" can occur.
std::string Title(std::mt19937& rng) {
    switch (rng() % 4) {
        case 0:
            return "The " + Pick(rng, TitleNouns) + " at " + Pick(rng, TitlePlaces);
        case 1:
            return Pick(rng, TitleNouns) + " of " + Pick(rng, TitlePlaces);
        case 2:
            return "The " + Pick(rng, TitleNouns);
        default:
            return Pick(rng, TitleNouns) + " and the " + Pick(rng, TitleNouns);
    }
}

// `movieCount` published movies and 1.6 times as many persons; every person directs or acts in some movies.
ContentService Generate(int movieCount) {
    // The seed depends only on the size, so a repeated run of the same program measures the same
    // catalogues.
    std::mt19937 rng(1931 + static_cast<unsigned>(movieCount));
    ContentService loader("", "", "", "", "", "");
    // Persons come first because the movies draw their directors and cast from these ids.
    Strings personIds;
    // Multiplying before dividing keeps the fraction: 5,000 * 8 / 5 is 8,000, while 8 / 5 alone
    // would be 1.
    const int personCount = movieCount * 8 / 5;
    for (int i = 0; i < personCount; ++i) {
        PersonEntity person;
        person.id = Guid(rng);
        person.status = "Published";
        person.data.emplace().name = Iv<std::string>{Pick(rng, FirstNames) + " " + Pick(rng, LastNames)};
        // The id is copied before the next line moves the person away.
        personIds.push_back(*person.id);
        loader.Persons.push_back(std::move(person));
    }
    std::vector<MovieEntity> movies;
    for (int i = 0; i < movieCount; ++i) {
        MovieEntity movie;
        movie.id = Guid(rng);
        movie.status = "Published";
        auto& data = movie.data.emplace();
        data.title = Iv<std::string>{Title(rng)};
        // The remainder is 0 to 40, so the years run from 1920 to 1960.
        data.releaseYear = Iv<int32_t>{static_cast<int32_t>(1920 + rng() % 41)};
        data.genres = Iv<Strings>{PickSome(rng, Genres, 1 + static_cast<int>(rng() % 3))};
        data.keywords = Iv<Strings>{PickSome(rng, Keywords, 2 + static_cast<int>(rng() % 3))};
        // 6 * 6 * 6 * 4 parts make 864 different synopses, so large catalogues repeat them. One
        // ending in four contains "storm", which is also a title noun, a keyword and a last name.
        data.synopsis = Iv<std::string>{Pick(rng, SynopsisOpenings) + " " + Pick(rng, SynopsisSubjects) + " " +
                                        Pick(rng, SynopsisTurns) + ", " + Pick(rng, SynopsisEndings)};
        // Directors and cast are drawn apart, so one person can be both in the same movie.
        data.directors = Iv<Strings>{PickSome(rng, personIds, 1 + static_cast<int>(rng() % 2))};
        data.cast = Iv<Strings>{PickSome(rng, personIds, 3 + static_cast<int>(rng() % 3))};
        data.thumbUrl = Iv<std::string>{"https://img.flickvane.example/" + *movie.id + "-thumb.png"};
        movies.push_back(std::move(movie));
    }
    loader.SetMovies(std::move(movies));
    return loader;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty. An even count takes
// the mean of the middle two: 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, and the lower bound turns that into 1, so each
    // query has at least one measured run and Median never gets an empty list.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    // The goals below depend on this list: 5,000 must stay at index 1, 20,000 must be present for
    // the build time, and the first and last sizes must span the range that the printed text gives
    // as x40.
    const int sizes[] = {1000, 5000, 20000, 40000};
    struct Query {
        const char* kind;
        std::string text;
    };
    const std::vector<Query> queries{
        {"title word", "Lantern"}, {"person's full name", "Orla Penhallow"},
        {"genre", "western"},      {"multi-word", "storm island detective"},
        {"short", "ada"},          {"with stop words", "The Ghost of the Harbour"},
    };

    std::vector<double> overall;  // median over all queries, per size
    double buildAt20000 = 0;
    // One list per query, filled in the order of `sizes`, so front() is the smallest catalogue and
    // back() the largest.
    std::vector<std::vector<double>> perQuery(queries.size());
    for (const int size : sizes) {
        const ContentService loader = Generate(size);
        // The screen builds its index once, at its first search; that cost is shown apart.
        std::vector<double> builds;
        for (int r = 0; r < 5; ++r) {
            const auto start = std::chrono::steady_clock::now();
            const SearchIndex built(loader);
            // The clock is read before `built` goes out of scope, so freeing the index is not
            // counted.
            builds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        if (size == 20000) buildAt20000 = Median(builds);
        // A separate untimed index, shared by all the queries of this size.
        const SearchIndex index(loader);
        std::vector<double> all;
        std::printf("%d movies, %zu persons: index built in %.3f ms (median of 5)\n", size, loader.Persons.size(),
                    Median(builds));
        for (std::size_t q = 0; q < queries.size(); ++q) {
            std::vector<double> times;
            int results = 0;
            // One run more than asked for, as the first is dropped: 31 repetitions make 32 runs
            // and 31 times.
            for (int r = 0; r < repetitions + 1; ++r) {
                const auto start = std::chrono::steady_clock::now();
                const SearchOutcome outcome = RunSearch(queries[q].text, index);
                // Counting the results lies inside the timed span because the screen does it for
                // each search too. Destroying the outcome lies outside.
                results = outcome.state.TotalResultCount();
                const auto end = std::chrono::steady_clock::now();
                if (r == 0) continue;  // warm-up
                times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            }
            const double median = Median(times);
            perQuery[q].push_back(median);
            // The single times are pooled, not the medians: six queries of 31 runs give 186 times,
            // and the figure per size is their median.
            all.insert(all.end(), times.begin(), times.end());
            std::printf("  %-20s %-28s %8.3f ms  (%d results)\n", queries[q].kind,
                        ("\"" + queries[q].text + "\"").c_str(), median, results);
        }
        overall.push_back(Median(all));
        std::printf("  median over all queries: %.3f ms\n\n", overall.back());
    }

    std::printf("growth of the median time against the catalogue size:\n");
    // Starts at 1 because each size is compared with the one before it: x5, x4 and x2.
    for (std::size_t s = 1; s < std::size(sizes); ++s) {
        const double sizeRatio = static_cast<double>(sizes[s]) / sizes[s - 1];
        std::printf("  %5d -> %5d movies (x%.0f): time x%.2f\n", sizes[s - 1], sizes[s], sizeRatio,
                    overall[s] / overall[s - 1]);
    }
    for (std::size_t q = 0; q < queries.size(); ++q)
        std::printf("  %-20s x%.2f over 1,000 -> 40,000 movies (x40)\n", queries[q].kind,
                    perQuery[q].back() / perQuery[q].front());
    std::printf("goal, at most 1 ms at 5,000 movies: %s (%.3f ms)\n", overall[1] <= 1.0 ? "met" : "NOT met",
                overall[1]);
    std::printf("goal, the index at 20,000 movies within 20 ms: %s (%.3f ms)\n",
                buildAt20000 <= 20.0 ? "met" : "NOT met", buildAt20000);
    // A tenth of slack for timer noise. The steps are shown for reading, the goal is over the whole range:
    // the smallest catalogue fits in a core's own cache and the largest does not, so one step can look steeper.
    const double rangeSize = static_cast<double>(sizes[std::size(sizes) - 1]) / sizes[0];
    // With the slack the limit is 1.1 * 40 = 44, so a median of 0.1 ms at 1,000 movies allows 4.4
    // ms at 40,000.
    const double rangeTime = overall.back() / overall.front();
    std::printf("goal, growth no worse than linear from %d to %d movies: %s (time x%.2f for x%.0f movies)\n", sizes[0],
                sizes[std::size(sizes) - 1], rangeTime <= 1.1 * rangeSize ? "met" : "NOT met", rangeTime, rangeSize);
    // For information only, with the same slack per step: limits of 5.5, 4.4 and 2.2. The product
    // with 1.1 is formed first, so the division is not an integer one.
    bool linear = true;
    for (std::size_t s = 1; s < std::size(sizes); ++s)
        linear = linear && overall[s] / overall[s - 1] <= 1.1 * sizes[s] / sizes[s - 1];
    std::printf("  (no worse than linear at every step: %s)\n", linear ? "yes" : "no");
    // A missed goal shows only in the printed text; the exit code is 0 either way.
    return 0;
}
