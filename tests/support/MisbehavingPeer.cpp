/*
 * Plays a faulty HTTP server on the loopback address: each connection gets its own thread, which
 * reads one request, records it under its path and runs the script routed there, then closes.
 * Scripts act only through Connection's Send and Pause, and both return false once the peer is
 * stopping, which is how endless or silent scripts come to an end. Stop only raises the flag and
 * shuts the sockets down; the destructor does the joining. A separate listener keeps its accept
 * queue full so that new connection attempts stay pending.
 */
#include "tests/support/MisbehavingPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// Measured from the start of the connection's thread, not from the last byte, so a client that
// sends slowly does not extend it.
constexpr auto kRequestReadLimit = std::chrono::seconds(10);

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The head and the Content-Length bytes after it, once they are all there.
bool IsComplete(const std::string& data) {
    // Works on everything received so far and is called again after each read. Without a
    // Content-Length the request counts as complete at the blank line.
    const auto headEnd = data.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    const std::string head = Lower(std::string_view(data).substr(0, headEnd));
    std::size_t length = 0;
    // The leading line break ties the match to the start of a header, so "x-content-length:" is
    // not taken for it. The search text is 17 characters long, hence the offset to the value, and
    // strtoull skips the blank before the number.
    if (const auto at = head.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::strtoull(head.c_str() + at + 17, nullptr, 10);
    return data.size() >= headEnd + 4 + length;
}

// Takes the text between the first space and the next space or question mark: "GET /a?x=1
// HTTP/1.1" gives "/a". A request without a space gives an empty path.
std::string PathOf(const std::string& request) {
    const auto start = request.find(' ');
    if (start == std::string::npos) return {};
    const auto end = request.find_first_of(" ?", start + 1);
    return request.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// Each line in the headers argument must bring its own line end. "Connection: close" is added
// because a connection serves a single request.
std::string Head(int status, const char* reason, const std::string& headers) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + headers + "Connection: close\r\n\r\n";
}

}  // namespace

// Port zero in the address lets the system choose, and getsockname reports the choice. The caller
// owns the returned descriptor; on failure it is closed here and the port argument keeps its
// value.
int ListenOnLoopback(int backlog, int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) ::close(listener);
        throw std::runtime_error("Nothing could listen on the loopback address.");
    }
    port = ntohs(address.sin_port);
    return listener;
}

struct MisbehavingPeer::State {
    int listener = -1;
    int port = 0;
    mutable std::mutex mutex;
    // Signals only the stop, so a wait on it is a sleep that a stop can cut short.
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::string, Script> routes;
    // The complete received text, head and body, in order of arrival for each path.
    std::map<std::string, std::vector<std::string>> requests;
    std::vector<int> connections;  // open ones, shut down on stop so that no script waits on them
    std::vector<std::thread> threads;
    std::thread acceptor;
    std::thread watchdog;

