// HTTP peers on 127.0.0.1 that misbehave on purpose, as a tester would: they go silent, drip, stall or break off
// mid-body, never end, redirect where no client should follow, or never even complete the connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A socket listening on an ephemeral port of 127.0.0.1, with `backlog`; the port goes into `port`. Throws
// std::runtime_error when it cannot.
int ListenOnLoopback(int backlog, int& port);

class MisbehavingPeer {
public:
    // One accepted connection whose request has arrived. A script runs on the connection's own thread.
    class Connection {
    public:
        // False once the far end has gone or the peer stops.
        bool Send(std::string_view bytes);
        // False when the peer stops first.
        bool Pause(std::chrono::milliseconds duration);
        const std::string& Request() const noexcept { return request_; }

    private:
        friend class MisbehavingPeer;
        Connection(MisbehavingPeer& peer, int socket, std::string request)
            : peer_(peer), socket_(socket), request_(std::move(request)) {}
        MisbehavingPeer& peer_;
        int socket_;
        std::string request_;
    };

    // What a route does with its connection; the connection closes when it returns.
    using Script = std::function<void(Connection&)>;

    // Stops itself after `maxLifetime`, whatever its scripts are doing.
    explicit MisbehavingPeer(std::chrono::seconds maxLifetime = std::chrono::seconds(60));
    ~MisbehavingPeer();
    MisbehavingPeer(const MisbehavingPeer&) = delete;
    MisbehavingPeer& operator=(const MisbehavingPeer&) = delete;

    // Any method; the path without its query. A path without a route answers 404.
    void Route(std::string path, Script script);
    std::string Url(std::string_view path) const;
    std::string Origin() const;  // "http://127.0.0.1:<port>"
    // The requests for `path` so far, head and body as they arrived.
    std::vector<std::string> Requests(std::string_view path) const;

    // The behaviours. Every answer but Answer's says "Connection: close".
    static Script Answer(std::string body);
    static Script Silent();  // reads the request, never answers
    // A chunked body of `body`, one byte each `gap`.
    static Script Drip(std::string body, std::chrono::milliseconds gap);
    // Announces `announced` bytes, sends `sent` of them, then either falls silent or closes the connection.
    static Script StallAfterHeaders(std::uint64_t announced, std::size_t sent);
    static Script CloseMidBody(std::uint64_t announced, std::size_t sent);
    static Script Endless();  // a chunked body that never ends, as fast as it is taken
    static Script Redirect(int status, std::string location);
    static Script HugeHeaderLine(std::size_t bytes);

private:
    struct State;
    std::shared_ptr<State> state_;
};

// A listener on 127.0.0.1 whose queue of pending connections is full and never drained, so that a new
// connection to it is never completed.
class NeverConnectingListener {
public:
    NeverConnectingListener();
    ~NeverConnectingListener();
    NeverConnectingListener(const NeverConnectingListener&) = delete;
    NeverConnectingListener& operator=(const NeverConnectingListener&) = delete;

    std::string Url(std::string_view path) const;

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// The most this process has had resident, in KiB.
long PeakResidentKib();
