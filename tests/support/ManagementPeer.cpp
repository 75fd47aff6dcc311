/*
 * Accepts loopback connections on one thread and gives each connection a worker that reads a
 * request, records it, looks up the scripted reply and writes it, until the connection ends.
 * Script, Requests and the wait methods meet the workers in one shared State, guarded by a mutex
 * and a single condition variable. Socket waits are cut into 50 ms polls so that each thread soon
 * notices a stop. Stopping runs once, whether the owner or the watchdog asks for it: it ends the
 * acceptor, then the workers, and only then closes the sockets.
 */
#include "tests/support/ManagementPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// The four-iterator form of std::equal also compares lengths, so a prefix does not match. The
// characters pass as unsigned char because tolower is undefined for negative values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The result is a view into the caller's text and is valid only as long as that text is.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A status outside the list gets the phrase "Status", which is what the 599 for an unscripted
// request shows unless a reply brings its own reason.
const char* StandardReason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 409:
            return "Conflict";
        case 413:
            return "Payload Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        default:
            return "Status";
    }
}

}  // namespace

// A header sent several times gives one entry per line; values are not joined or split at commas.
std::vector<std::string> ManagementPeer::Request::HeaderValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCase(key, name)) values.push_back(value);
    return values;
}

// Returns the first match only. A header that is present but empty gives an empty string, which
// differs from nullopt.
std::optional<std::string> ManagementPeer::Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCase(key, name)) return value;
    return std::nullopt;
}

// The acceptor, the workers and the watchdog all use this object through plain references, so it
// must outlive them. The destructor of the peer ensures that by stopping and joining before the
// pointer is released.
struct ManagementPeer::State {
    int listener = -1;
    int port = 0;
    std::chrono::seconds maxLifetime{120};

    // Guards the flags, scripts, requests, connections, workers and the abort count. It is not
    // recursive, so code that holds it must not call Stopping(), SendAll() or Fill().
    mutable std::mutex mutex;
    // Signalled for a new request, an aborted body, a release and a stop alike. Each waiter
    // therefore needs a predicate, and notify_all is needed because waiters look for different
    // things.
    mutable std::condition_variable changed;
    bool stopping = false;
    // Stays true once set, so replies that reach their hold point after a Release() do not wait at
    // all.
    bool released = false;
    std::map<std::pair<std::string, std::string>, Reply> scripts;
    std::vector<Request> requests;
    // Descriptors stay open here until Stop() closes them, even when their worker has finished. A
    // worker only shuts its socket down, so the number cannot be reused while Stop() may still act
    // on it.
    std::vector<int> connections;
    std::vector<std::thread> workers;
    int abortedBodies = 0;
    // Atomic because the workers add to it without holding the mutex.
    std::atomic<std::uint64_t> bodyBytesSent{0};

    std::once_flag stopOnce;
    std::thread acceptor;
    std::thread watchdog;

