// The blocking web request against real loopback peers: a big body through the bounded pipe to a slow reader,
// uploads from a stream, error statuses versus transport failures, and ending a transfer early.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/WebRequest.h"
#include "platform/tasks/Task.h"
#include "tests/support/HttpTestClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RawHttpPeer.h"

using namespace Platform;
using namespace std::chrono_literals;
using Reply = LoopbackServer::Reply;

namespace {

// Reads the body to its end in chunks of `chunkSize` into `received`; what arrived stays there when a read throws.
void ReadAll(WebResponse& response, std::string& received, std::size_t chunkSize = 4096) {
    std::vector<char> chunk(chunkSize);
    for (;;) {
        const std::size_t count = response.Read(chunk.data(), chunk.size());
        // Zero means the end of the body, so a transfer that fails has to show itself as an
        // exception and not as a short count.
        if (count == 0) return;
        received.append(chunk.data(), count);
    }
}

std::string PatternBody(std::size_t size) {
    std::string body(size, '\0');
    // The second term shifts the pattern by one in each 4096-byte block: byte 0 is 0, while byte
    // 4096 is (28672 + 1) & 0xff = 1. With i * 7 alone the bytes would repeat every 256, and
    // swapped or doubled blocks would compare equal. The whole pattern repeats after 1 MiB.
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);
    return body;
}

// Polls, while a real socket fills the pipe, until `done` holds; false after ten seconds.
template <class Condition>
bool WaitFor(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The condition is tested before the deadline, so one that already holds returns without a
    // sleep. The steady clock keeps the limit independent of changes to the system time.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Answers one request with a head announcing far more body than it sends, then reports whether the client
// closed the connection.
class HangingPeer {
public:
    HangingPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in the zeroed address is 0, which lets the system pick a free one; getsockname
        // then writes the chosen port back into the same struct. Listening already starts here, so
        // a client may connect as soon as the constructor returns, even before the thread reaches
        // accept.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("The hanging peer could not listen.");
        }
        port_ = ntohs(address.sin_port);
        // Started last, because Serve uses the listener and the flags at once.
        thread_ = std::thread([this] { Serve(); });
    }
    ~HangingPeer() {
        // The flag ends either poll loop in Serve within about 50 ms, and the shutdown is for a
        // thread still blocked in accept. The listener is closed only after the join, so that the
        // thread never works with a descriptor number that has been given out again.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/hang"; }
    bool ClientClosed() const { return clientClosed_; }

private:
    void Serve() {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
        std::string request;
        char buffer[4096];
        // The request head may come in several pieces, so the search covers everything gathered so
        // far and finds a blank line that was split between two receives.
        while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{connection, POLLIN, 0};
            // The 50 ms poll is what lets the loop look at the stop flag again while the client
            // stays quiet; a plain blocking recv would hold up the destructor's join.
            if (::poll(&readable, 1, 50) <= 0) continue;
            const auto received = ::recv(connection, buffer, sizeof buffer, 0);
            if (received <= 0) break;
            request.append(buffer, static_cast<std::size_t>(received));
        }
        // Only 1000 of the 100,000,000 announced bytes are sent. A client can read those and then
        // has to wait, since the connection stays open without the body being complete.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n" + std::string(1000, 'x');
        (void)::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
        while (!stopping_) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) continue;
            // Zero is an orderly close and a negative result a broken connection; both count as
            // the client having left. Bytes that still arrive are thrown away.
            if (::recv(connection, buffer, sizeof buffer, 0) <= 0) {
                clientClosed_ = true;
                break;
            }
        }
        ::close(connection);
    }

    int listener_ = -1;
    int port_ = 0;
    // Both flags cross threads: the test's thread sets this one for Serve to read, and Serve sets
    // the other for the test to poll.
    std::atomic<bool> stopping_{false};
    std::atomic<bool> clientClosed_{false};
    std::thread thread_;
};

// The framework builds a new fixture for each test, so routes and recorded requests do not carry
// over from one test to the next.
struct WebRequestTest : ::testing::Test {
    LoopbackServer server;
};

}  // namespace

