// A bare HTTP peer on 127.0.0.1 that keeps each request's bytes exactly as they arrived, for tests about
// the wire itself (cpp-httplib percent-decodes header values, drops empty ones and reorders them).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RawHttpPeer {
public:
    // Every request is answered with `response` (a whole HTTP/1.1 message); the connection then closes.
    explicit RawHttpPeer(std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ~RawHttpPeer();
    RawHttpPeer(const RawHttpPeer&) = delete;
    RawHttpPeer& operator=(const RawHttpPeer&) = delete;

    std::string Url(std::string_view path) const;
    // The requests so far: request line, header lines and body, as sent.
    std::vector<std::string> Requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
