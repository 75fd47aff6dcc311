// The general HTTP client's cost per request against raw libcurl doing the same work on the same loopback
// server and bytes (a 57 kB page by default; a small one shows the fixed cost per request):
// - sequential: a raw easy-handle loop over one reused connection, HttpClient::SendAsync (buffered) and
//   HttpClient::SendHeadersAsync with the body read from its stream;
// - 8 requests in flight: a raw curl multi loop against 8 lanes of sequential SendAsync calls, run (as a tool's
//   code is) in the context of the thread waiting in SyncWait.
// Each path is printed with its fastest and median round, in microseconds and context switches per request, and
// its ratio to its raw anchor. Then a long body (2 GB by default) read through the stream, with the process's
// peak resident size.
//
// With --cheap-server, the requests go to a server that costs next to nothing instead of the test server.
//
//   http_client [--requests N] [--page-bytes N] [--stream-mb MB] [--cheap-server]
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/SideBySide.h"
#include "platform/net/HttpClient.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MisbehavingPeer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kInFlight = 8;
constexpr int kRounds = 15;

std::string Page(std::size_t bytes) {
    std::string page = "{\"items\":[";
    for (int i = 0; page.size() < bytes; ++i) {
        page += "{\"id\":\"item-" + std::to_string(i) + "\",\"title\":\"Movie number " + std::to_string(i) +
                "\",\"synopsis\":\"" + std::string(120, 's') + "\"},";
    }
    page.back() = ']';
    return page + "}";
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "benchmark failed: %s\n", what);
    std::exit(1);
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A raw easy handle set up like the client's transfers: no implicit Accept, the body gathered in a string.
struct RawEasy {
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Accept:");
    std::string body;

