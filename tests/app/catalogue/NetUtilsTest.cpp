// The remote size probe against real loopback peers: sizes, the three failure texts, the HEAD form, MD5.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/catalogue/NetUtils.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/net/HttpMessages.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RawHttpPeer.h"

using namespace Platform;
using Flickvane::App::FileSizeError;
using Flickvane::App::NetUtils;
using Reply = LoopbackServer::Reply;

namespace {

// The pause between frames gives the loopback server time to answer, so a wait is not used up by
// frames that run faster than the network.
HeadlessHost::Options PacedHost() {
    HeadlessHost::Options options;
    options.pacingSeconds = 0.004;
    options.logAnalytics = false;
    return options;
}

// A whole answer from a bare peer, for headers the loopback server would correct.
std::string RawAnswer(const std::string& headers, const std::string& body = "") {
    return "HTTP/1.1 200 OK\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

// The host has to be declared before the component, whose initialiser creates it in the host's
// scene. The static probe needs such a component to be present and fails without one.
struct NetUtilsTest : ::testing::Test {
    LoopbackServer server;
    HeadlessHost host{PacedHost()};
    NetUtils& netUtils = host.scene().CreateObject("NetUtils").AddComponent<NetUtils>();

    struct Outcome {
        std::optional<std::int64_t> size;
        std::optional<std::string> failure;
        // Counts both callbacks together, so a second answer is noticed whether it repeats the
        // first or contradicts it.
        int answers = 0;
    };

    // The callbacks write to a local of this function, so they must have run before it returns.
    // Waiting for the first answer ensures that for a probe that answers once.
    Outcome Probe(const std::string& url) {
        Outcome outcome;
        NetUtils::GetFileSize(
            url,
            [&](std::int64_t size) {
                outcome.size = size;
                ++outcome.answers;
            },
            [&](std::string failure) {
                outcome.failure = std::move(failure);
                ++outcome.answers;
            });
        EXPECT_TRUE(host.RunUntil([&] { return outcome.answers > 0; }, 1000)) << "no answer";
        // A few more frames give a wrong second answer the chance to arrive before the count is
        // checked.
        host.RunFrames(3);
        EXPECT_EQ(outcome.answers, 1);
        return outcome;
    }
};

}  // namespace

TEST_F(NetUtilsTest, ProbeReportsTheContentLengthOrWhyNot) {
    server.Route("GET", "/five.png", Reply{.body = "12345"});
    server.Route("GET", "/empty.png", Reply{.body = ""});
    server.Route("GET", "/missing.png", Reply{.status = 404, .body = "gone"});
    RawHttpPeer noLength(RawAnswer("", "abc"));
    // Beyond 64 bits: the transport reads to the end of the connection, and the probe cannot parse it.
    RawHttpPeer hugeLength(RawAnswer("Content-Length: 99999999999999999999\r\n", "abc"));

    struct Case {
        const char* name;
        std::string url;
        std::optional<std::int64_t> size;
        std::optional<std::string> failure;
    };
    // Each case expects either a size or a text, with the other one empty. Optionals are needed
    // because 0 is a valid size: an empty body with a length of 0 is a success, not a missing
    // answer. The last length has 20 digits, while the largest signed 64-bit number has 19.
    const Case cases[] = {
        {"a body of five bytes", server.Url("/five.png"), 5, std::nullopt},
        {"an empty body with length 0", server.Url("/empty.png"), 0, std::nullopt},
        {"an error status gives the download's error", server.Url("/missing.png"), std::nullopt,
         "HTTP/1.1 404 Not Found"},
        {"no length header", noLength.Url("/a.png"), std::nullopt, "Content-Length header not found."},
        {"a length that is no 64-bit number", hugeLength.Url("/a.png"), std::nullopt,
         "Unable to parse Content-Length."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Probe(c.url);
        EXPECT_EQ(outcome.size, c.size);
        EXPECT_EQ(outcome.failure, c.failure);
    }
    EXPECT_EQ(server.Requests().at(0).method, "GET") << "the probe is a plain download";
}

TEST_F(NetUtilsTest, ProbeOfAnUnreachableHostReportsTheTransportError) {
    const Outcome outcome = Probe("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/a.png");
    ASSERT_TRUE(outcome.failure);
    // The wording of a connection error depends on the system, so the test just asks that there is
    // one. The ASSERT above protects this access.
    EXPECT_FALSE(outcome.failure->empty());
}

TEST_F(NetUtilsTest, TaskFormCompletesWithTheSizeOrFailsWithTheText) {
    server.Route("GET", "/five.png", Reply{.body = "12345"});
    Task<std::int64_t> size = NetUtils::GetFileSize(server.Url("/five.png"));
    // No route is set for this path here, and the server answers an unknown path with 404. Both
    // probes are under way together, so they must not mix up their results.
    Task<std::int64_t> missing = NetUtils::GetFileSize(server.Url("/missing.png"));
    ASSERT_TRUE(host.RunUntil([&] { return size.IsCompleted() && missing.IsCompleted(); }, 1000));
    EXPECT_EQ(size.GetResult(), 5);
    // GetResult throws the stored error again. It carries the same text that the callback form
    // hands to its failure callback.
    try {
        missing.GetResult();
        ADD_FAILURE() << "no error";
    } catch (const FileSizeError& error) {
        EXPECT_STREQ(error.what(), "HTTP/1.1 404 Not Found");
    }
}

TEST_F(NetUtilsTest, InstanceIsRememberedAndFoundAgainAfterItWasDestroyed) {
    EXPECT_EQ(NetUtils::Instance(), &netUtils);
    // From here on the fixture's reference is dangling or dead and must not be used. Instance has
    // to notice the destruction and return null instead of the remembered pointer.
    host.scene().Destroy(netUtils.gameObject());
    EXPECT_EQ(NetUtils::Instance(), nullptr);
    Task<std::int64_t> orphan = NetUtils::GetFileSize(server.Url("/five.png"));
    ASSERT_TRUE(orphan.IsCompleted()) << "without a NetUtils the task fails at once";
    EXPECT_THROW(orphan.GetResult(), FileSizeError);

    // The new component is not registered by the test. Instance has to search the scene again once
    // the remembered one is gone.
    NetUtils& replacement = host.scene().CreateObject("NetUtils 2").AddComponent<NetUtils>();
    EXPECT_EQ(NetUtils::Instance(), &replacement);
}

TEST_F(NetUtilsTest, HeadFormReadsTheLengthOfASuccessAnswer) {
    server.Route("GET", "/five.png", Reply{.body = "12345"});
    server.Route("GET", "/missing.png", Reply{.status = 404, .body = "gone"});
    RawHttpPeer noLength(RawAnswer(""));

    // The route was registered for GET, and the server also answers HEAD from it. The size comes
    // from the header alone, since a HEAD answer has no body.
    EXPECT_EQ(SyncWait(NetUtils::GetFileSizeAsync(server.Url("/five.png"))), 5);
    EXPECT_EQ(server.Requests().at(0).method, "HEAD");
    // This form gives one text for an error status and for a missing length, where the callback
    // form tells the two apart.
    for (const std::string& url : {server.Url("/missing.png"), noLength.Url("/a.png")}) {
        SCOPED_TRACE(url);
        try {
            (void)SyncWait(NetUtils::GetFileSizeAsync(url));
            ADD_FAILURE() << "no error";
        } catch (const FileSizeError& error) {
            EXPECT_STREQ(error.what(), "Unable to retrieve file size.");
        }
    }
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/a.png";
    // A connection error comes through as the transport's own exception and is not turned into the
    // text used above.
    EXPECT_THROW((void)SyncWait(NetUtils::GetFileSizeAsync(unreachable)), HttpRequestError);
}

TEST(NetUtilsMd5, IsLowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(NetUtils::GetMd5Hash("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // The five characters take seven bytes in UTF-8, as the two non-ASCII letters need two bytes
    // each. The hash covers those bytes, so another encoding of the same text would give a
    // different value.
    EXPECT_EQ(NetUtils::GetMd5Hash("Grüße"), "49c5f675b49037b6044b803ac9d1a6d7");
}
