// The management client's cost per request: sequential typed GETs through the operation engine against the
// loopback management peer, beside a plain libcurl easy-handle loop fetching the same bytes over one reused
// connection (microseconds and context switches per request, fastest and median of interleaved rounds, and
// the ratios to the raw anchors); then the decode throughput of a 1 MB reply by the client's reader and by the
// token tree.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/common/SideBySide.h"
#include "cms/management/GeneralAPIClient.h"
#include "platform/json/FastRead.h"  // the reader of the benchmark's own contract
#include "platform/tasks/SyncWait.h"
#include "tests/support/ManagementPeer.h"

namespace Zavuzod::Morlo {

// Resource's own fields come first in the tuple, then the item's. The quoted names are the JSON
// keys that Reply writes, so a key renamed on one side must be renamed on the other.
struct BenchItemDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> Name;
    DateTimeOffset Created;
    std::int64_t Version = 0;
    std::optional<std::vector<std::string>> Tags;
    Json Data;
    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"id", &BenchItemDto::Id, Presence::Always},
                                                             Field{"name", &BenchItemDto::Name, Presence::Always},
                                                             Field{"created", &BenchItemDto::Created, Presence::Always},
                                                             Field{"version", &BenchItemDto::Version, Presence::Always},
                                                             Field{"tags", &BenchItemDto::Tags, Presence::Optional},
                                                             Field{"data", &BenchItemDto::Data, Presence::Optional}});
    }
};

struct BenchItemsDto : Resource {
    std::int64_t Total = 0;
    std::vector<BenchItemDto> Items;
    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"total", &BenchItemsDto::Total, Presence::Always},
                                                             Field{"items", &BenchItemsDto::Items, Presence::Always}});
    }
};

// One operation, attached the way every group attaches.
class BenchOperations : public virtual ManagementClientCore {
public:
    // The app fills the {app} slot in the path and top goes out as the $top query parameter;
    // main's raw URL spells out the same request by hand, so the two must change together.
    Task<BenchItemsDto> Bench_GetItemsAsync(std::optional<std::string> app, std::optional<double> top) {
        // Static storage keeps the description alive after this function has returned its Task,
        // which can happen before the request is finished.
        static constexpr auto op = Platform::Api::Operation(
            Platform::Api::Method::Get, "/api/apps/{app}/items", Platform::Api::Accept("application/json"),
            Platform::Api::Ok(200), Platform::Api::Plain(404, "App not found."),
            Platform::Api::ErrorBody(500, "Operation failed."));
        return Send<BenchItemsDto>(op, Args().Path("app", app).Query("$top", top), {});
    }
};

// The virtual base lets BenchOperations share one ManagementClientCore with any other base that
// also inherits it virtually, instead of bringing in a second copy.
class BenchClient : public GeneralAPIClient, public BenchOperations {
public:
    using GeneralAPIClient::GeneralAPIClient;
};

}  // namespace Zavuzod::Morlo

namespace {

using namespace Zavuzod::Morlo;
using JsonTree = Platform::Contracts::Json;

// With 11 rounds this makes 11,000 measured requests per path.
constexpr int Requests = 1000;  // per round
constexpr int Rounds = 11;      // interleaved, so that load elsewhere hits every path alike

// Builds the reply text for a given number of items. Adding i to a 12-digit number keeps the ids
// at 36 characters: item 7 ends in 100000000007. The tags vary from t0 to t12, so they repeat
// after 13 items.
std::string Reply(int items) {
    JsonTree list = JsonTree::array();
    for (int i = 0; i < items; ++i) {
        const std::string id = "6f1c2a9e-5b7d-4c3e-9a8b-" + std::to_string(100000000000 + i);
        list.push_back({{"_links",
                         {{"self", {{"href", "/api/apps/flickvane/items/" + id}, {"method", "GET"}}},
                          {"delete", {{"href", "/api/apps/flickvane/items/" + id}, {"method", "DELETE"}}}}},
                        {"id", id},
                        {"name", "Item number " + std::to_string(i)},
                        {"created", "2023-03-14T09:26:53Z"},
                        {"version", i},
                        {"tags", {"noir", "crime", "t" + std::to_string(i % 13)}},
                        {"data", {{"title", {{"iv", "A title " + std::to_string(i)}}}, {"rating", {{"iv", 7.5}}}}}});
    }
    // The empty _links is named as an object outright, because bare braces would not say which
    // kind of JSON value is meant.
    return JsonTree{{"_links", JsonTree::object()}, {"total", items}, {"items", list}}.dump();
}

// libcurl may hand over one body in several pieces, so this appends, and the caller empties the
// string before the next request. Returning any count other than size * count would make libcurl
// fail the transfer.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// With `decode`, each reply is also decoded by the client's reader: the raw loop doing the client's work.
double RawCurlSeconds(const std::string& url, std::size_t expectedBytes, bool decode) {
    // A new handle for each call means that the first of the 1,000 requests opens the connection
    // and the later ones can reuse it. That connect falls inside the timed loop.
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // The option is read as a long through a variadic call, hence 1L and not 1.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    // libcurl keeps the pointer to this list and does not copy it, so the list must live until the
    // last transfer is done; it is freed after the loop.
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Requests; ++i) {
        body.clear();
        // libcurl reports CURLE_OK for an HTTP error status too, so the length check is what
        // catches a wrong or cut reply. Aborting keeps a failed run from printing figures.
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != expectedBytes) std::abort();
        if (decode && !Platform::Contracts::FastFromJsonText<BenchItemsDto>(body)) std::abort();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return elapsed.count();
}

