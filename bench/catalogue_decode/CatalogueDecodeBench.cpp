// Decoding speed of large catalogues (5,000 and 40,000 movies, with persons and home rows). The app's reader
// (one parser kept from file to file, reading the downloaded bytes in place) is timed against simdjson's DOM
// parse of the same bytes, the limit of what a decode into records can cost, and against a plain token-tree
// parse followed by the record conversion. Prints MB/s of each, the reader's ratio to the DOM parse (the goal
// is at most 3x) and the heap the decoded catalogue holds.

#include "app/records/CatalogueJson.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

using namespace Flickvane::CMS;
using Json = nlohmann::ordered_json;

// main prepares and reports these sizes. They must match the Arg values of the registrations
// below, since results are looked up by names such as "MoviesReader/40000"; a size missing there
// gets no ratio line.
constexpr int kSizes[] = {5000, 40000};  // movies; persons are 8 for every 5 movies

// Replaces each x with a random hex digit and keeps the hyphens, the 4 and the 8, so every id is
// 36 characters long and has the form of a random UUID.
std::string Guid(std::mt19937& rng) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id = "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx";
    for (char& c : id)
        if (c == 'x') c = kHex[rng() % 16];
    return id;
}

// Fills only the envelope, the same for every item but for id, status and schema; data stays empty
// until the caller emplaces it.
template <class T>
Entity<T> Item(std::mt19937& rng, const char* schema, const char* status) {
    Entity<T> item;
    item.id = Guid(rng);
    item.created = "2023-03-14T09:26:53Z";
    item.createdBy = "subject:64f1a2b3c4d5e6f708192a3b";
    item.lastModified = "2023-04-01T17:02:11Z";
    item.lastModifiedBy = "client:flickvane:importer";
    item.status = status;
    item.schemaId = "1e390f64-8d8a-5844-807e-ec4fea8b32c0";
    item.schemaName = schema;
    item.schemaDisplayName = schema;
    item.statusColor = "#4bb958";
    return item;
}

// Draws with replacement, so one value can be picked twice. The source list must not be empty, as
// the index is taken modulo its size.
std::vector<std::string> Pick(std::mt19937& rng, const std::vector<std::string>& from, int count) {
    std::vector<std::string> picked;
    for (int i = 0; i < count; ++i) picked.push_back(from[rng() % from.size()]);
    return picked;
}

struct Catalogue {
    std::string movies, persons, home;
};

