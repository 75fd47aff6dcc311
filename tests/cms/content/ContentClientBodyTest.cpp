// The content client's reading of a body after its headers, in both reading modes: a body that stops coming
// ends with the time limit, the call's token ends the read as cancelled, and a byte-order mark is no part of
// the JSON.
#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <thread>

#include "cms/content/FlickvaneZavuzodClient.h"
#include "platform/tasks/SyncWait.h"
#include "tests/support/MisbehavingPeer.h"

using namespace FlickvaneZavuzod;
using namespace std::chrono_literals;
using Peer = MisbehavingPeer;

namespace {

constexpr const char* kPath = "/api/content/flickvane/movie/";
const std::string kPage =
    R"({"total":1,"items":[{"id":"abc","created":"2021-03-04T05:06:07Z","createdBy":"a",)"
    R"("lastModified":"2021-03-04T05:06:07Z","lastModifiedBy":"a","status":"Published","schemaId":"s",)"
    R"("schemaName":"movie","schemaDisplayName":"Movie","statusColor":"#fff","data":{}}]})";

// The client's time limit, short.
class ShortLimitHttp : public Platform::ApiHttpClient {
public:
    Task<Platform::HttpStreamedResponse> SendHeadersAsync(Platform::HttpRequest request,
                                                          std::stop_token cancellationToken) override {
        request.timeout = 300ms;
        return Platform::ApiHttpClient::SendHeadersAsync(std::move(request), std::move(cancellationToken));
    }
};

struct ContentClientBodyTest : ::testing::TestWithParam<bool> {
    ContentClientBodyTest() : client(std::make_shared<ShortLimitHttp>()) {
        client.SetBaseUrl(peer.Url("/"));
        client.ReadResponseAsString = GetParam();
    }
    Task<MovieContentResultDto> Query(std::stop_token token = {}) {
        return client.QueryMovieContentAsync({}, {}, {}, {}, {}, {}, {}, token);
    }
    Peer peer;
    FlickvaneZavuzodClient client;
};

}  // namespace

TEST_P(ContentClientBodyTest, ABodyThatStopsComingEndsWithTheTimeLimit) {
    peer.Route(kPath, Peer::StallAfterHeaders(kPage.size(), 10));
    const auto start = std::chrono::steady_clock::now();
    try {
        SyncWait(Query());
        ADD_FAILURE() << "a stalled body was read";
    } catch (const Platform::HttpRequestError& error) {
        EXPECT_EQ(error.kind, Platform::HttpRequestError::Kind::Timeout);
        EXPECT_STREQ(error.what(), "The request to 127.0.0.1 got no data for 300 ms.");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_P(ContentClientBodyTest, TheCallsTokenEndsAReadMidBodyAsCancelled) {
    peer.Route(kPath, Peer::Drip(kPage, 100ms));  // never silent for the limit, and slow
    std::stop_source stop;
    Task<MovieContentResultDto> query = Query(stop.get_token());
    for (int i = 0; i < 200 && peer.Requests(kPath).empty(); ++i) std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(250ms);  // past the headers, a few bytes into the body
    stop.request_stop();
    EXPECT_THROW(SyncWait(std::move(query)), Platform::OperationCanceledException);
}

TEST_P(ContentClientBodyTest, AByteOrderMarkBeforeTheJsonIsSkipped) {
    peer.Route(kPath, Peer::Answer("\xEF\xBB\xBF" + kPage));
    EXPECT_EQ(SyncWait(Query()).Total, 1.0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ContentClientBodyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TextMode" : "StreamMode"; });
