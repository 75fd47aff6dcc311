// A real HTTP server on 127.0.0.1 for tests: answers routes with set or computed replies, records every
// request that arrives, and stops itself after a maximum lifetime so that no test can leave it running.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LoopbackServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct RecordedRequest {
        std::string method;
        std::string path;    // percent-decoded, without the query: what routes match
        std::string target;  // exactly as sent, query included
        std::string query;   // the raw text after '?', or empty
        Headers headers;     // ordered by name (ignoring case); repeated names keep their order
        std::string body;
        int clientPort = 0;  // the connection's far end: two requests with one port shared a connection
        std::chrono::steady_clock::time_point received;

        // The first value of header `name` (any case), or null.
        std::optional<std::string> Header(std::string_view name) const;
    };

    struct Reply {
        // Every member has an initializer, so that designated initializers may name any subset of them.
        int status = 200;
        std::string body{};
        std::string contentType = "application/octet-stream";  // empty: no Content-Type
        Headers headers{};
        std::chrono::milliseconds delay{0};    // waited before answering; cut short when the server stops
        bool silent = false;                   // accept the request, then never answer until the server stops
        std::chrono::milliseconds trickle{0};  // when set, the body goes out chunked, one byte this far apart
        std::function<Reply(const RecordedRequest&)> dynamic{};  // when set, computes the reply for each request
    };

    explicit LoopbackServer(std::chrono::seconds maxLifetime = std::chrono::seconds(120));
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const noexcept;
    // "http://127.0.0.1:<port>" + path
    std::string Url(std::string_view path) const;

    // Answers `method` requests for exactly `path`; a later route for the same pair replaces the earlier one.
    // A GET route also answers HEAD. Paths without a route, and methods without one, answer 404.
    void Route(std::string method, std::string path, Reply reply);
    // Answers `method` requests whose path starts with `pathPrefix` and that no exact route answers; the
    // longest matching prefix wins. For peers whose paths carry names (stored files, uploads).
    void RoutePrefix(std::string method, std::string pathPrefix, Reply reply);
    void Serve(std::string path, std::string body);
    // Answers GET and HEAD below `urlPrefix` with the files under `directory`, read at request time.
    void ServeFolder(std::string urlPrefix, std::string directory);

    std::vector<RecordedRequest> Requests() const;
    int RequestCount(std::string_view path) const;
    // Blocks until `count` requests for `path` have arrived; false when `timeout` passed first.
    bool WaitForRequests(std::string_view path, int count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Wakes every delayed and silent reply, closes all connections and stops listening. Idempotent.
    void Stop();

    // A loopback port that was just bound and released, so that nothing listens on it.
    static int UnusedPort();

private:
    struct State;
    std::unique_ptr<State> state_;
};
