/*
 * Serves canned HTTP over a loopback port that the kernel picks, one connection at a time on a
 * single background thread. For each connection the thread reads until the request is complete,
 * stores its bytes, sends the fixed response and closes. The constructor sets the response, the
 * listener and the port before it starts the thread, so the thread reads those without a lock; the
 * request list is shared with callers and guarded by the mutex. The destructor raises the stop
 * flag, wakes the accept and joins the thread before it closes the listener.
 */
#include "tests/support/RawHttpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace {

// The time one request may take to arrive; what has come by then is stored and answered, complete
// or not.
constexpr auto kReadLimit = std::chrono::seconds(10);

// The request ends after its header block and the Content-Length bytes that follow it.
bool IsComplete(const std::string& data) {
    // For "POST / HTTP/1.1", "Content-Length: 5" and the body "hello", the header block ends at
    // offset 34, so 34 + 4 + 5 = 43 bytes are needed.
    const auto headersEnd = data.find("\r\n\r\n");
    if (headersEnd == std::string::npos) return false;
    std::size_t length = 0;
    // Skips the request line. The last header line ends at headersEnd, so the search for its end
    // succeeds and the step after it leaves the loop.
    for (std::size_t line = data.find("\r\n") + 2; line < headersEnd; line = data.find("\r\n", line) + 2) {
        const std::string_view text(data.data() + line, data.find("\r\n", line) - line);
        constexpr std::string_view kName = "content-length:";
        if (text.size() > kName.size()) {
            std::string lower(text.substr(0, kName.size()));
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // strtoull skips the blank after the colon and gives 0 when no digits follow.
            if (lower == kName) length = std::strtoull(std::string(text.substr(kName.size())).c_str(), nullptr, 10);
        }
    }
    return data.size() >= headersEnd + 4 + length;
}

}  // namespace

struct RawHttpPeer::State {
    std::string response;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> requests;
    std::thread thread;

    void Serve() {
        while (!stopping) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) return;  // the listener was shut down
            std::string data;
            char buffer[4096];
            const auto deadline = std::chrono::steady_clock::now() + kReadLimit;
            while (!stopping && !IsComplete(data) && std::chrono::steady_clock::now() < deadline) {
                // The 50 ms limit lets a silent connection notice the stop flag and the deadline.
                pollfd readable{connection, POLLIN, 0};
                if (::poll(&readable, 1, 50) <= 0) continue;
                const auto received = ::recv(connection, buffer, sizeof buffer, 0);
                if (received <= 0) break;
                data.append(buffer, static_cast<std::size_t>(received));
            }
            {
                // Stored before the answer goes out, so a client that has its response finds its
                // request in Requests().
                std::lock_guard lock(mutex);
                requests.push_back(data);
            }
            (void)::send(connection, response.data(), response.size(), MSG_NOSIGNAL);
            ::close(connection);
        }
    }
};

RawHttpPeer::RawHttpPeer(std::string response) : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.response = std::move(response);
    state.listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (state.listener < 0 || ::bind(state.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(state.listener, 16) != 0 ||
        ::getsockname(state.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (state.listener >= 0) ::close(state.listener);
        throw std::runtime_error("The raw HTTP peer could not listen.");
    }
    state.port = ntohs(address.sin_port);
    state.thread = std::thread([&state] { state.Serve(); });
}

RawHttpPeer::~RawHttpPeer() {
    state_->stopping = true;
    ::shutdown(state_->listener, SHUT_RDWR);  // wakes the blocked accept
    // Joined before the close, so the descriptor is not given up while the thread may still use
    // it.
    state_->thread.join();
    ::close(state_->listener);
}

std::string RawHttpPeer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

std::vector<std::string> RawHttpPeer::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}
