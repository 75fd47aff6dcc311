// The general client's response at its headers: the body read from a bounded pipe, what ends it, and the
// time limit that stops at the headers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/HttpTestClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RawHttpPeer.h"

using namespace Platform;
using namespace std::chrono_literals;
using TestHttp::Request;

namespace {

// Answers each connection with `parts`, written `gap` apart, then holds the connection open until destroyed:
// a peer that sends its head and makes the body wait.
class PacedPeer {
public:
    PacedPeer(std::vector<std::string> parts, std::chrono::milliseconds gap) : parts_(std::move(parts)), gap_(gap) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The zeroed address asks for port 0, so bind picks a free port and getsockname reads it
        // back for Url. Listening comes before the thread starts, so a client can connect as soon
        // as the constructor returns.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("The paced peer could not listen.");
        port_ = ntohs(address.sin_port);
        // Started last, since Serve reads the listener and the parts at once and without a lock.
        thread_ = std::thread([this] { Serve(); });
    }
    ~PacedPeer() {
        // The flag ends the loops in Serve, and on Linux the shutdown wakes an accept that still
        // waits for a client. The listener is closed only after the join, so its descriptor number
        // cannot be reused while the thread may still use it.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/paced"; }

private:
    // Waits `gap` unless the peer stops first; false when it stops.
    bool Pause() const {
        // Sleeps in steps of 5 ms, so a stop is seen within about one step and not after the whole
        // gap. With a gap of 0 the loop body never runs and only the flag decides.
        for (auto end = std::chrono::steady_clock::now() + gap_; std::chrono::steady_clock::now() < end;) {
            if (stopping_) return false;
            std::this_thread::sleep_for(5ms);
        }
        return !stopping_;
    }

    void Serve() {
        // Takes a single connection and spends the thread on it. A failed accept, as after the
        // destructor's shutdown, ends the thread without an answer.
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
        std::string request;
        char buffer[4096];
        // Searches the whole text gathered so far, because the blank line that ends the request
        // head may be split between two reads. The poll of 20 ms lets the loop look at the flag
        // while the client is quiet.
        while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0) continue;
            const auto received = ::recv(connection, buffer, sizeof buffer, 0);
            if (received <= 0) break;
            request.append(buffer, static_cast<std::size_t>(received));
        }
        // The first part goes out at once and a pause comes before each later one, so four parts
        // have three gaps. MSG_NOSIGNAL turns a write to a closed connection into an ignored error
        // where SIGPIPE would end the test process.
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (i > 0 && !Pause()) break;
            (void)::send(connection, parts_[i].data(), parts_[i].size(), MSG_NOSIGNAL);
        }
        while (!stopping_) std::this_thread::sleep_for(5ms);
        ::close(connection);
    }

    std::vector<std::string> parts_;
    std::chrono::milliseconds gap_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Blocks until the headers are in. The client is a by-value parameter that is gone after the call,
// while the caller still reads the returned body.
HttpStreamedResponse SendHeaders(HttpRequest request, HttpClient client = HttpClient::Shared()) {
    return SyncWait(client.SendHeadersAsync(std::move(request)));
}

std::string Pattern(std::size_t size) {
    std::string body(size, '\0');
    // The values repeat every 251 bytes, which divides neither the pipe size nor the read size:
    // the byte at 65536 has the value 25 * 7 = 175, not the 0 found at the start. A lost or
    // doubled block therefore shifts the pattern and shows up in the comparison.
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 7 % 251);
    return body;
}

}  // namespace

