// A loopback HTTP/1.1 peer for the management client tests, on raw sockets so that what crosses the wire is
// kept exactly: scripted replies per method and path, every request recorded byte for byte (target as sent,
// headers in arrival order, decoded body), bodies that are held back or generated, and replies that hang.
// Connections are kept alive as a real peer keeps them. The peer stops itself after its maximum lifetime.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ManagementPeer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string method;
        std::string target;  // path and query exactly as sent
        std::string path;    // the target before "?", still percent-encoded
        std::string query;   // the raw text after "?", empty when there is none
        bool hasQuery = false;
        Headers headers;   // in arrival order, names as sent
        std::string body;  // the body bytes (chunked transfer decoded)
        bool chunked = false;

        // The values of header `name` (any case), in order.
        std::vector<std::string> HeaderValues(std::string_view name) const;
        std::optional<std::string> Header(std::string_view name) const;
    };

    struct Reply {
        int status = 200;
        std::string reason{};  // empty: a standard phrase
        Headers headers{};     // sent as given, after the status line
        std::string body{};
        bool noBody = false;  // send no Content-Length and no body bytes (for 204 and the like)
        // A generated body of this many bytes (a repeating pattern), sent without ever holding it whole.
        std::uint64_t generatedBytes = 0;
        // Send the headers and this many body bytes, then wait until Release() or Stop() before the rest.
        std::optional<std::uint64_t> holdAfter{};
        bool hang = false;  // read the request, never answer until Stop()
    };

    explicit ManagementPeer(std::chrono::seconds maxLifetime = std::chrono::seconds(120));
    ~ManagementPeer();
    ManagementPeer(const ManagementPeer&) = delete;
    ManagementPeer& operator=(const ManagementPeer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string Root() const;

    // Answers `method` requests whose path (before "?", as sent) equals `path`. Unscripted requests get 599
    // with an empty body, a status no operation declares.
    void Script(std::string method, std::string path, Reply reply);

    std::vector<Request> Requests() const;
    // Blocks until `count` requests have arrived; false when `timeout` passed first.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Lets every held-back body go on.
    void Release();
    // Connections whose far end closed while the peer was still sending a body (the reader let go early).
    int AbortedBodies() const;
    // Bytes of held or generated bodies actually written to sockets.
    std::uint64_t BodyBytesSent() const;
    // Blocks until an aborted body was seen; false after `timeout`.
    bool WaitForAbortedBody(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Wakes held and hanging replies, closes every connection and stops listening. Idempotent.
    void Stop();

private:
    struct State;
    std::shared_ptr<State> state_;
};
