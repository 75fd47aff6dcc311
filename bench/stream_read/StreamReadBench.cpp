// A long JSON body (200 MB by default) read whole by the general HTTP client: buffered (SendAsync), and at the
// headers with the body read to its end from the stream, awaited and blocking; then each way of reading a typed
// reply: the buffered body decoded from its text, and the streamed body decoded where it lies, as the CMS
// clients' stream mode does. Each read runs in a process of its own, so that each peak resident size is its
// own; the kinds take turns, round after round.
//
//   stream_read [--mb MB] [--rounds N]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/FastRead.h"
#include "platform/net/HttpClient.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/MisbehavingPeer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double seconds = 0;
    long peakKib = 0;
};

// The reply's shape: {"items":["...", ...]}.
struct PageDto {
    std::optional<std::vector<std::string>> items;
    static constexpr auto Fields() {
        return std::tuple{Platform::Contracts::Field{"items", &PageDto::items, Platform::Contracts::Presence::Always}};
    }
};

// {"items":[ then `count` strings of kItemBytes with their quotes and commas, then ]}: made as it is sent, so
// that the parent process (whose pages every child shares) holds none of it.
constexpr std::size_t kItemBytes = 1000;
constexpr std::size_t kItemsPerBlock = 1000;

std::size_t BodyLength(std::size_t count) { return 10 + count * kItemBytes - 1 + 2; }

bool SendBody(MisbehavingPeer::Connection& connection, std::size_t count) {
    const std::string item = "\"" + std::string(kItemBytes - 3, 'x') + "\",";
    std::string block;
    for (std::size_t i = 0; i < kItemsPerBlock; ++i) block += item;
    if (!connection.Send("{\"items\":[")) return false;
    for (std::size_t left = count; left > 0;) {
        const std::size_t now = std::min(left, kItemsPerBlock);
        left -= now;
        std::string_view part(block.data(), now * kItemBytes);
        if (left == 0) part.remove_suffix(1);  // the last item's comma
        if (!connection.Send(part)) return false;
    }
    return connection.Send("]}");
}

enum Kind { kBuffered, kStreamedAsync, kStreamedBlocking, kBufferedDecoded, kStreamedDecoded, kKinds };
constexpr const char* kKindNames[kKinds] = {"buffered (SendAsync)", "streamed, ReadToEndAsync", "streamed, ReadToEnd",
                                            "buffered, decoded", "streamed, decoded in place"};

std::size_t ItemCount(const std::optional<PageDto>& page) { return page && page->items ? page->items->size() : 0; }

// The body's length, or the number of items decoded.
std::size_t ReadOnce(Kind kind, const std::string& url) {
    Platform::HttpRequest request;
    request.url = url;
    Platform::HttpClient& client = Platform::HttpClient::Shared();  // its cap: bodies up to 256 MiB
    if (kind == kBuffered || kind == kBufferedDecoded) {
        const std::string body = Platform::SyncWait(client.SendAsync(std::move(request))).body;
        if (kind == kBuffered) return body.size();
        return ItemCount(Platform::Contracts::FastFromJsonText<PageDto>(body));
    }
    Platform::HttpStreamedResponse response = Platform::SyncWait(client.SendHeadersAsync(std::move(request)));
    if (kind == kStreamedBlocking) return response.body->ReadToEnd().size();
    std::string body = Platform::SyncWait(response.body->ReadToEndAsync());
    if (kind == kStreamedAsync) return body.size();
    return ItemCount(Platform::Contracts::FastFromJsonBody<PageDto>(body));
}

// In a child process: the parent's peer thread keeps serving, and the child's resident peak is the read's own.
Figures Measure(Kind kind, const std::string& url, std::size_t length, std::size_t items) {
    const std::size_t expected = kind == kBufferedDecoded || kind == kStreamedDecoded ? items : length;
    int channel[2];
    if (::pipe(channel) != 0) std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const auto start = Clock::now();
        const std::size_t got = ReadOnce(kind, url);
        Figures figures;
        figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        figures.peakKib = got == expected ? usage.ru_maxrss : -1;
        (void)!::write(channel[1], &figures, sizeof figures);
        ::_exit(0);
    }
    ::close(channel[1]);
    Figures figures;
    if (::read(channel[0], &figures, sizeof figures) != sizeof figures) figures.peakKib = -1;
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    if (figures.peakKib < 0) {
        std::fprintf(stderr, "%s: the body did not arrive whole\n", kKindNames[kind]);
        std::exit(1);
    }
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long megabytes = 200;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--mb") == 0) megabytes = std::strtoull(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
    }
    std::size_t length = static_cast<std::size_t>(megabytes) << 20;
    MisbehavingPeer peer(std::chrono::seconds(3600));
    const std::size_t items = length / kItemBytes;
    length = BodyLength(items);
    peer.Route("/long", [length, items](MisbehavingPeer::Connection& connection) {
        if (connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) +
                            "\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"))
            SendBody(connection, items);
    });
    const std::string url = peer.Url("/long");
    std::vector<double> speeds[kKinds];
    std::vector<double> peaks[kKinds];
    for (int round = 0; round < rounds; ++round) {
        for (int kind = 0; kind < kKinds; ++kind) {
            const Figures figures = Measure(static_cast<Kind>(kind), url, length, items);
            speeds[kind].push_back(static_cast<double>(megabytes) / figures.seconds);
            peaks[kind].push_back(static_cast<double>(figures.peakKib) / 1024);
        }
    }
    std::printf("%llu MB body, %d rounds (min / median MB/s; median peak resident MB)\n", megabytes, rounds);
    for (int kind = 0; kind < kKinds; ++kind) {
        std::printf("  %-26s %7.0f / %7.0f MB/s   %7.0f MB\n", kKindNames[kind],
                    *std::min_element(speeds[kind].begin(), speeds[kind].end()), Median(speeds[kind]),
                    Median(peaks[kind]));
    }
}
