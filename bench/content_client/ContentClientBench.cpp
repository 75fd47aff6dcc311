// The content client's cost per sequential request against one loopback server and the same bytes: a plain
// libcurl easy-handle loop over one reused connection, the same loop plus the same page decode, the shared
// HttpClient alone (whole body, and at the headers with the body drained from its stream), and
// QueryMovieContentAsync. Prints microseconds and context switches per request of each (fastest and median of
// interleaved rounds) and the ratios to the raw anchors; then the decode throughput of a 1,000-item
// MovieContentResultDto page.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/SideBySide.h"
#include "cms/content/FlickvaneZavuzodClient.h"
#include "platform/json/FastRead.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/LoopbackServer.h"

namespace {

using namespace FlickvaneZavuzod;
using Json = nlohmann::ordered_json;

// The variants take turns in short rounds, so that a change of machine load hits all of them alike; each
// figure is the fastest of its rounds (load only ever slows a round down).
constexpr int Rounds = 20;
constexpr int PerRound = 100;
constexpr int Requests = Rounds * PerRound;

std::string Page(int items) {
    Json list = Json::array();
    for (int i = 0; i < items; ++i) {
        const std::string id = "6f1c2a9e-5b7d-4c3e-9a8b-" + std::to_string(100000000000 + i);
        Json data{{"title", {{"iv", "Movie number " + std::to_string(i)}}},
                  {"releaseYear", {{"iv", 1930 + i % 40}}},
                  {"genres", {{"iv", {"Noir", "Crime"}}}},
                  {"synopsis", {{"iv", std::string(300, 's')}}},
                  {"directors", {{"iv", {"d-" + std::to_string(i % 17)}}}},
                  {"cast", {{"iv", {"p-1", "p-2", "p-" + std::to_string(i % 91)}}}},
                  {"keywords", {{"iv", {"western", "classic"}}}},
                  {"movieUrl", {{"iv", "https://stream.example/" + id + "/playlist.m3u8"}}},
                  {"trivia", {{"iv", Json::array({{{"element", "Shot in twelve days."}}})}}},
                  {"userRating", {{"iv", 7.5}}},
                  {"thumbUrl", {{"iv", "https://cdn.example/" + id + ".jpg"}}}};
        list.push_back({{"id", id},
                        {"created", "2023-03-14T09:26:53Z"},
                        {"createdBy", "subject:64f1a2b3c4d5e6f708192a3b"},
                        {"lastModified", "2023-04-01T17:02:11.25+02:00"},
                        {"lastModifiedBy", "client:flickvane:importer"},
                        {"status", "Published"},
                        {"schemaId", "1e390f64-8d8a-5844-807e-ec4fea8b32c0"},
                        {"schemaName", "movie"},
                        {"schemaDisplayName", "Movie"},
                        {"statusColor", "#4bb958"},
                        {"data", data}});
    }
    return Json{{"total", items}, {"items", list}}.dump();
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// `decode`: each body is also read into the page, as the client does.
double RawCurlSeconds(const std::string& url, std::size_t expectedBytes, bool decode, int count) {
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != expectedBytes) std::abort();
        if (decode) {
            auto page = Platform::Contracts::FastFromJsonText<MovieContentResultDto>(body);
            if (!page || page->Items.size() != 50) std::abort();
            benchmark::DoNotOptimize(page);
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return elapsed.count();
}

// The shared HTTP client alone, same request, body left unread: what the transfer layer costs.
double HttpClientSeconds(const std::string& url, std::size_t expectedBytes, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        Platform::HttpRequest request;
        request.url = url;
        request.headers = {{"Accept", "application/json"}};
        const auto response = Platform::SyncWait(Platform::HttpClient::Shared().SendAsync(std::move(request)));
        if (response.body.size() != expectedBytes) std::abort();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// The same through the send that completes at the headers, the body then drained from its stream, as the
// content client reads it.
Platform::Task<std::size_t> StreamedOnce(std::string url) {
    Platform::HttpRequest request;
    request.url = std::move(url);
    request.headers = {{"Accept", "application/json"}};
    Platform::Task<Platform::HttpStreamedResponse> sending =
        Platform::HttpClient::Shared().SendHeadersAsync(std::move(request));
    Platform::HttpStreamedResponse response = co_await sending;
    Platform::Task<std::string> reading = response.body->ReadToEndAsync();
    const std::string body = co_await reading;
    co_return body.size();
}

double StreamedSeconds(const std::string& url, std::size_t expectedBytes, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        if (Platform::SyncWait(StreamedOnce(url)) != expectedBytes) std::abort();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

double ClientSeconds(FlickvaneZavuzodClient& client, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const auto page = Platform::SyncWait(client.QueryMovieContentAsync({}, 50.0, {}, {}, {}, {}, {}));
        if (page.Items.size() != 50) std::abort();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

void DecodeThousandItemPage(benchmark::State& state) {
    const std::string text = Page(1000);
    for (auto _ : state) {
        auto page = Platform::Contracts::FastFromJsonText<MovieContentResultDto>(text);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DecodeThousandItemPage)->Unit(benchmark::kMillisecond);

// The same page through the token-tree reader, which the client's replies no longer take.
void DecodeThousandItemPageByTokenTree(benchmark::State& state) {
    const std::string text = Page(1000);
    for (auto _ : state) {
        auto page = Platform::Contracts::FromJsonText<MovieContentResultDto>(text);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DecodeThousandItemPageByTokenTree)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string page = Page(50);
    {
        LoopbackServer server(std::chrono::seconds(600));
        server.Route("GET", "/api/content/flickvane/movie/",
                     LoopbackServer::Reply{.body = page, .contentType = "application/json"});
        FlickvaneZavuzodClient client(std::make_shared<Platform::ApiHttpClient>());
        client.SetBaseUrl(server.Url("/"));
        (void)Platform::SyncWait(client.QueryMovieContentAsync({}, 50.0, {}, {}, {}, {}, {}));  // warm connection
        const std::string url = server.Url("/api/content/flickvane/movie/?%24top=50");
        Bench::SideBySide figures;
        const int raw = figures.Add("raw libcurl easy loop");
        const int rawDecode = figures.Add("raw loop + the same decode");
        const int transfer = figures.Add("shared HttpClient alone");
        const int streamed = figures.Add("HttpClient at the headers + stream");
        const int ours = figures.Add("QueryMovieContentAsync");
        for (int round = 0; round < Rounds; ++round) {
            figures.Run(raw, PerRound, [&] { RawCurlSeconds(url, page.size(), false, PerRound); });
            figures.Run(rawDecode, PerRound, [&] { RawCurlSeconds(url, page.size(), true, PerRound); });
            figures.Run(transfer, PerRound, [&] { HttpClientSeconds(url, page.size(), PerRound); });
            figures.Run(streamed, PerRound, [&] { StreamedSeconds(url, page.size(), PerRound); });
            figures.Run(ours, PerRound, [&] { ClientSeconds(client, PerRound); });
        }
        std::printf("%d sequential requests for one 50-item page (%.1f kB) in %d interleaved rounds\n", Requests,
                    page.size() / 1e3, Rounds);
        figures.PrintPaths();
        figures.PrintRatio(ours, rawDecode, 1.20);
        figures.PrintRatio(transfer, raw, 1.10);
        figures.PrintRatio(streamed, raw, 1.10);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