// The seed is fixed and the draws use plain remainders of mt19937, whose sequence the C++ standard
// lays down, so a given size yields the same catalogue on every run. Persons come first because
// movies draw directors and cast from their ids, and home rows in turn draw from the movie ids.
Catalogue Generate(int movieCount) {
    const int personCount = movieCount * 8 / 5;
    std::mt19937 rng(1931);
    const std::vector<std::string> genres{"Drama", "Comedy", "Film-Noir", "Western", "Sci-Fi", "Horror"};
    const std::vector<std::string> words{"lighthouse", "inheritance", "train", "letter", "storm",  "masquerade",
                                         "frontier",   "robot",       "ghost", "jazz",   "island", "detective"};
    std::vector<Entity<Person>> persons;
    std::vector<std::string> personIds;
    for (int i = 0; i < personCount; ++i) {
        auto person = Item<Person>(rng, "person", "Published");
        person.data.emplace().name = Iv<std::string>{"Person Number " + std::to_string(i)};
        personIds.push_back(*person.id);
        persons.push_back(std::move(person));
    }
    std::vector<Entity<Movie>> movies;
    std::vector<std::string> movieIds;
    for (int i = 0; i < movieCount; ++i) {
        // Movies 0, 9, 18 and so on are drafts, so 5000 movies hold 556 of them.
        auto item = Item<Movie>(rng, "movie", i % 9 == 0 ? "Draft" : "Published");
        const std::string& id = *item.id;
        Movie& m = item.data.emplace();
        m.title = Iv<std::string>{"The Invented Picture No. " + std::to_string(i)};
        m.releaseYear = Iv<int32_t>{static_cast<int32_t>(1920 + rng() % 41)};
        m.genres = Iv<std::vector<std::string>>{Pick(rng, genres, 1 + static_cast<int>(rng() % 3))};
        m.synopsis = Iv<std::string>{
            "In a fishing town, a retired magician inherits a house nobody will enter, "
            "and the past refuses to stay buried. Story " +
            std::to_string(i) + "."};
        m.directors = Iv<std::vector<std::string>>{Pick(rng, personIds, 1)};
        m.cast = Iv<std::vector<std::string>>{Pick(rng, personIds, 4)};
        m.keywords = Iv<std::vector<std::string>>{Pick(rng, words, 3)};
        m.movieUrl = Iv<std::string>{"https://stream.flickvane.example/" + id + "/playlist.m3u8"};
        m.trailerUrl = Iv<std::string>{"https://stream.flickvane.example/" + id + "/trailer/playlist.m3u8"};
        std::vector<ArrayElement<std::string>> trivia;
        for (unsigned row = 0; row < rng() % 4; ++row)
            trivia.push_back({"Shot in nineteen days on a single rented stage."});
        m.trivia = Iv<std::vector<ArrayElement<std::string>>>{std::move(trivia)};
        // Whole numbers from 50 to 94 divided by ten give ratings of 5.0 to 9.4.
        m.userRating = Iv<float>{static_cast<float>(50 + rng() % 45) / 10.0f};
        m.imdbLink = Iv<std::string>{"https://filmregister.example/entry/" + std::to_string(4100 + i)};
        m.subtitlesFile = Iv<std::vector<std::string>>{
            std::vector<std::string>{"https://captions.flickvane.example/" + id + "/en.vtt"}};
        m.previewImgUrl = Iv<std::string>{"https://img.flickvane.example/" + id + "-preview.png"};
        m.thumbUrl = Iv<std::string>{"https://img.flickvane.example/" + id + "-thumb.png"};
        // id refers into item, so it has to be copied here before item is moved away on the next
        // line.
        movieIds.push_back(id);
        movies.push_back(std::move(item));
    }
    std::vector<Home::MovieList> home;
    // 12 rows of 20 ids, whatever the movie count, so the home text stays nearly the same size
    // while the other two grow.
    for (int row = 0; row < 12; ++row) home.push_back({"Row " + std::to_string(row), Pick(rng, movieIds, 20)});
    return {WriteMovies(movies), WritePersons(persons), WriteHomeLists(home)};
}

// Generates a size on first request and keeps it, so all benchmarks of that size and the report in
// main share the same text. Entries of a std::map stay where they are when others are added, so
// returned references remain valid.
const Catalogue& Data(int movies) {
    static std::map<int, Catalogue> catalogues;
    auto found = catalogues.find(movies);
    if (found == catalogues.end()) found = catalogues.emplace(movies, Generate(movies)).first;
    return found->second;
}

// The bytes as a download hands them over, with room for the reader's padding behind them.
std::vector<std::uint8_t> Downloaded(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    // reserve comes before assign, which then fits in the capacity and does not reallocate; size()
    // still counts only the text, and the padding lies beyond it.
    bytes.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    bytes.assign(text.begin(), text.end());
    return bytes;
}

enum class Which { Movies, Persons, Home };

const std::string& TextOf(const Catalogue& catalogue, Which which) {
    return which == Which::Movies ? catalogue.movies : which == Which::Persons ? catalogue.persons : catalogue.home;
}

template <class Records>
void Drop(benchmark::State& state, Records& records) {
    benchmark::DoNotOptimize(records.data());
    // Only decoding is timed; the app keeps its catalogue for its whole run.
    state.PauseTiming();
    records = {};
    state.ResumeTiming();
}