// The shared HTTP client alone, completing at the headers and draining the body: what the transfer layer costs.
double HttpClientSeconds(const std::string& url, std::size_t expectedBytes) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Requests; ++i) {
        // The request is built anew for each pass because it is moved into the send, as the typed
        // client also has to prepare its request per call.
        Platform::HttpRequest request;
        request.url = url;
        request.headers = {{"Accept", "application/json"}};
        auto response = Platform::SyncWait(Platform::HttpClient::Shared().SendHeadersAsync(std::move(request)));
        if (response.body->ReadToEnd().size() != expectedBytes) std::abort();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// Times the whole typed call, from building the request to the decoded page. The expected item
// count must match the page scripted in main, which holds 20.
double ClientSeconds(BenchClient& client, std::size_t items) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Requests; ++i) {
        const auto page = Platform::SyncWait(client.Bench_GetItemsAsync("flickvane", 20.0));
        if (page.Items.size() != items) std::abort();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// About 1 MB.
const std::string& LargeReply() {
    // Built once, on first use, at roughly 420 bytes per item times 2,400 items. Callers fetch it
    // before their timing starts, so building it is not measured.
    static const std::string text = Reply(2400);
    return text;
}

void DecodeOneMegabyteByClientReader(benchmark::State& state) {
    const std::string& text = LargeReply();
    for (auto _ : state) {
        auto page = Platform::Contracts::FastFromJsonText<BenchItemsDto>(text);
        benchmark::DoNotOptimize(page);
    }
    // The byte count covers the whole run, iterations times text size, and the library divides it
    // by the elapsed time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DecodeOneMegabyteByClientReader)->Unit(benchmark::kMillisecond);

// Differs from the benchmark above only in the reader called, so the two throughputs compare
// directly.
void DecodeOneMegabyteByTokenTree(benchmark::State& state) {
    const std::string& text = LargeReply();
    for (auto _ : state) {
        auto page = Platform::Contracts::FromJsonText<BenchItemsDto>(text);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DecodeOneMegabyteByTokenTree)->Unit(benchmark::kMillisecond);

// Returns the mean of 20 decodes: 0.1 s for the loop gives 0.005 s. The 2400 checked here must
// follow the item count in LargeReply.
double SecondsPerDecode(bool fast) {
    const std::string& text = LargeReply();
    constexpr int rounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        auto page = fast ? Platform::Contracts::FastFromJsonText<BenchItemsDto>(text)
                         : Platform::Contracts::FromJsonText<BenchItemsDto>(text);
        if (!page || page->Items.size() != 2400) std::abort();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    // Global setup comes before the first libcurl handle is made, and the matching cleanup is the
    // last step of main.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string page = Reply(20);
    {
        ManagementPeer peer(std::chrono::seconds(600));
        // The scripted path is the operation's template with flickvane as the app, without the
        // query.
        peer.Script("GET", "/api/apps/flickvane/items",
                    ManagementPeer::Reply{.headers = {{"Content-Type", "application/json"}}, .body = page});
        BenchClient client(std::make_shared<Platform::ApiHttpClient>());
        client.BaseUrl = peer.Root();
        (void)Platform::SyncWait(client.Bench_GetItemsAsync("flickvane", 20.0));  // warm the connection
        // %24 is the percent-encoded dollar sign, so this is the $top parameter of the typed call.
        const std::string url = peer.Root() + "/api/apps/flickvane/items?%24top=20";
        Bench::SideBySide figures;
        const int raw = figures.Add("raw libcurl easy loop");
        const int rawDecode = figures.Add("raw loop + the same decode");
        const int transfer = figures.Add("shared HttpClient alone");
        const int ours = figures.Add("Bench_GetItemsAsync");
        // The four paths run in turn within a round, and the indexes returned by Add tie each run
        // to its row.
        for (int round = 0; round < Rounds; ++round) {
            figures.Run(raw, Requests, [&] { RawCurlSeconds(url, page.size(), false); });
            figures.Run(rawDecode, Requests, [&] { RawCurlSeconds(url, page.size(), true); });
            figures.Run(transfer, Requests, [&] { HttpClientSeconds(url, page.size()); });
            figures.Run(ours, Requests, [&] { ClientSeconds(client, 20); });
        }
        std::printf("sequential typed GETs of a 20-item reply (%.1f kB), %d interleaved rounds of %d\n",
                    page.size() / 1e3, Rounds, Requests);
        figures.PrintPaths();
        // Like is set against like: the typed client decodes, so its anchor is the decoding loop,
        // while the transfer layer is held against the loop that does not decode.
        figures.PrintRatio(ours, rawDecode, 1.20);
        figures.PrintRatio(transfer, raw, 1.10);
    }
    // The start values are far above any real decode time, so the first round replaces them. Each
    // then keeps the lowest of 11 means.
    double fast = 1e9, tree = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        fast = std::min(fast, SecondsPerDecode(true));
        tree = std::min(tree, SecondsPerDecode(false));
    }
    // Tree time is divided by fast time, so above 1 the client reader is quicker: 10 ms against 2
    // ms prints 5.0x.
    std::printf("decode of a %.2f MB reply: client reader %.2f ms, token tree %.2f ms, %.1fx (goal: at least 5x)\n",
                LargeReply().size() / 1e6, fast * 1e3, tree * 1e3, tree / fast);
    // Benchmark flags reach only the registered decode benchmarks; the request rounds and the
    // decode comparison above have already run by now, whatever the filter.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