    // Joins nothing, so the watchdog and the destructor can both call it. Later calls return at
    // once, since the flag is already set.
    void Stop() {
        std::vector<int> open;
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            stopping = true;
            open = connections;
        }
        stopped.notify_all();
        ::shutdown(listener, SHUT_RDWR);  // wakes the blocked accept
        for (const int connection : open) ::shutdown(connection, SHUT_RDWR);
    }

    bool Stopping() const {
        std::lock_guard lock(mutex);
        return stopping;
    }

    void Accept(MisbehavingPeer& peer) {
        for (;;) {
            // Blocks without a timeout. Stop shuts the listener down, which makes this call fail
            // and ends the loop.
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) return;
            // The stop check and the registration share one lock. A new connection is therefore
            // either in the list that Stop shuts down or closed right here.
            std::lock_guard lock(mutex);
            if (stopping) {
                ::close(connection);
                return;
            }
            connections.push_back(connection);
            threads.emplace_back([this, &peer, connection] { Serve(peer, connection); });
        }
    }

    void Serve(MisbehavingPeer& peer, int connection) {
        std::string data;
        char buffer[16 * 1024];
        const auto deadline = Clock::now() + kRequestReadLimit;
        while (!Stopping() && !IsComplete(data) && Clock::now() < deadline) {
            pollfd readable{connection, POLLIN, 0};
            // A timeout goes back to the loop condition, which checks the stop flag and the
            // deadline again.
            if (::poll(&readable, 1, 50) <= 0) continue;
            const auto received = ::recv(connection, buffer, sizeof buffer, 0);
            if (received <= 0) break;
            data.append(buffer, static_cast<std::size_t>(received));
        }
        // Stays empty when the request is incomplete or its path has no route, and both cases get
        // the 404 below.
        Script script;
        if (IsComplete(data)) {
            const std::string path = PathOf(data);
            std::lock_guard lock(mutex);
            requests[path].push_back(data);
            // The script is copied so that it runs without the lock. Send and Pause take the mutex
            // themselves, so running it while locked would deadlock.
            if (const auto found = routes.find(path); found != routes.end()) script = found->second;
        }
        Connection served(peer, connection, std::move(data));
        if (script) {
            script(served);
        } else {
            served.Send(Head(404, "Not Found", "Content-Length: 0\r\n"));
        }
        // Removal from the list and the close happen under one lock, so the list does not hold a
        // descriptor that is already closed.
        std::lock_guard lock(mutex);
        std::erase(connections, connection);
        ::close(connection);
    }
};

// Returns true only when all bytes were handed to the system. False means the client is gone or
// the peer is stopping, and a script should then return.
bool MisbehavingPeer::Connection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (peer_.state_->Stopping()) return false;
        pollfd writable{socket_, POLLOUT, 0};
        if (::poll(&writable, 1, 50) <= 0) continue;
        // Without MSG_NOSIGNAL a client that has hung up would raise SIGPIPE and end the test
        // process.
        const auto sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool MisbehavingPeer::Connection::Pause(std::chrono::milliseconds duration) {
    State& state = *peer_.state_;
    std::unique_lock lock(state.mutex);
    // The wait reports whether the peer is stopping, so the negation gives true when the full time
    // has passed.
    return !state.stopped.wait_for(lock, duration, [&] { return state.stopping; });
}

MisbehavingPeer::MisbehavingPeer(std::chrono::seconds maxLifetime) : state_(std::make_shared<State>()) {
    State& state = *state_;
    // The listener must exist before the acceptor thread starts, since that thread uses it at
    // once.
    state.listener = ListenOnLoopback(64, state.port);
    state.acceptor = std::thread([this] { state_->Accept(*this); });
    state.watchdog = std::thread([&state, maxLifetime] {
        std::unique_lock lock(state.mutex);
        // True means a stop came first and nothing is left to do. Otherwise the lock is released
        // before Stop, which takes the same mutex.
        if (state.stopped.wait_for(lock, maxLifetime, [&] { return state.stopping; })) return;
        lock.unlock();
        state.Stop();
    });
}

// Waits for every script to finish, so a script that ignores a false result from Send or Pause
// could hold the destructor up.
MisbehavingPeer::~MisbehavingPeer() {
    State& state = *state_;
    state.Stop();
    state.watchdog.join();
    state.acceptor.join();
    // No thread is added once the acceptor has ended.
    for (auto& thread : state.threads) thread.join();
    ::close(state.listener);
}

// Routes match on the path alone, whatever the method. A later route replaces the earlier one for
// requests that have not been looked up yet.
void MisbehavingPeer::Route(std::string path, Script script) {
    std::lock_guard lock(state_->mutex);
    state_->routes[std::move(path)] = std::move(script);
}

std::string MisbehavingPeer::Origin() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::string MisbehavingPeer::Url(std::string_view path) const { return Origin() + std::string(path); }

std::vector<std::string> MisbehavingPeer::Requests(std::string_view path) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->requests.find(std::string(path));
    return found == state_->requests.end() ? std::vector<std::string>{} : found->second;
}

