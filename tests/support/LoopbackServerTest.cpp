// The loopback test peer itself: routing and recording, and that it always stops promptly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/HttpTestClient.h"
#include "tests/support/LoopbackServer.h"

using namespace Platform;
using namespace std::chrono_literals;
using Reply = LoopbackServer::Reply;
using TestHttp::Request;
using TestHttp::Send;

namespace {

// The folder name takes the steady clock's tick count, so test runs at different moments do not
// share files. The member initializer sets the path before the constructor body creates the
// folder, and the destructor removes the whole tree.
struct TempFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("loopback-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    TempFolder() { std::filesystem::create_directories(path / "sub"); }
    ~TempFolder() { std::filesystem::remove_all(path); }
    // The temporary stream is closed at the end of the statement, so the content is in the file
    // before a request asks for it. Parent folders must exist already, and only "sub" is created
    // up front.
    void Write(const std::string& name, const std::string& content) const { std::ofstream(path / name) << content; }
};

}  // namespace

// Every route is registered before the first request, so each row of the table is answered with
// all the competing routes in place. That is what makes the rows about precedence meaningful.
TEST(LoopbackServer, AnswersByMethodAndPath) {
    LoopbackServer server;
    TempFolder folder;
    folder.Write("sub/movies.json", "[1]");
    server.Route("GET", "/r", Reply{.body = "get"});
    server.Route("POST", "/r", Reply{.status = 201, .body = "post"});
    server.Route("GET", "/later", Reply{.body = "first"});
    server.Route("GET", "/later", Reply{.body = "second"});
    // The reply is computed from the recorded request. Its query comes without the question mark,
    // so "/computed?a=1" has to give the body "a=1", and the 202 shows that the computed status is
    // used too.
    server.Route("GET", "/computed", Reply{.dynamic = [](const LoopbackServer::RecordedRequest& request) {
                     return Reply{.status = 202, .body = request.query};
                 }});
    server.ServeFolder("/files/", folder.path.string());
    server.RoutePrefix("PUT", "/store/", Reply{.body = "store"});
    // A request for "/store/deep/c" matches both PUT prefixes, and "/store/exact" matches the
    // shorter prefix as well as its own exact route. The overlaps are deliberate.
    server.RoutePrefix("PUT", "/store/deep/", Reply{.body = "deep"});
    server.Route("PUT", "/store/exact", Reply{.body = "exact"});
    // This prefix lies inside the served "/files/" space. The folder holds no "other/x.json", so a
    // lookup there could not produce the body "prefix".
    server.RoutePrefix("GET", "/files/other/", Reply{.body = "prefix"});

    struct Case {
        const char* name;
        std::string method;
        std::string path;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"routed get", "GET", "/r", 200, "get"},
        {"same path, other method", "POST", "/r", 201, "post"},
        {"head falls back to the get route", "HEAD", "/r", 200, ""},
        {"method without a route", "PUT", "/r", 404, ""},
        {"path without a route", "GET", "/nothing", 404, ""},
        {"a later route replaces the earlier", "GET", "/later", 200, "second"},
        {"computed reply", "GET", "/computed?a=1", 202, "a=1"},
        {"file below the folder", "GET", "/files/sub/movies.json", 200, "[1]"},
        {"missing file", "GET", "/files/none.json", 404, ""},
        {"no escape from the folder", "GET", "/files/sub/../../" + folder.path.filename().string(), 404, ""},
        {"prefix route", "PUT", "/store/a/b.json", 200, "store"},
        {"longest prefix wins", "PUT", "/store/deep/c", 200, "deep"},
        {"exact route before a prefix", "PUT", "/store/exact", 200, "exact"},
        {"prefix route before a folder", "GET", "/files/other/x.json", 200, "prefix"},
        {"prefix of another method", "GET", "/store/a", 404, ""},
    };
    for (const Case& c : cases) {
        // The trace adds the row's name to a failure message, and the EXPECT checks let the
        // remaining rows run after a failure.
        SCOPED_TRACE(c.name);
        const HttpResponse response = Send(Request(server.Url(c.path), c.method));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
    }
    // The table compares only status and body, so the content type derived for a .json file is
    // checked with a request of its own.
    const HttpResponse file = Send(Request(server.Url("/files/sub/movies.json")));
    bool json = false;
    for (const auto& [name, value] : file.headers)
        json = json || (name == "Content-Type" && value == "application/json");
    EXPECT_TRUE(json);
}