// The text is copied into bytes and the reader is built before the loop, so neither is timed, and
// one reader serves all iterations. The throughput counts the text alone, without padding.
void Reader(benchmark::State& state, Which which) {
    const std::string& text = TextOf(Data(static_cast<int>(state.range(0))), which);
    std::vector<std::uint8_t> bytes = Downloaded(text);
    CatalogueReader reader;
    for (auto _ : state) {
        if (which == Which::Movies) {
            auto records = reader.ReadMovies(bytes);
            Drop(state, records);
        } else if (which == Which::Persons) {
            auto records = reader.ReadPersons(bytes);
            Drop(state, records);
        } else {
            auto records = reader.ReadHomeLists(bytes);
            Drop(state, records);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void Dom(benchmark::State& state, Which which) {
    const std::string& text = TextOf(Data(static_cast<int>(state.range(0))), which);
    const std::vector<std::uint8_t> bytes = Downloaded(text);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        // false tells simdjson not to reallocate: it promises that SIMDJSON_PADDING bytes of room
        // follow the text, which Downloaded reserved. With true the parser may copy the input
        // first, and the copy would count in the anchor's time.
        if (parser.parse(bytes.data(), bytes.size(), false).get(root)) state.SkipWithError("DOM parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Records is the vector type the JSON tree is converted to. Both steps are timed, building the
// tree and converting it. The string is parsed as it is, since nlohmann's parser needs no padding.
template <class Records>
void Tree(benchmark::State& state, Which which) {
    const std::string& text = TextOf(Data(static_cast<int>(state.range(0))), which);
    for (auto _ : state) {
        auto records = Json::parse(text).get<Records>();
        Drop(state, records);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// BENCHMARK takes its result names from these functions, and main puts the same names together
// from "Movies", "Persons" or "Home" and "Reader", "Dom" or "Tree", so renaming one means changing
// main too.
void MoviesReader(benchmark::State& s) { Reader(s, Which::Movies); }
void MoviesDom(benchmark::State& s) { Dom(s, Which::Movies); }
void MoviesTree(benchmark::State& s) { Tree<std::vector<Entity<Movie>>>(s, Which::Movies); }
void PersonsReader(benchmark::State& s) { Reader(s, Which::Persons); }
void PersonsDom(benchmark::State& s) { Dom(s, Which::Persons); }
void PersonsTree(benchmark::State& s) { Tree<std::vector<Entity<Person>>>(s, Which::Persons); }
void HomeReader(benchmark::State& s) { Reader(s, Which::Home); }
void HomeDom(benchmark::State& s) { Dom(s, Which::Home); }
void HomeTree(benchmark::State& s) { Tree<std::vector<Home::MovieList>>(s, Which::Home); }

double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
// Seven repetitions per size are condensed to aggregates. The library adds the median by itself;
// the minimum has to be requested, under the name "min" that RatioReporter looks for.
#define FLICKVANE_DECODE_BENCH(name, unit) \
    BENCHMARK(name)                        \
        ->Arg(5000)                        \
        ->Arg(40000)                       \
        ->Unit(unit)                       \
        ->Repetitions(7)                   \
        ->ComputeStatistics("min", Least)  \
        ->ReportAggregatesOnly(true)
FLICKVANE_DECODE_BENCH(MoviesReader, benchmark::kMillisecond);
FLICKVANE_DECODE_BENCH(MoviesDom, benchmark::kMillisecond);
FLICKVANE_DECODE_BENCH(PersonsReader, benchmark::kMillisecond);
FLICKVANE_DECODE_BENCH(PersonsDom, benchmark::kMillisecond);
FLICKVANE_DECODE_BENCH(HomeReader, benchmark::kMicrosecond);
FLICKVANE_DECODE_BENCH(HomeDom, benchmark::kMicrosecond);
// The token tree is slow enough that the smaller size tells enough.
BENCHMARK(MoviesTree)->Arg(5000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(PersonsTree)->Arg(5000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(HomeTree)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Keeps the minimum and the median time of each benchmark, by name ("MoviesReader/5000"), so that the
// throughputs and ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The adjusted time is in the run's own unit and the multiplier is units per second,
            // so 12.5 ms becomes 12.5 / 1000 = 0.0125 s.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // run_name leaves out the aggregate's name, so the median and the minimum of one
            // benchmark share a key.
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (run.run_type != Run::RT_Aggregate) continue;
            if (run.aggregate_name == "median") median[name] = seconds;
            if (run.aggregate_name == "min") least[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> median, least;
};

// glibc counts blocks from its arenas (uordblks) and large blocks mapped on their own (hblkhd)
// separately; a big vector can land in either, so both are added.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap growth caused by one decode. held must stay alive past the second measurement, or its
// memory would already have been given back.
double HeldMiB(const std::string& text) {
    std::vector<std::uint8_t> bytes = Downloaded(text);
    CatalogueReader reader;
    reader.ReadMovies(bytes);  // the parser's own buffers are not the catalogue's
    malloc_trim(0);
    const std::size_t before = HeapInUse();
    auto held = reader.ReadMovies(bytes);
    const std::size_t after = HeapInUse();
    benchmark::DoNotOptimize(held.data());
    return static_cast<double>(after - before) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of every benchmark are interleaved at random, so that a loaded machine disturbs the reader and
    // its anchor alike.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Goes right behind the program name, ahead of the user's own flags, so that a flag given on
    // the command line is parsed later and wins.
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    for (const int size : kSizes) {
        const Catalogue& data = Data(size);
        std::printf("%d movies: movies.json %.2f MB, persons.json %.2f MB, home.json %.1f kB\n", size,
                    data.movies.size() / 1e6, data.persons.size() / 1e6, data.home.size() / 1e3);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio of the reader to simdjson's DOM parse of the same bytes (min / median; goal at most 3x)\n");
    for (const int size : kSizes) {
        const Catalogue& data = Data(size);
        for (const char* file : {"Movies", "Persons", "Home"}) {
            const std::string arg = "/" + std::to_string(size);
            const std::string reader = file + std::string("Reader") + arg, dom = file + std::string("Dom") + arg;
            // A benchmark filter can leave out either side. count is asked first because
            // operator[] would insert a zero time for a missing name.
            if (reporter.median.count(reader) == 0 || reporter.median.count(dom) == 0) continue;
            const std::string& text = TextOf(data, file[0] == 'M'   ? Which::Movies
                                                   : file[0] == 'P' ? Which::Persons
                                                                    : Which::Home);
            const double readerS = reporter.median[reader], domS = reporter.median[dom];
            // Bytes over seconds over 1e6 give MB/s: 20,000,000 bytes in 0.01 s are 2000 MB/s. The
            // first ratio compares the fastest repetitions, and falls back to the medians if a
            // minimum is missing.
            std::printf("%-8s %6d: reader %7.1f MB/s, DOM parse %7.1f MB/s, ratio %.2fx / %.2fx", file, size,
                        text.size() / readerS / 1e6, text.size() / domS / 1e6,
                        reporter.least.count(reader) && reporter.least.count(dom)
                            ? reporter.least[reader] / reporter.least[dom]
                            : readerS / domS,
                        readerS / domS);
            const std::string tree = file + std::string("Tree") + arg;
            // The tree benchmarks run at 5000 movies only, so the 40000 lines end without this
            // part.
            if (reporter.median.count(tree)) std::printf("; token tree %.1fx slower", reporter.median[tree] / readerS);
            std::printf("\n");
        }
    }
    // Decodes each movie text again after all timing is over, so that measuring the heap does not
    // disturb the benchmarks.
    for (const int size : kSizes)
        std::printf("heap held by %d decoded movies: %.1f MiB (text %.1f MiB)\n", size, HeldMiB(Data(size).movies),
                    Data(size).movies.size() / (1024.0 * 1024.0));
    benchmark::Shutdown();
    return 0;
}