    bool Stopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }

    // Reads more bytes into `buffer`; false when the connection ended or the peer is stopping.
    bool Fill(int fd, std::string& buffer) {
        char chunk[65536];
        while (true) {
            if (Stopping()) return false;
            pollfd readable{fd, POLLIN, 0};
            // The short timeout returns control to the stop check above when the client sends
            // nothing.
            const int ready = ::poll(&readable, 1, 50);
            if (ready < 0) return false;
            if (ready == 0) continue;
            const auto received = ::recv(fd, chunk, sizeof chunk, 0);
            // Zero means the client closed its side and a negative value an error; both end the
            // connection.
            if (received <= 0) return false;
            buffer.append(chunk, static_cast<std::size_t>(received));
            return true;
        }
    }

    // Writes all of `data`; false when the far end is gone or the peer is stopping.
    bool SendAll(int fd, std::string_view data) {
        while (!data.empty()) {
            if (Stopping()) return false;
            pollfd writable{fd, POLLOUT, 0};
            const int ready = ::poll(&writable, 1, 50);
            if (ready < 0) return false;
            if (ready == 0) continue;
            if (writable.revents & (POLLERR | POLLHUP)) return false;
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the process. MSG_DONTWAIT keeps a large write from blocking when the
            // client reads slowly, which would bypass the stop check.
            const auto sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Parses one request from the front of `buffer` (reading more as needed); false when none came.
    bool ReadRequest(int fd, std::string& buffer, Request& request) {
        // Bytes read beyond this request stay in the buffer, which the caller keeps, so a
        // following request on the same connection starts from them.
        std::size_t headersEnd;
        while ((headersEnd = buffer.find("\r\n\r\n")) == std::string::npos)
            if (!Fill(fd, buffer)) return false;
        const std::string head = buffer.substr(0, headersEnd);
        buffer.erase(0, headersEnd + 4);
        std::size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        // The target is whatever lies between the first and the last space: "GET /a?b=1 HTTP/1.1"
        // gives the method "GET" and the target "/a?b=1". A line with fewer than two spaces ends
        // the connection.
        const auto firstSpace = line.find(' ');
        const auto lastSpace = line.rfind(' ');
        if (firstSpace == std::string::npos || lastSpace == firstSpace) return false;
        request.method = line.substr(0, firstSpace);
        request.target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
        const auto mark = request.target.find('?');
        request.path = request.target.substr(0, mark);
        // Kept apart from the query text so that "/a?" and "/a" can be told from each other, as
        // both have an empty query.
        request.hasQuery = mark != std::string::npos;
        if (request.hasQuery) request.query = request.target.substr(mark + 1);
        std::size_t contentLength = 0;
        bool expectContinue = false;
        // The head was cut before its final blank line, so the last header has no line end after
        // it. The search then yields npos, which ends the loop once that header is handled.
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string_view text = std::string_view(head).substr(
                start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const auto colon = text.find(':');
            if (colon == std::string_view::npos) continue;
            std::string name(text.substr(0, colon));
            std::string value(Trim(text.substr(colon + 1)));
            if (EqualsIgnoreCase(name, "Content-Length")) contentLength = std::strtoull(value.c_str(), nullptr, 10);
            if (EqualsIgnoreCase(name, "Transfer-Encoding") && EqualsIgnoreCase(value, "chunked"))
                request.chunked = true;
            if (EqualsIgnoreCase(name, "Expect") && EqualsIgnoreCase(value, "100-continue")) expectContinue = true;
            request.headers.emplace_back(std::move(name), std::move(value));
        }
        // A client that sent this header may hold its body back until it sees the interim answer,
        // so it must go out before the body is read.
        if (expectContinue && !SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
        if (request.chunked) {
            while (true) {
                std::size_t sizeEnd;
                while ((sizeEnd = buffer.find("\r\n")) == std::string::npos)
                    if (!Fill(fd, buffer)) return false;
                // Chunk sizes are hexadecimal. "1a" means 26 bytes, so the code waits for 28,
                // appends 26 to the body and drops all 28, including the line end after the data.
                const std::size_t size = std::strtoull(buffer.substr(0, sizeEnd).c_str(), nullptr, 16);
                buffer.erase(0, sizeEnd + 2);
                while (buffer.size() < size + 2)
                    if (!Fill(fd, buffer)) return false;
                request.body.append(buffer, 0, size);
                buffer.erase(0, size + 2);
                // Tested after the erase, so the line end that closes the last chunk is already
                // gone and cannot be taken for the start of the next request.
                if (size == 0) break;
            }
        } else {
            while (buffer.size() < contentLength)
                if (!Fill(fd, buffer)) return false;
            request.body = buffer.substr(0, contentLength);
            buffer.erase(0, contentLength);
        }
        return true;
    }

    // Returns false when the connection has to end. A generated size above zero takes precedence
    // over the body text.
    bool SendBody(int fd, const Reply& reply) {
        const bool generated = reply.generatedBytes > 0;
        const std::uint64_t total = generated ? reply.generatedBytes : reply.body.size();
        // A generated body repeats "a".."z"; one buffer a little longer than a send serves every offset.
        std::string pattern;
        if (generated) {
            // The largest start within the pattern is 25, and 25 + 65536 is still inside a buffer
            // of 65562, so each piece is a plain view with no copying.
            pattern.resize(65536 + 26);
            for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>('a' + i % 26);
        }
        std::uint64_t offset = 0;
        // The end is a position in the whole body, not a length. The offset lives outside the
        // lambda, so a second call goes on where the first stopped.
        const auto sendRange = [&](std::uint64_t end) {
            while (offset < end) {
                const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(end - offset, 65536));
                // The remainder keeps the alphabet unbroken across pieces: the second piece starts
                // at offset 65536, and 65536 % 26 is 16, so it begins with "q".
                const std::string_view view = generated ? std::string_view(pattern).substr(offset % 26, count)
                                                        : std::string_view(reply.body).substr(offset, count);
                if (!SendAll(fd, view)) return false;
                offset += count;
                // Counted once the whole piece is written, so a piece cut off midway adds nothing.
                bodyBytesSent += count;
            }
            return true;
        };
        // A hold point beyond the end is reduced to the body size, and one of zero holds
        // everything after the headers. A stop during the wait ends the connection without
        // counting as an abort.
        if (reply.holdAfter) {
            if (!sendRange(std::min(total, *reply.holdAfter))) return Aborted();
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return released || stopping; });
            if (stopping) return false;
        }
        if (!sendRange(total)) return Aborted();
        return true;
    }

    // SendAll also fails when the peer is stopping, so the flag is checked to count only bodies
    // the client gave up on. The result is false in either case so that callers can return it
    // directly.
    bool Aborted() {
        std::lock_guard lock(mutex);
        if (!stopping) ++abortedBodies;
        changed.notify_all();
        return false;
    }

    // Runs on the connection's own thread. The buffer is declared outside the loop because it can
    // already hold the start of the next request.
    void Serve(int fd) {
        std::string buffer;
        while (true) {
            Request request;
            if (!ReadRequest(fd, buffer, request)) break;
            Reply reply;
            {
                // The request is recorded before anything is sent, so a client that has its answer
                // will find the request in Requests(). The reply is copied, which lets the lock go
                // before slow writes and lets Script() replace the entry meanwhile.
                std::lock_guard lock(mutex);
                requests.push_back(request);
                const auto found = scripts.find({request.method, request.path});
                if (found != scripts.end()) {
                    reply = found->second;
                } else {
                    reply.status = 599;
                }
                changed.notify_all();
            }
            // The request is already recorded and announced, so WaitForRequests sees it. Release()
            // does not end this wait.
            if (reply.hang) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return stopping; });
                break;
            }
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                               (reply.reason.empty() ? StandardReason(reply.status) : reply.reason) + "\r\n";
            bool hasLength = false;
            for (const auto& [name, value] : reply.headers) {
                head += name + ": " + value + "\r\n";
                // A scripted length suppresses the computed one, so a reply can announce a size
                // that differs from what is sent.
                if (EqualsIgnoreCase(name, "Content-Length")) hasLength = true;
            }
            const std::uint64_t total = reply.generatedBytes > 0 ? reply.generatedBytes : reply.body.size();
            if (!reply.noBody && !hasLength) head += "Content-Length: " + std::to_string(total) + "\r\n";
            head += "\r\n";
            if (!SendAll(fd, head)) break;
            // A HEAD request gets the same headers, including the length, but no body bytes.
            if (!reply.noBody && request.method != "HEAD" && !SendBody(fd, reply)) break;
        }
        ::shutdown(fd, SHUT_RDWR);
    }

    void Accept() {
        while (true) {
            pollfd readable{listener, POLLIN, 0};
            const int ready = ::poll(&readable, 1, 50);
            // Checked after each poll and before accept, so a stop is noticed within about 50 ms
            // without closing the listener under this thread.
            if (Stopping()) return;
            if (ready <= 0) continue;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex);
            if (stopping) {
                ::close(fd);
                return;
            }
            // Head and body go out in separate writes; without this, Nagle and delayed ACKs cost 40 ms each.
            const int noDelay = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
            connections.push_back(fd);
            workers.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Stop() {
        // The owner and the watchdog may both get here. A second caller blocks until the first has
        // finished, so everything is down when either returns.
        std::call_once(stopOnce, [this] {
            {
                std::lock_guard lock(mutex);
                stopping = true;
                changed.notify_all();
            }
            // Once the acceptor has ended, no connection or worker can be added. It is joined
            // without the lock because it needs the mutex to finish.
            if (acceptor.joinable()) acceptor.join();
            std::vector<std::thread> joined;
            {
                std::lock_guard lock(mutex);
                for (const int fd : connections) ::shutdown(fd, SHUT_RDWR);
                // The workers are moved out so they can be joined without the lock, which they
                // take themselves on their way out.
                joined.swap(workers);
            }
            for (auto& worker : joined) worker.join();
            // Closing comes after the joins, so no worker can touch a descriptor number that the
            // system has handed out again.
            for (const int fd : connections) ::close(fd);
            ::close(listener);
        });
    }
};

