// Decoding speed of a large catalogue (5,000 movies, with persons and home rows): the fast reader against a
// plain token-tree parse followed by the record conversion. Prints MB/s of each, their ratio and the heap the
// decoded catalogue holds.

#include "app/records/CatalogueJson.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <random>

namespace {

using namespace Flickvane::CMS;
using Json = nlohmann::ordered_json;

constexpr int kMovies = 5000;
constexpr int kPersons = 8000;

std::string Guid(std::mt19937& rng) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id = "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx";
    for (char& c : id)
        if (c == 'x') c = kHex[rng() % 16];
    return id;
}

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

std::vector<std::string> Pick(std::mt19937& rng, const std::vector<std::string>& from, int count) {
    std::vector<std::string> picked;
    for (int i = 0; i < count; ++i) picked.push_back(from[rng() % from.size()]);
    return picked;
}

struct Catalogue {
    std::string movies, persons, home;
};

Catalogue Generate() {
    std::mt19937 rng(1931);
    const std::vector<std::string> genres{"Drama", "Comedy", "Film-Noir", "Western", "Sci-Fi", "Horror"};
    const std::vector<std::string> words{"lighthouse", "inheritance", "train", "letter", "storm",  "masquerade",
                                         "frontier",   "robot",       "ghost", "jazz",   "island", "detective"};
    std::vector<Entity<Person>> persons;
    std::vector<std::string> personIds;
    for (int i = 0; i < kPersons; ++i) {
        auto person = Item<Person>(rng, "person", "Published");
        person.data.emplace().name = Iv<std::string>{"Person Number " + std::to_string(i)};
        personIds.push_back(*person.id);
        persons.push_back(std::move(person));
    }
    std::vector<Entity<Movie>> movies;
    std::vector<std::string> movieIds;
    for (int i = 0; i < kMovies; ++i) {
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
        m.userRating = Iv<float>{static_cast<float>(50 + rng() % 45) / 10.0f};
        m.imdbLink = Iv<std::string>{"https://filmregister.example/entry/" + std::to_string(4100 + i)};
        m.subtitlesFile = Iv<std::vector<std::string>>{
            std::vector<std::string>{"https://captions.flickvane.example/" + id + "/en.vtt"}};
        m.previewImgUrl = Iv<std::string>{"https://img.flickvane.example/" + id + "-preview.png"};
        m.thumbUrl = Iv<std::string>{"https://img.flickvane.example/" + id + "-thumb.png"};
        movieIds.push_back(id);
        movies.push_back(std::move(item));
    }
    std::vector<Home::MovieList> home;
    for (int row = 0; row < 12; ++row) home.push_back({"Row " + std::to_string(row), Pick(rng, movieIds, 20)});
    return {WriteMovies(movies), WritePersons(persons), WriteHomeLists(home)};
}

const Catalogue& Data() {
    static const Catalogue catalogue = Generate();
    return catalogue;
}

template <class Decode>
void Run(benchmark::State& state, const std::string& text, Decode decode) {
    for (auto _ : state) {
        auto records = decode(text);
        benchmark::DoNotOptimize(records.data());
        // Only decoding is timed; the app keeps its catalogue for its whole run.
        state.PauseTiming();
        records = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void MoviesFast(benchmark::State& s) { Run(s, Data().movies, ReadMovies); }
void MoviesTree(benchmark::State& s) {
    Run(s, Data().movies, [](const std::string& t) { return Json::parse(t).get<std::vector<Entity<Movie>>>(); });
}
void PersonsFast(benchmark::State& s) { Run(s, Data().persons, ReadPersons); }
void PersonsTree(benchmark::State& s) {
    Run(s, Data().persons, [](const std::string& t) { return Json::parse(t).get<std::vector<Entity<Person>>>(); });
}
void HomeFast(benchmark::State& s) { Run(s, Data().home, ReadHomeLists); }
void HomeTree(benchmark::State& s) {
    Run(s, Data().home, [](const std::string& t) { return Json::parse(t).get<std::vector<Home::MovieList>>(); });
}

BENCHMARK(MoviesFast)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(MoviesTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PersonsFast)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PersonsTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(HomeFast)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(HomeTree)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median time of each benchmark so the throughputs and ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[run.run_name.function_name] =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

template <class Decode>
double HeldMiB(const std::string& text, Decode decode) {
    malloc_trim(0);
    const std::size_t before = HeapInUse();
    auto held = decode(text);
    const std::size_t after = HeapInUse();
    benchmark::DoNotOptimize(held.data());
    return static_cast<double>(after - before) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const Catalogue& data = Data();
    std::printf("movies.json %.2f MB, persons.json %.2f MB, home.json %.1f kB\n", data.movies.size() / 1e6,
                data.persons.size() / 1e6, data.home.size() / 1e3);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const std::string*> files[] = {
        {"Movies", &data.movies}, {"Persons", &data.persons}, {"Home", &data.home}};
    for (const auto& [file, text] : files) {
        const double fast = reporter.seconds[std::string(file) + "Fast"];
        const double tree = reporter.seconds[std::string(file) + "Tree"];
        if (fast > 0 && tree > 0)
            std::printf("%-8s fast reader %8.1f MB/s, token tree %7.1f MB/s, ratio %.1fx\n", file,
                        text->size() / fast / 1e6, text->size() / tree / 1e6, tree / fast);
    }
    std::printf("heap held by the decoded movies: %.1f MiB (text %.1f MiB); by the parsed token tree: %.1f MiB\n",
                HeldMiB(data.movies, ReadMovies), data.movies.size() / (1024.0 * 1024.0),
                HeldMiB(data.movies, [](const std::string& t) { return std::vector<Json>{Json::parse(t)}; }));
    benchmark::Shutdown();
    return 0;
}