TEST(LoopbackServer, RecordsWhatArrived) {
    LoopbackServer server;
    // Both the path and the query carry an escape, so the checks below can tell decoded text from
    // raw text: the count is looked up under "/p q", while target and query must keep "%20" and
    // "%2F".
    HttpRequest request = Request(server.Url("/p%20q?x=1&y=%2F"), "POST");
    request.headers = {{"X-One", "1"}, {"X-Two", "2"}};
    request.body = "payload";
    const auto before = std::chrono::steady_clock::now();
    (void)Send(std::move(request));

    // This has to be an ASSERT, because front() on an empty list would be undefined behaviour.
    ASSERT_EQ(server.RequestCount("/p q"), 1);
    const auto seen = server.Requests().front();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/p%20q?x=1&y=%2F");
    EXPECT_EQ(seen.query, "x=1&y=%2F");
    EXPECT_EQ(seen.body, "payload");
    EXPECT_EQ(seen.Header("x-one"), "1");
    EXPECT_EQ(seen.Header("X-Two"), "2");
    EXPECT_EQ(seen.Header("REMOTE_ADDR"), std::nullopt) << "only what crossed the wire";
    EXPECT_GT(seen.clientPort, 0);
    EXPECT_GE(seen.received, before);
}

TEST(LoopbackServer, StopsAtOnceWithRepliesWaitingAndConnectionsKeptAlive) {
    // Held by pointer so that the test can destroy the server at a chosen moment and time it.
    auto server = std::make_unique<LoopbackServer>();
    server->Serve("/quick", "q");
    server->Route("GET", "/silent", Reply{.silent = true});
    // The delay is far longer than the two seconds allowed below, so the test passes only if
    // stopping cuts the wait short.
    server->Route("GET", "/slow", Reply{.delay = 60s});
    Task<HttpResponse> silent = HttpClient::Shared().SendAsync(Request(server->Url("/silent")));
    Task<HttpResponse> slow = HttpClient::Shared().SendAsync(Request(server->Url("/slow")));
    // Both requests must have reached the server before it is destroyed, or the test would not
    // cover replies in progress. Nothing has awaited the tasks yet, so this also relies on
    // SendAsync starting the work by itself.
    ASSERT_TRUE(server->WaitForRequests("/silent", 1));
    ASSERT_TRUE(server->WaitForRequests("/slow", 1));
    // With both connections busy this one is new, and it stays open, idle, in the client's pool.
    (void)Send(Request(server->Url("/quick")));

    const auto start = std::chrono::steady_clock::now();
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // Pointers let the loop move each task out of its variable. Either a 503 or a broken
    // connection is accepted, since what matters is that both waits end.
    for (Task<HttpResponse>* waiting : {&silent, &slow}) {
        try {
            EXPECT_EQ(SyncWait(std::move(*waiting)).status, 503);
        } catch (const HttpRequestError&) {
            // the connection closed before the answer went out: also no hang
        }
    }
}

TEST(LoopbackServer, StopsItselfAfterItsLifetime) {
    LoopbackServer server(std::chrono::seconds(1));
    server.Serve("/x", "x");
    // A first successful answer shows that the later refusal comes from the lifetime and not from
    // a server that never ran.
    EXPECT_EQ(Send(Request(server.Url("/x"))).status, 200);
    bool refused = false;
    // With 50 ms between attempts, 200 attempts give about ten seconds for a lifetime of one
    // second, so a slow machine has room and a server that never stops still ends the loop.
    for (int attempt = 0; attempt < 200 && !refused; ++attempt) {
        try {
            (void)Send(Request(server.Url("/x")));
            std::this_thread::sleep_for(50ms);  // a real socket: wait for the lifetime to run out
        } catch (const HttpRequestError&) {
            refused = true;
        }
    }
    EXPECT_TRUE(refused);
}
