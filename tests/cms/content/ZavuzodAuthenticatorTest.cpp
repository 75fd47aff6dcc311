// The token fetcher against the loopback token endpoint: one request per fetch, the renewal boundary on the
// fixed-step clock, and every failure releasing every caller and clearing the held token.
#include <gtest/gtest.h>

#include <string>

#include "cms/content/ZavuzodAuthenticator.h"
#include "platform/engine/Time.h"
#include "tests/cms/content/CmsFixture.h"
#include "tests/support/LoopbackServer.h"

using namespace CmsTesting;
using Flickvane::CMS::ZavuzodAuthenticator;
using Platform::Task;
using Reply = LoopbackServer::Reply;

namespace {

// Half-second frames, so that the fixed-step clock moves in exact steps of 0.5 s.
struct AuthenticatorTest : CmsTest {
    AuthenticatorTest() : CmsTest(0.5) {}

    // The base fixture is built before this member, so `cms.Root()` can already be read here.
    // GoogleTest makes a new fixture for each test, so `auth` starts out having fetched nothing.
    ZavuzodAuthenticator auth{cms.Root() + LoopbackCms::TokenPath, "flickvane:developer", DeveloperSecret};

    // Counts the posts of all fetchers in a test, not just `auth`, so tests with several fetches
    // compare against a count taken beforehand.
    int TokenRequests() const { return static_cast<int>(cms.TokenRequestBodies().size()); }

    // Runs frames until the fixed-step clock is `seconds` past the arrival of `fetcher`'s last token.
    void RunUntilSinceAuth(const ZavuzodAuthenticator& fetcher, float seconds) {
        // Reads the clock and `lastAuthTime` afresh at each call, so the loop sees every frame's
        // step.
        const auto since = [&] { return static_cast<float>(Platform::Time::fixedTime()) - fetcher.lastAuthTime; };
        // The frame limit (1000 frames, 500 s at this step) ends the loop if the clock stands
        // still. `seconds` must be a multiple of 0.5 that has not yet passed: the comparison below
        // is exact, which works because halves have no rounding error in a float.
        for (int frame = 0; frame < 1000 && since() < seconds; ++frame) host->RunFrames(1);
        ASSERT_EQ(since(), seconds);
    }
};

}  // namespace