// The time limit ends at the headers, and then goes on as the longest silence allowed: a body that takes longer
// in all but never falls silent for the limit arrives whole.
TEST(HttpStream, CompletesAtTheHeadersAndItsTimeLimitEndsThere) {
    // Content-Length 10 is 2 + 3 + 3 + 2 bytes. The head travels with "he" at once, and the three
    // gaps make the body last about 450 ms, beyond the 400 ms limit.
    PacedPeer peer({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nX-Tag: t\r\n\r\nhe", "llo", "wor", "ld"}, 150ms);
    HttpRequest request = Request(peer.Url());
    request.timeout = 400ms;  // shorter than the body takes, longer than each of its pauses
    const auto start = std::chrono::steady_clock::now();
    HttpStreamedResponse response = SendHeaders(std::move(request));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms) << "completed at the headers, not at the body's end";
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(FirstHeaderValue(response.headers, "x-tag"), "t");
    ASSERT_NE(response.body, nullptr);
    EXPECT_EQ(response.body->ReadToEnd(), "helloworld");
}

TEST(HttpStream, ABigBodyCrossesASmallPipeIntactWhicheverWayItIsRead) {
    LoopbackServer server;
    const std::string body = Pattern(4 << 20);
    server.Serve("/big", body);
    HttpClient client;
    // The 4 MiB body is 64 times this size, so it cannot sit in the pipe whole and has to flow
    // while the reader drains it.
    client.StreamBufferSize = 64 * 1024;
    {
        SCOPED_TRACE("small reads");
        HttpStreamedResponse response = SendHeaders(Request(server.Url("/big")), client);
        std::string received;
        char piece[1000];
        // Read gives 0 only at the end of the body, so a short piece is appended by its own length
        // and the loop goes on.
        for (std::size_t got; (got = response.body->Read(piece, sizeof piece)) > 0;) received.append(piece, got);
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both 4 MiB strings on a
        // mismatch.
        EXPECT_TRUE(received == body) << "lost or repeated bytes";
        EXPECT_LE(response.body->PeakBufferedBytes(), 2 * client.StreamBufferSize);
    }
    {
        SCOPED_TRACE("read to the end");
        HttpStreamedResponse response = SendHeaders(Request(server.Url("/big")), client);
        EXPECT_TRUE(response.body->ReadToEnd() == body);
    }
    {
        SCOPED_TRACE("read to the end without blocking");
        HttpStreamedResponse response = SendHeaders(Request(server.Url("/big")), client);
        EXPECT_TRUE(SyncWait(response.body->ReadToEndAsync()) == body);
        EXPECT_LE(response.body->PeakBufferedBytes(), body.size()) << "the body is held once";
    }
}

TEST(HttpStream, DroppingAnUnreadStreamEndsTheTransferAndFreesItsConnection) {
    LoopbackServer server;
    // One byte is read from 32 MiB, so each response leaves its scope with nearly the whole body
    // outstanding.
    server.Serve("/huge", std::string(32 << 20, 'h'));
    server.Serve("/small", "ok");
    // More than the client's connections per host: a dropped stream that kept its connection would stall this.
    for (int i = 0; i < 12; ++i) {
        HttpRequest request = Request(server.Url("/huge"));
        request.timeout = 10s;
        HttpStreamedResponse response = SendHeaders(std::move(request));
        char one = 0;
        ASSERT_EQ(response.body->Read(&one, 1), 1u);
    }
    HttpRequest request = Request(server.Url("/small"));
    // A connection that was never given back shows up as a time-out after 10 s and not as a hang.
    request.timeout = 10s;
    EXPECT_EQ(TestHttp::Send(std::move(request)).body, "ok");
}

TEST(HttpStream, ABodyCutShortIsARequestErrorForEveryReader) {
    // The head promises 100 bytes, and 9 follow before the close. Every block below sends its own
    // request, because the error ends the stream it is read from.
    RawHttpPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly this");
    {
        HttpStreamedResponse response = SendHeaders(Request(peer.Url("/cut")));
        EXPECT_THROW(response.body->ReadToEnd(), HttpRequestError);
    }
    {
        HttpStreamedResponse response = SendHeaders(Request(peer.Url("/cut")));
        EXPECT_THROW(SyncWait(response.body->ReadToEndAsync()), HttpRequestError);
    }
    {
        HttpStreamedResponse response = SendHeaders(Request(peer.Url("/cut")));
        char buffer[1000];
        std::size_t total = 0;
        EXPECT_THROW(
            {
                for (std::size_t got; (got = response.body->Read(buffer, sizeof buffer)) > 0;) total += got;
            },
            HttpRequestError);
        // "only this" is 9 bytes. The count is an upper bound, since the error may reach the
        // reader before all of them were handed out.
        EXPECT_LE(total, 9u);
    }
}

TEST(HttpStream, StoppingAWaitingReadEndsItCanceled) {
    // The head announces 10 bytes and no part carries any, so the read has nothing to return and
    // stays waiting until the stop.
    PacedPeer peer({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n"}, 0ms);
    HttpStreamedResponse response = SendHeaders(Request(peer.Url()));
    std::stop_source stop;
    std::thread stopper([&] {
        // The delay gives the main thread time to be inside Read when the stop comes.
        std::this_thread::sleep_for(100ms);
        stop.request_stop();
    });
    char buffer[10];
    EXPECT_THROW(response.body->Read(buffer, sizeof buffer, stop.get_token()), OperationCanceledException);
    stopper.join();
}