    explicit RawEasy(const std::string& url) {
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    }
    ~RawEasy() {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

void RawEasyLoop(const std::string& url, std::size_t bytes, int requests) {
    RawEasy raw(url);
    for (int i = 0; i < requests; ++i) {
        raw.body.clear();
        if (curl_easy_perform(raw.easy) != CURLE_OK || raw.body.size() != bytes) Fail("raw easy request");
    }
}

void RawMultiLoop(const std::string& url, std::size_t bytes, int requests) {
    CURLM* multi = curl_multi_init();
    std::vector<std::unique_ptr<RawEasy>> handles;
    int started = 0, finished = 0;
    for (int i = 0; i < kInFlight; ++i) {
        handles.push_back(std::make_unique<RawEasy>(url));
        curl_easy_setopt(handles.back()->easy, CURLOPT_PRIVATE, handles.back().get());
        curl_multi_add_handle(multi, handles.back()->easy);
        ++started;
    }
    while (finished < requests) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            RawEasy* raw = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
            if (message->data.result != CURLE_OK || raw->body.size() != bytes) Fail("raw multi request");
            ++finished;
            curl_multi_remove_handle(multi, easy);
            if (started < requests) {
                raw->body.clear();
                curl_multi_add_handle(multi, easy);
                ++started;
            }
        }
        if (finished < requests) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    handles.clear();
    curl_multi_cleanup(multi);
}

Platform::HttpRequest Get(const std::string& url) {
    Platform::HttpRequest request;
    request.url = url;
    return request;
}

void Buffered(const std::string& url, std::size_t bytes, int requests) {
    for (int i = 0; i < requests; ++i) {
        const auto response = Platform::SyncWait(Platform::HttpClient::Shared().SendAsync(Get(url)));
        if (response.status != 200 || response.body.size() != bytes) Fail("buffered request");
    }
}

void AtHeaders(const std::string& url, std::size_t bytes, int requests) {
    for (int i = 0; i < requests; ++i) {
        auto response = Platform::SyncWait(Platform::HttpClient::Shared().SendHeadersAsync(Get(url)));
        if (response.status != 200 || response.body->ReadToEnd().size() != bytes) Fail("streamed request");
    }
}

Platform::Task<> Lane(std::string url, std::size_t bytes, int requests) {
    for (int i = 0; i < requests; ++i) {
        const auto response = co_await Platform::HttpClient::Shared().SendAsync(Get(url));
        if (response.body.size() != bytes) Fail("request in flight");
    }
}

Platform::Task<> Lanes(std::string url, std::size_t bytes, int requests) {
    // Once this first answer is in, the rest runs in the waiting thread's context, as a tool's code would.
    (void)co_await Platform::HttpClient::Shared().SendAsync(Get(url));
    std::vector<Platform::Task<>> lanes;
    for (int i = 0; i < kInFlight; ++i) lanes.push_back(Lane(url, bytes, requests / kInFlight));
    for (auto& lane : lanes) co_await lane;
}

void InFlight(const std::string& url, std::size_t bytes, int requests) {
    Platform::SyncWait(Lanes(url, bytes, requests));
}

// Answers every request on every connection with the same reply at once, one thread a connection: a server that
// costs next to nothing, so that the client's own cost per request shows. Stops when destroyed.
class CheapPeer {
public:
    explicit CheapPeer(const std::string& body)
        : reply_("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\n\r\n" + body) {
        listener_ = ListenOnLoopback(64, port_);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~CheapPeer() {
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        {
            std::lock_guard lock(mutex_);
            for (const int connection : connections_) ::shutdown(connection, SHUT_RDWR);
        }
        for (auto& thread : threads_) thread.join();
        for (const int connection : connections_) ::close(connection);
        ::close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page"; }

private:
    void Accept() {
        for (int connection; (connection = ::accept(listener_, nullptr, nullptr)) >= 0;) {
            std::lock_guard lock(mutex_);
            connections_.push_back(connection);
            threads_.emplace_back([this, connection] { Answer(connection); });
        }
    }
    void Answer(int connection) {
        std::string pending;
        char in[4096];
        for (;;) {
            const ssize_t got = ::read(connection, in, sizeof in);
            if (got <= 0) return;
            pending.append(in, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pending.find("\r\n\r\n")) != std::string::npos;) {  // requests carry no body
                pending.erase(0, end + 4);
                if (::send(connection, reply_.data(), reply_.size(), MSG_NOSIGNAL) !=
                    static_cast<ssize_t>(reply_.size()))
                    return;
            }
        }
    }

    const std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> connections_;
    std::vector<std::thread> threads_;
};

// Answers one GET with `length` bytes of body, written as fast as the reader takes them.
class LongBodyPeer {
public:
    explicit LongBodyPeer(unsigned long long length) : length_(length) {
        listener_ = ListenOnLoopback(1, port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LongBodyPeer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/long"; }

private:
    void Serve() {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
        std::string request;
        char in[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::read(connection, in, sizeof in);
            if (got <= 0) break;
            request.append(in, static_cast<std::size_t>(got));
        }
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length_) +
                                 "\r\nContent-Type: application/octet-stream\r\n\r\n";
        (void)::write(connection, head.data(), head.size());
        std::vector<char> block(1 << 20, 'x');
        for (unsigned long long left = length_; left > 0;) {
            const std::size_t size = static_cast<std::size_t>(std::min<unsigned long long>(left, block.size()));
            const ssize_t sent = ::send(connection, block.data(), size, MSG_NOSIGNAL);
            if (sent <= 0) break;
            left -= static_cast<unsigned long long>(sent);
        }
        ::close(connection);
    }

    unsigned long long length_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void StreamLongBody(unsigned long long megabytes) {
    const unsigned long long length = megabytes << 20;
    LongBodyPeer peer(length);
    const auto start = Clock::now();
    auto response = Platform::SyncWait(Platform::HttpClient::Shared().SendHeadersAsync(Get(peer.Url())));
    std::vector<char> buffer(64 * 1024);
    unsigned long long read = 0;
    for (std::size_t got; (got = response.body->Read(buffer.data(), buffer.size())) > 0;) read += got;
    const double seconds = Since(start);
    if (read != length) Fail("long body");
    std::printf("streamed %llu MB in %.2f s (%.0f MB/s); peak resident %.1f MB; pipe peak %.0f kB\n", megabytes,
                seconds, megabytes / seconds, PeakResidentKb() / 1024.0, response.body->PeakBufferedBytes() / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    int requests = 6000;
    unsigned long long streamMegabytes = 2048;
    std::size_t pageBytes = 57'000;
    bool cheapServer = false;
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--cheap-server") == 0) {
            cheapServer = true;
        } else if (valued && std::strcmp(argv[i], "--requests") == 0) {
            requests = std::atoi(argv[++i]);
        } else if (valued && std::strcmp(argv[i], "--page-bytes") == 0) {
            pageBytes = std::strtoull(argv[++i], nullptr, 10);
        } else if (valued && std::strcmp(argv[i], "--stream-mb") == 0) {
            streamMegabytes = std::strtoull(argv[++i], nullptr, 10);
        }
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string page = Page(pageBytes);
    {
        LoopbackServer server(std::chrono::seconds(600));
        server.Route("GET", "/page", LoopbackServer::Reply{.body = page, .contentType = "application/json"});
        std::optional<CheapPeer> cheap;
        if (cheapServer) cheap.emplace(page);
        const std::string url = cheap ? cheap->Url() : server.Url("/page");
        // Warm every path: connections, threads, allocator.
        RawEasyLoop(url, page.size(), 100);
        Buffered(url, page.size(), 100);
        AtHeaders(url, page.size(), 100);
        InFlight(url, page.size(), 8 * kInFlight);

        // Interleaved rounds: other work on the machine only ever adds time, so the fastest round is the closest
        // to each path's own cost, and interleaving exposes all paths alike.
        const int perRound = std::max(kInFlight, requests / kRounds / kInFlight * kInFlight);
        Bench::SideBySide figures;
        const int raw = figures.Add("raw libcurl easy loop");
        const int buffered = figures.Add("HttpClient::SendAsync (buffered)");
        const int atHeaders = figures.Add("HttpClient::SendHeadersAsync + stream");
        const int rawMulti = figures.Add("raw libcurl multi loop, 8 in flight");
        const int inFlight = figures.Add("HttpClient::SendAsync, 8 in flight");
        for (int round = 0; round < kRounds; ++round) {
            figures.Run(raw, perRound, [&] { RawEasyLoop(url, page.size(), perRound); });
            figures.Run(buffered, perRound, [&] { Buffered(url, page.size(), perRound); });
            figures.Run(atHeaders, perRound, [&] { AtHeaders(url, page.size(), perRound); });
            figures.Run(rawMulti, perRound, [&] { RawMultiLoop(url, page.size(), perRound); });
            figures.Run(inFlight, perRound, [&] { InFlight(url, page.size(), perRound); });
        }
        std::printf("%d rounds of %d requests for one %.1f kB page, loopback, %s\n", kRounds, perRound,
                    page.size() / 1e3, cheap ? "a server that costs next to nothing" : "the test server");
        figures.PrintPaths();
        figures.PrintRatio(buffered, raw, 1.10);
        figures.PrintRatio(atHeaders, raw, 1.15);
        figures.PrintRatio(inFlight, rawMulti, 1.10);
    }
    if (streamMegabytes > 0) StreamLongBody(streamMegabytes);
    curl_global_cleanup();
    return 0;
}
