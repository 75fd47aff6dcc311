/*
 * Runs an httplib server on a loopback port and answers each request from tables that tests may
 * change while it runs. A request is recorded first, then matched to an exact route, a prefix
 * route or a folder, and the reply found is sent at once, late, byte by byte or not until the
 * stop. One mutex guards the tables, the request log and the stop flag, and one condition variable
 * wakes both tests that wait for requests and handlers that wait out a delay. A listener thread
 * accepts connections while a watchdog thread ends the server after its lifetime; stopping raises
 * the flag before it joins the listener.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

// The four-iterator form also compares lengths, so "Host" and "Hos" differ instead of reading past
// an end. The bytes are taken as unsigned char because std::tolower is undefined for negative
// values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Added by cpp-httplib to every request; they never crossed the wire.
bool IsPseudoHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// Only the last extension counts and its case matters: "clip.en.vtt" gives "text/vtt", while
// "A.PNG" or a name without an extension falls back to the octet-stream type.
std::string ContentTypeFor(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types = {
        {".json", "application/json"}, {".txt", "text/plain"}, {".vtt", "text/vtt"},    {".srt", "text/plain"},
        {".png", "image/png"},         {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".html", "text/html"},
    };
    const auto found = types.find(file.extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

// Null means a missing path, a directory or a file that won't open. An empty file gives an empty
// string instead, so it is answered with 200 and not 404. The error_code overload keeps a failed
// lookup from throwing inside a handler.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// cpp-httplib's stop() waits until every kept-alive connection has idled out (5 s) unless its client closes
// it, and the clients under test keep their connections pooled. Shutting down the sockets this server
// accepted ends that wait at once. They are the ones whose near end is our address and which have a peer.
void ShutDownAcceptedConnections(int port) {
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc/self/fd", error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        int fd = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
        sockaddr_storage near{};
        socklen_t length = sizeof near;
        // Descriptors that are not sockets fail here, as do sockets of another family, so open
        // files and pipes are passed over.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&near), &length) != 0 || near.ss_family != AF_INET) continue;
        const auto& address = reinterpret_cast<const sockaddr_in&>(near);
        // A client in this same process has the server's port as its far end, not its near end, so
        // its own descriptor is left alone.
        if (ntohs(address.sin_port) != port || address.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
        sockaddr_storage far{};
        length = sizeof far;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&far), &length) != 0) continue;  // the listener
        ::shutdown(fd, SHUT_RDWR);
    }
}

}  // namespace

// Scans in stored order, so the first of several equal names wins. A header sent with an empty
// value comes back as an empty string, distinct from null.
std::optional<std::string> LoopbackServer::RecordedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

// The mutex guards the stop flag, the routes, the folders and the recorded requests. The port
// needs no lock because it is set before either thread starts. Handlers hold references to this
// object, so it must outlive the listener thread.
struct LoopbackServer::State {
    httplib::Server server;
    int port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;  // a request arrived, or the server is stopping
    bool stopping = false;
    std::map<std::pair<std::string, std::string>, Reply> routes;        // by method and path
    std::map<std::pair<std::string, std::string>, Reply> prefixRoutes;  // by method and path prefix
    std::vector<std::pair<std::string, std::filesystem::path>> folders;
    std::vector<RecordedRequest> requests;

    std::once_flag stopOnce;
    std::atomic<bool> listenerEnded{false};
    std::thread listener;
    std::thread watchdog;

    static RecordedRequest Record(const httplib::Request& request) {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.target = request.target;
        // Cuts at the first '?', so "/a?x=1?y" leaves "x=1?y" as the query.
        if (const auto mark = request.target.find('?'); mark != std::string::npos) {
            recorded.query = request.target.substr(mark + 1);
        }
        for (const auto& [name, value] : request.headers) {
            if (!IsPseudoHeader(name)) recorded.headers.emplace_back(name, value);
        }
        recorded.body = request.body;
        recorded.clientPort = request.remote_port;
        recorded.received = std::chrono::steady_clock::now();
        return recorded;
    }

    // The longest prefix route for the request's method (HEAD falls back to GET), or null. Under the lock.
    const Reply* FindPrefixRoute(const RecordedRequest& request) const {
        const auto longest = [this, &request](const std::string& method) -> const Reply* {
            const Reply* best = nullptr;
            std::size_t bestLength = 0;
            for (const auto& [key, reply] : prefixRoutes) {
                if (key.first != method || !request.path.starts_with(key.second)) continue;
                // For "/a/b/c", the prefix "/a/b/" (5) beats "/a/" (3). The null check lets an
                // empty prefix, whose length 0 is not above the initial 0, still match.
                if (best == nullptr || key.second.size() > bestLength) {
                    best = &reply;
                    bestLength = key.second.size();
                }
            }
            return best;
        };
        const Reply* found = longest(request.method);
        // GET prefixes are tried only when no HEAD prefix fits, so a short HEAD prefix wins over a
        // longer GET one.
        if (found == nullptr && request.method == "HEAD") found = longest("GET");
        return found;
    }

    // The reply for a request, computed under the lock except for file reads.
    Reply Find(const RecordedRequest& request) {
        std::optional<std::filesystem::path> file;
        {
            std::lock_guard lock(mutex);
            auto route = routes.find({request.method, request.path});
            // This comes before the prefix lookup, so an exact GET route answers HEAD even where a
            // HEAD prefix route would fit.
            if (route == routes.end() && request.method == "HEAD") route = routes.find({"GET", request.path});
            if (route != routes.end()) return route->second;
            if (const Reply* prefixed = FindPrefixRoute(request)) return *prefixed;
            if (request.method == "GET" || request.method == "HEAD") {
                for (const auto& [prefix, directory] : folders) {
                    if (!request.path.starts_with(prefix)) continue;
                    const std::filesystem::path relative(request.path.substr(prefix.size()));
                    const bool escapes =
                        std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
                    // With prefix "/media", the path "/media/a.vtt" leaves "/a.vtt". Joining that
                    // absolute path would discard the directory, so relative_path() first drops
                    // the leading slash.
                    if (!escapes) file = directory / relative.relative_path();
                    // The first folder added whose prefix fits decides alone; a file missing there
                    // gives 404 even if a later folder has it.
                    break;
                }
            }
        }
        // Read after the lock is released, so a slow disk doesn't hold up other requests or
        // waiting tests.
        if (file) {
            if (auto content = ReadFile(*file))
                return Reply{.body = std::move(*content), .contentType = ContentTypeFor(*file)};
        }
        return Reply{.status = 404, .contentType = ""};
    }

    // Waits out a delay, or until the server stops; false when it stopped.
    bool Wait(std::optional<std::chrono::milliseconds> delay) {
        // Every arriving request also notifies this variable, so both waits test the stop flag and
        // sleep on after such a wake-up. If the flag is already set they return at once.
        std::unique_lock lock(mutex);
        if (!delay) {
            changed.wait(lock, [this] { return stopping; });
            return false;
        }
        // wait_for returns the predicate's last value: true when stopping, false when the delay
        // ran out, hence the negation.
        return !changed.wait_for(lock, *delay, [this] { return stopping; });
    }

    void Handle(const httplib::Request& request, httplib::Response& response) {
        const RecordedRequest recorded = Record(request);
        {
            std::lock_guard lock(mutex);
            // Recorded before any reply is chosen or delayed, so a test can see a request whose
            // answer is still held back.
            requests.push_back(recorded);
        }
        changed.notify_all();
        Reply reply = Find(recorded);
        // Called without the lock, so the function may use the server's own methods, such as
        // adding a route. Its result replaces the whole reply, including status and delay; a
        // further dynamic member in that result is not called.
        if (reply.dynamic) reply = reply.dynamic(recorded);
        // A silent reply waits without a limit, and that wait can end only by stopping, so it
        // always leads to the 503.
        if ((reply.silent && !Wait(std::nullopt)) || (reply.delay.count() > 0 && !Wait(reply.delay))) {
            response.status = 503;  // stopping: whoever still listens learns that no answer is coming
            return;
        }
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) response.set_header(name, value);
        if (reply.trickle.count() > 0) {
            // The provider runs after this method has returned, so it shares ownership of the body
            // instead of referring to a local.
            auto body = std::make_shared<std::string>(std::move(reply.body));
            response.set_chunked_content_provider(
                reply.contentType, [this, body, pause = reply.trickle](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    // The pause precedes each byte, the first included: 3 bytes at 20 ms take
                    // about 60 ms. Returning false on a stop breaks off the transfer, so the
                    // client sees an incomplete body.
                    if (!Wait(pause)) return false;
                    return sink.write(body->data() + offset, 1);
                });
        } else if (reply.contentType.empty()) {
            // Setting the body directly avoids set_content, which would add a Content-Type header.
            response.body = std::move(reply.body);
        } else {
            response.set_content(reply.body, reply.contentType.c_str());
        }
    }
};

LoopbackServer::LoopbackServer(std::chrono::seconds maxLifetime) : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.server.set_keep_alive_max_count(100);  // like common servers, so that connection reuse shows
    state.server.set_tcp_nodelay(true);          // headers and body go out as separate writes
    const httplib::Server::Handler handler = [&state](const httplib::Request& request, httplib::Response& response) {
        state.Handle(request, response);
    };
    // The patterns match every path, so routing is left to the tables and even requests that end
    // in 404 are recorded. httplib passes HEAD to the GET handlers.
    state.server.Get(".*", handler);
    state.server.Post(".*", handler);
    state.server.Put(".*", handler);
    state.server.Patch(".*", handler);
    state.server.Delete(".*", handler);
    state.server.Options(".*", handler);

    state.port = state.server.bind_to_any_port("127.0.0.1");
    if (state.port <= 0) throw std::runtime_error("The loopback server could not bind a port.");
    state.listener = std::thread([&state] {
        state.server.listen_after_bind();
        state.listenerEnded = true;
    });
    // stop() before the accept loop runs would be lost, so wait for it to start.
    while (!state.server.is_running() && !state.listenerEnded) std::this_thread::yield();
    if (!state.server.is_running()) {
        // A std::thread destroyed while still joinable ends the process, so it is joined before
        // the exception unwinds the state.
        state.listener.join();
        throw std::runtime_error("The loopback server could not listen.");
    }
    state.watchdog = std::thread([this, maxLifetime] {
        std::unique_lock lock(state_->mutex);
        if (state_->changed.wait_for(lock, maxLifetime, [this] { return state_->stopping; })) return;
        // Stop() takes this same mutex, so holding it here would deadlock.
        lock.unlock();
        Stop();
    });
}

LoopbackServer::~LoopbackServer() {
    Stop();
    // Joined here and not in Stop(), because the watchdog may be the thread running Stop() and
    // can't join itself.
    state_->watchdog.join();
}

void LoopbackServer::Stop() {
    State& state = *state_;
    // A second caller blocks until the first has finished, so the destructor can't free the state
    // while the watchdog is still stopping the server.
    std::call_once(state.stopOnce, [&state] {
        {
            // The flag is set under the lock so that a handler between its test and its sleep
            // can't miss the notification. Waiting handlers must wake before the join below, which
            // lasts until they have returned.
            std::lock_guard lock(state.mutex);
            state.stopping = true;
        }
        state.changed.notify_all();
        state.server.stop();
        ShutDownAcceptedConnections(state.port);
        state.listener.join();
    });
}

int LoopbackServer::Port() const noexcept { return state_->port; }

std::string LoopbackServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

// Takes effect for the next lookup; a request already being answered works on its own copy of the
// reply.
void LoopbackServer::Route(std::string method, std::string path, Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->routes.insert_or_assign({std::move(method), std::move(path)}, std::move(reply));
}

void LoopbackServer::RoutePrefix(std::string method, std::string pathPrefix, Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->prefixRoutes.insert_or_assign({std::move(method), std::move(pathPrefix)}, std::move(reply));
}

void LoopbackServer::Serve(std::string path, std::string body) {
    Route("GET", std::move(path), Reply{.body = std::move(body)});
}

void LoopbackServer::ServeFolder(std::string urlPrefix, std::string directory) {
    std::lock_guard lock(state_->mutex);
    state_->folders.emplace_back(std::move(urlPrefix), std::move(directory));
}

std::vector<LoopbackServer::RecordedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

// Counts all methods together and compares decoded paths without the query, so "/a?x=1" counts for
// "/a".
int LoopbackServer::RequestCount(std::string_view path) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(std::count_if(state_->requests.begin(), state_->requests.end(),
                                          [&](const RecordedRequest& r) { return r.path == path; }));
}

// Counts from the server's start, not from this call, so requests that came earlier satisfy it at
// once.
bool LoopbackServer::WaitForRequests(std::string_view path, int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] {
        return std::count_if(state_->requests.begin(), state_->requests.end(),
                             [&](const RecordedRequest& r) { return r.path == path; }) >= count;
    });
}

int LoopbackServer::UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
    // The zeroed port asks the system to pick a free one, which getsockname then writes back into
    // the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!bound) throw std::runtime_error("No loopback port could be bound.");
    return ntohs(address.sin_port);
}