TEST_F(WebRequestTest, ABigBodyReachesASlowReaderWholeThroughTheBoundedPipeWithoutStallingOtherTransfers) {
    const std::string body = PatternBody(8 * 1024 * 1024);
    server.Serve("/big", body);
    server.Serve("/other", "other");
    // The body is 128 times this capacity, so the transfer cannot finish unless the reader drains
    // the pipe.
    constexpr std::size_t kCapacity = 64 * 1024;

    WebRequest request(server.Url("/big"));
    // Set before GetResponse, which starts the transfer that fills the pipe.
    request.bodyBufferSize = kCapacity;
    WebResponse response = request.GetResponse();
    EXPECT_EQ(response.Status(), 200);
    EXPECT_EQ(response.Header("content-length"), std::to_string(body.size()));

    // The reader holds back until the pipe is full; the transfer thread must go on serving others meanwhile.
    ASSERT_TRUE(WaitFor([&] { return response.PeakBufferedBytes() > kCapacity - 16 * 1024; }));
    EXPECT_EQ(TestHttp::Send(TestHttp::Request(server.Url("/other"))).body, "other");

    std::string received;
    received.reserve(body.size());
    ReadAll(response, received, 1000);  // smaller than curl's chunks, so that the pipe pauses and resumes often
    char chunk[16];
    EXPECT_EQ(received.size(), body.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two 8 MiB strings; the size
    // check before it already tells a short body from an altered one.
    EXPECT_TRUE(received == body) << "the body arrived altered or out of order";
    EXPECT_LE(response.PeakBufferedBytes(), kCapacity);
    EXPECT_EQ(response.Read(chunk, sizeof chunk), 0u) << "the end stays the end";
}

TEST_F(WebRequestTest, SendsTheMethodContentTypeHeadersAndBodyStreamAsGiven) {
    struct Case {
        const char* name;
        std::string body;
    };
    // The explicit length of 13 keeps the zero byte and what follows it; built from the bare
    // literal, the string would end after "file". With the pattern behind it the body is 200,013
    // bytes.
    const Case cases[] = {{"binary body", std::string("file\0bytes\r\n\xff", 13) + PatternBody(200'000)},
                          {"empty body is still a body", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("PUT", "/storage/zone/file.json", Reply{.status = 201, .body = "stored"});
        std::istringstream stream(c.body);
        WebRequest request(server.Url("/storage/zone/file.json"));
        request.method = "PUT";
        request.contentType = "application/octet-stream";
        request.headers = {{"AccessKey", "key-1"}, {"Content-Type", "text/plain"}};
        // The request holds only a pointer, so the stream is declared before it and lives until
        // the response has been read.
        request.requestBody = &stream;
        WebResponse response = request.GetResponse();
        EXPECT_EQ(response.Status(), 201);
        EXPECT_EQ(response.ReadToEnd(), "stored");

        // Both cases use the same server, so the last recorded request is the one that belongs to
        // this pass.
        const auto seen = server.Requests().back();
        EXPECT_EQ(seen.method, "PUT");
        EXPECT_TRUE(seen.body == c.body);
        // For the empty case this demands a "0", which tells an empty stream apart from a request
        // that has no body at all.
        EXPECT_EQ(seen.Header("Content-Length"), std::to_string(c.body.size()));
        EXPECT_EQ(seen.Header("Content-Type"), "application/octet-stream") << "the content type replaces the header";
        EXPECT_EQ(seen.Header("AccessKey"), "key-1");
    }
}

TEST_F(WebRequestTest, AnErrorStatusThrowsAWebRequestErrorWithTheStatus) {
    struct Case {
        int status;
        const char* reason;
    };
    for (const Case c : {Case{404, "Not Found"}, Case{401, "Unauthorized"}, Case{500, "Internal Server Error"}}) {
        SCOPED_TRACE(c.status);
        // The same path is registered anew in each pass, so the newest registration has to be the
        // one that answers.
        server.Route("GET", "/fails", Reply{.status = c.status, .body = "why", .headers = {{"X-Why", "because"}}});
        WebRequest request(server.Url("/fails"));
        try {
            (void)request.GetResponse();
            ADD_FAILURE() << "no error";
        } catch (const WebRequestError& error) {
            EXPECT_EQ(error.status, c.status);
            EXPECT_EQ(error.reasonPhrase, c.reason);
            EXPECT_NE(std::string(error.what()).find(std::to_string(c.status)), std::string::npos) << error.what();
            bool found = false;
            // The error carries the response's headers as a list of pairs, in which others may
            // stand beside this one, so the whole list is searched.
            for (const auto& [name, value] : error.headers) found = found || (name == "X-Why" && value == "because");
            EXPECT_TRUE(found);
        }
    }
    server.Route("GET", "/moved", Reply{.status = 304});
    EXPECT_EQ(WebRequest(server.Url("/moved")).GetResponse().Status(), 304) << "below 400 is an answer";
}

TEST_F(WebRequestTest, NoAnswerIsARequestErrorNotAWebRequestError) {
    WebRequest request("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/x");
    try {
        (void)request.GetResponse();
        ADD_FAILURE() << "no error";
    } catch (const HttpRequestError& error) {
        // A refused connection is of kind Other, which keeps it apart from the Timeout kind that
        // an expired limit gives.
        EXPECT_EQ(error.kind, HttpRequestError::Kind::Other);
        EXPECT_STRNE(error.what(), "");
    }
}

TEST(WebRequestBody, ABodyBrokenOffMidwayFailsTheReadAfterWhatArrived) {
    RawHttpPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" + std::string(1000, 'a'));
    // The request is a temporary that is gone after this statement, so the response must be able
    // to deliver its body without it.
    WebResponse response = WebRequest(peer.Url("/short")).GetResponse();
    std::string received;
    try {
        ReadAll(response, received);
        ADD_FAILURE() << "the short body read as complete";
    } catch (const HttpRequestError& error) {
        EXPECT_EQ(error.kind, HttpRequestError::Kind::Other);
    }
    // ReadAll fills the caller's string as it goes, so the 1000 bytes that came before the break
    // can still be checked after the exception.
    EXPECT_EQ(received, std::string(1000, 'a'));
}

TEST(WebRequestBody, DestroyingTheResponseMidBodyEndsTheTransfer) {
    HangingPeer peer;
    {
        WebResponse response = WebRequest(peer.Url()).GetResponse();
        char chunk[100];
        // Reads 100 of the 1000 bytes sent, so the response is destroyed with body data unread and
        // the transfer still under way.
        EXPECT_EQ(response.Read(chunk, sizeof chunk), 100u);
    }
    EXPECT_TRUE(WaitFor([&] { return peer.ClientClosed(); })) << "the connection stayed open";
}

TEST(WebRequestBody, AbortEndsTheBodyCanceledAndCloseForbidsFurtherReads) {
    HangingPeer peer;
    WebRequest request(peer.Url());
    WebResponse response = request.GetResponse();
    char chunk[100];
    EXPECT_EQ(response.Read(chunk, sizeof chunk), 100u);
    request.Abort();
    // Up to 900 bytes may already be buffered when Abort is called, so reading goes on until the
    // exception comes instead of expecting it from the very next read.
    EXPECT_THROW(
        {
            while (response.Read(chunk, sizeof chunk) > 0) {
            }
        },
        OperationCanceledException);
    response.Close();
    // Reading after Close is a misuse by the caller and gives a logic_error, not the cancellation
    // that Abort gave before.
    EXPECT_THROW(response.Read(chunk, sizeof chunk), std::logic_error);
}

TEST_F(WebRequestTest, GetResponseStopsWaitingForASilentPeer) {
    server.Route("GET", "/silent", Reply{.silent = true});
    {
        SCOPED_TRACE("time limit");
        WebRequest request(server.Url("/silent"));
        request.timeout = 200ms;
        try {
            (void)request.GetResponse();
            ADD_FAILURE() << "no error";
        } catch (const HttpRequestError& error) {
            EXPECT_EQ(error.kind, HttpRequestError::Kind::Timeout);
        }
    }
    {
        SCOPED_TRACE("abort from another thread");
        WebRequest request(server.Url("/silent"));
        // With the time limit removed, Abort is the only thing that can end the wait.
        request.timeout.reset();
        // Waits for two requests because the time limit block above already made the first one to
        // this path. The abort therefore comes when the second has reached the server, not before
        // it was sent.
        std::thread aborter([&] {
            (void)server.WaitForRequests("/silent", 2);
            request.Abort();
        });
        EXPECT_THROW((void)request.GetResponse(), OperationCanceledException);
        // The thread uses the request by reference, so it has to end before the request goes out
        // of scope.
        aborter.join();
    }
}

TEST(WebRequestBody, AReadTimeLimitEndsABodyThatStopsComing) {
    HangingPeer peer;
    WebRequest request(peer.Url());
    request.readTimeout = 200ms;
    WebResponse response = request.GetResponse();
    std::string received;
    try {
        ReadAll(response, received);
        ADD_FAILURE() << "the body read as complete";
    } catch (const HttpRequestError& error) {
        EXPECT_EQ(error.kind, HttpRequestError::Kind::Timeout);
    }
    EXPECT_EQ(received.size(), 1000u);
    // The response is still alive here, so it must be the expired limit itself that closed the
    // connection, not a destructor.
    EXPECT_TRUE(WaitFor([&] { return peer.ClientClosed(); })) << "the transfer went on";
}