MisbehavingPeer::Script MisbehavingPeer::Answer(std::string body) {
    return [body = std::move(body)](Connection& connection) {
        connection.Send(Head(200, "OK", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body);
    };
}

// Sends nothing, not even a status line, and keeps the connection open. The hour is only an upper
// bound, as a stop ends the pause early.
MisbehavingPeer::Script MisbehavingPeer::Silent() {
    return [](Connection& connection) { connection.Pause(std::chrono::hours(1)); };
}

// Each body byte travels as a chunk of its own after the gap: "ab" becomes "1", "a", then "1",
// "b", then the closing zero chunk. The whole body therefore takes at least its length times the
// gap.
MisbehavingPeer::Script MisbehavingPeer::Drip(std::string body, std::chrono::milliseconds gap) {
    return [body = std::move(body), gap](Connection& connection) {
        if (!connection.Send(Head(200, "OK", "Transfer-Encoding: chunked\r\n"))) return;
        for (const char byte : body) {
            if (!connection.Pause(gap) || !connection.Send(std::string("1\r\n") + byte + "\r\n")) return;
        }
        connection.Send("0\r\n\r\n");
    };
}

// With 100 announced and 10 sent, the client waits for 90 bytes that do not come while the
// connection stays open. The pause is skipped if the send already failed.
MisbehavingPeer::Script MisbehavingPeer::StallAfterHeaders(std::uint64_t announced, std::size_t sent) {
    return [announced, sent](Connection& connection) {
        if (connection.Send(Head(200, "OK", "Content-Length: " + std::to_string(announced) + "\r\n") +
                            std::string(sent, 'x')))
            connection.Pause(std::chrono::hours(1));
    };
}

// Returning right after the send lets Serve close the socket, so a client promised more than it
// received sees the connection end early.
MisbehavingPeer::Script MisbehavingPeer::CloseMidBody(std::uint64_t announced, std::size_t sent) {
    return [announced, sent](Connection& connection) {
        connection.Send(Head(200, "OK", "Content-Length: " + std::to_string(announced) + "\r\n") +
                        std::string(sent, 'x'));
    };
}

MisbehavingPeer::Script MisbehavingPeer::Endless() {
    return [](Connection& connection) {
        if (!connection.Send(Head(200, "OK", "Transfer-Encoding: chunked\r\n"))) return;
        // The size line is hexadecimal, so "10000" matches the 0x10000 (65536) bytes that follow.
        // The chunk is built once and sent until the client leaves or the peer stops.
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'e') + "\r\n";
        while (connection.Send(chunk)) {
        }
    };
}

MisbehavingPeer::Script MisbehavingPeer::Redirect(int status, std::string location) {
    return [status, location = std::move(location)](Connection& connection) {
        connection.Send(Head(status, "Redirect", "Location: " + location + "\r\nContent-Length: 0\r\n"));
    };
}

// The size covers the header's value only; the name, colon and blank add eight bytes to the line.
MisbehavingPeer::Script MisbehavingPeer::HugeHeaderLine(std::size_t bytes) {
    return [bytes](Connection& connection) {
        connection.Send(Head(200, "OK", "X-Huge: " + std::string(bytes, 'h') + "\r\nContent-Length: 0\r\n"));
    };
}

// The constructor returns only once an attempt has been seen to stay pending, so a test can count
// on a full queue from the start.
NeverConnectingListener::NeverConnectingListener() {
    listener_ = ListenOnLoopback(0, port_);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    // Connections the listener never accepts fill its queue; once one stays pending, so will the next.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Non-blocking, so that connect returns at once and the poll below can tell a finished
        // attempt from a pending one.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (filler < 0) break;
        // The sockets are kept open because they are what occupies the queue.
        fillers_.push_back(filler);
        if (::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) continue;
        pollfd writable{filler, POLLOUT, 0};
        if (::poll(&writable, 1, 200) == 0) return;  // still connecting: the queue is full
    }
    throw std::runtime_error("The never-connecting listener could not fill its queue.");
}

NeverConnectingListener::~NeverConnectingListener() {
    for (const int filler : fillers_) ::close(filler);
    ::close(listener_);
}

std::string NeverConnectingListener::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// On Linux ru_maxrss is in KiB. It is the highest value since the process started and never falls,
// so comparing two readings shows only growth beyond the earlier peak.
long PeakResidentKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