// Both calls are made before a frame runs, so the second one finds the fetch under way and must
// wait for its result instead of posting.
TEST_F(AuthenticatorTest, CallersInOneFrameShareOneRequestWithTheFormBody) {
    Task<std::string> first = auth.GetAccessToken();
    Task<std::string> second = auth.GetAccessToken();
    EXPECT_TRUE(auth.isFetching);
    RunUntilDone(first);
    RunUntilDone(second);
    EXPECT_EQ(first.GetResult(), "token-1");
    EXPECT_EQ(second.GetResult(), "token-1");
    EXPECT_FALSE(auth.isFetching);
    ASSERT_EQ(TokenRequests(), 1);
    // The credentials go into the body as they are: the colon in the id is not percent-encoded.
    // That is why characters with a meaning in a form are refused in the last test.
    EXPECT_EQ(cms.TokenRequestBodies()[0], std::string("&grant_type=client_credentials&client_id=flickvane:developer"
                                                       "&client_secret=") +
                                               DeveloperSecret + "&scope=zavuzod-api");
    const auto requests = cms.Server().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

// A token is renewed when its age is greater than 0.9 times its lifetime. For 10 s the limit is
// 9.0: an age of 9.0 keeps the token and 9.5 renews it. Without a lifetime the limit is 0, so an
// age of 0.0 keeps it and 0.5 renews it.
TEST_F(AuthenticatorTest, RenewsStrictlyAfterNineTenthsOfTheLifetime) {
    struct Case {
        const char* name;
        std::optional<int> lifetime;
        float heldAt;   // seconds after the token arrived at which the held token is still returned
        float fetchAt;  // the next fixed step, at which a new token is fetched
    };
    const Case cases[] = {
        {"exactly 0.9 of 10 s keeps the token", 10, 9.0f, 9.5f},
        {"no expires_in: only the same fixed step shares the token", std::nullopt, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fetcher holds no token, so its first call has to post. The endpoint's count runs
        // on over the cases, hence `before`.
        ZavuzodAuthenticator fresh(cms.Root() + LoopbackCms::TokenPath, "flickvane:developer", DeveloperSecret);
        cms.SetTokenLifetime(c.lifetime);
        const int before = TokenRequests();
        const std::string token = Await(fresh.GetAccessToken());
        ASSERT_EQ(TokenRequests(), before + 1);

        // With `heldAt` 0 this runs no frame, and it also checks that the token arrived on the
        // current fixed step.
        RunUntilSinceAuth(fresh, c.heldAt);
        Task<std::string> held = fresh.GetAccessToken();
        ASSERT_TRUE(held.IsCompleted()) << "a held token completes at once";
        EXPECT_EQ(held.GetResult(), token);
        EXPECT_EQ(TokenRequests(), before + 1);

        RunUntilSinceAuth(fresh, c.fetchAt);
        EXPECT_TRUE(fresh.ShouldFetchNewAccessToken());
        const std::string renewed = Await(fresh.GetAccessToken());
        EXPECT_NE(renewed, token);
        EXPECT_EQ(TokenRequests(), before + 2);
    }
}

// Each case obtains a good token, lets it become due, breaks the endpoint for two callers at once,
// and then repairs it to show that the fetcher recovers.
TEST_F(AuthenticatorTest, AFailedFetchReleasesEveryCallerAndDropsTheHeldToken) {
    struct Case {
        const char* name;
        Reply reply;
        std::optional<std::string> message;  // the error's message, when it is specified
    };
    const Case cases[] = {
        {"error status: the message names the endpoint and the status, not the body",
         {.status = 401, .body = R"({"error":"invalid_client"})"},
         "The token endpoint " + cms.Root() + LoopbackCms::TokenPath + " answered 401."},
        {"a success reply that is not JSON", {.body = "<html>token</html>"}, std::nullopt},
        {"a success reply without access_token",
         {.body = R"({"token_type":"Bearer","expires_in":3600})"},
         std::nullopt},
        {"access_token of the wrong type", {.body = R"({"access_token":42})"}, std::nullopt},
    };
    cms.SetTokenLifetime(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cms.SetTokenReply(std::nullopt);
        // From the second case on, the token fetched at the end of the previous case may still be
        // held, so this call need not post. `before` is therefore read after it.
        Await(auth.GetAccessToken());
        RunUntilSinceAuth(auth, 9.5f);  // due, but the held token's lifetime has not run out
        cms.SetTokenReply(c.reply);
        const int before = TokenRequests();

        Task<std::string> fetching = auth.GetAccessToken();
        Task<std::string> waiting = auth.GetAccessToken();
        RunUntilDone(fetching);
        RunUntilDone(waiting);
        for (Task<std::string>* call : {&fetching, &waiting}) {
            ASSERT_TRUE(call->IsFaulted());
            try {
                // Rethrows the stored error. An exception of another type is not caught here and
                // fails the test.
                call->GetResult();
            } catch (const Flickvane::CMS::TokenFetchError& error) {
                if (c.message) {
                    EXPECT_EQ(error.what(), *c.message);
                }
                EXPECT_EQ(std::string(error.what()).find("token</html>"), std::string::npos)
                    << "no body of a success reply";
            }
        }
        EXPECT_FALSE(auth.isFetching);
        // The old token still had half a second to live, yet it is gone: a failed renewal does not
        // fall back on it.
        EXPECT_FALSE(auth.lastResponse.has_value());
        EXPECT_EQ(TokenRequests(), before + 1);

        cms.SetTokenReply(std::nullopt);
        EXPECT_TRUE(auth.ShouldFetchNewAccessToken());
        Await(auth.GetAccessToken());
        EXPECT_EQ(TokenRequests(), before + 2) << "the next call posts again";
    }
}

TEST_F(AuthenticatorTest, NoAnswerFailsTheCallersToo) {
    // Nothing listens on this port, so there is no HTTP status at all; callers still get the same
    // error type as for a bad answer.
    ZavuzodAuthenticator unreachable("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/token",
                                     "flickvane:developer", DeveloperSecret);
    Task<std::string> fetching = unreachable.GetAccessToken();
    Task<std::string> waiting = unreachable.GetAccessToken();
    RunUntilDone(fetching);
    RunUntilDone(waiting);
    EXPECT_THROW(fetching.GetResult(), Flickvane::CMS::TokenFetchError);
    EXPECT_THROW(waiting.GetResult(), Flickvane::CMS::TokenFetchError);
    EXPECT_FALSE(unreachable.isFetching);
}

// In a form body & starts a new field, = ends a field's name, + stands for a space and % starts an
// escape. Sent raw, the first secret would add a second `scope` field.
TEST_F(AuthenticatorTest, RefusesCredentialsTheFormCannotCarryBeforeSending) {
    struct Case {
        const char* name;
        std::string id;
        std::string secret;
    };
    const Case cases[] = {
        {"& in the secret", "flickvane:developer", "abc&scope=other"},
        {"= in the secret", "flickvane:developer", "abc=def"},
        {"+ in the id", "flickvane+developer", DeveloperSecret},
        {"% in the id", "flickvane%3Adeveloper", DeveloperSecret},
        {"empty secret", "flickvane:developer", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZavuzodAuthenticator refused(cms.Root() + LoopbackCms::TokenPath, c.id, c.secret);
        Task<std::string> call = refused.GetAccessToken();
        ASSERT_TRUE(call.IsCompleted()) << "fails at once";
        try {
            call.GetResult();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            // An empty string is found in any text at position 0, so the check that the message
            // hides the secret would fail for the empty one.
            if (!c.secret.empty()) {
                EXPECT_EQ(std::string(error.what()).find(c.secret), std::string::npos);
            }
        }
        EXPECT_FALSE(refused.isFetching);
    }
    EXPECT_EQ(TokenRequests(), 0);
}