ManagementPeer::ManagementPeer(std::chrono::seconds maxLifetime) : state_(std::make_shared<State>()) {
    State& state = *state_;
    state.maxLifetime = maxLifetime;
    state.listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(state.listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port is left at zero, so the system picks a free one and getsockname reads it back
    // below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (state.listener < 0 || ::bind(state.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(state.listener, 64) != 0 ||
        ::getsockname(state.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (state.listener >= 0) ::close(state.listener);
        throw std::runtime_error("The management peer could not listen.");
    }
    state.port = ntohs(address.sin_port);
    state.acceptor = std::thread([&state] { state.Accept(); });
    state.watchdog = std::thread([&state] {
        std::unique_lock lock(state.mutex);
        const bool stopped = state.changed.wait_for(lock, state.maxLifetime, [&state] { return state.stopping; });
        // Stop() takes the same mutex and joins workers that need it, so the lock has to be
        // released first.
        lock.unlock();
        if (!stopped) state.Stop();
    });
}

// The watchdog is joined here and not in Stop(), because Stop() may be running on the watchdog's
// own thread, which cannot join itself.
ManagementPeer::~ManagementPeer() {
    state_->Stop();
    state_->watchdog.join();
}

std::string ManagementPeer::Root() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

// A second script for the same method and path replaces the first. Replies already picked by a
// worker are copies and do not change.
void ManagementPeer::Script(std::string method, std::string path, Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->scripts[{std::move(method), std::move(path)}] = std::move(reply);
}

std::vector<ManagementPeer::Request> ManagementPeer::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

// Counts requests of all paths since the start, so a count already reached returns true at once.
bool ManagementPeer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->requests.size() >= count; });
}

void ManagementPeer::Release() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
}

int ManagementPeer::AbortedBodies() const {
    std::lock_guard lock(state_->mutex);
    return state_->abortedBodies;
}

std::uint64_t ManagementPeer::BodyBytesSent() const { return state_->bodyBytesSent; }

// The abort count never goes down, so an earlier abort satisfies this wait immediately.
bool ManagementPeer::WaitForAbortedBody(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->abortedBodies > 0; });
}

void ManagementPeer::Stop() { state_->Stop(); }
