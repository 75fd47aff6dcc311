// The token fetcher: obtains an OAuth access token from the CMS's token endpoint with the client-credentials
// grant and hands out the held token until it is due for renewal. Runs on the frame loop's main thread.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/tasks/Task.h"

namespace Flickvane::CMS {

class ZavuzodAuthenticator {
public:
    // The members of the OAuth token response, matched by name; others are ignored, a missing one stays null or 0.
    struct AuthResponse {
        std::optional<std::string> access_token;
        std::optional<std::string> token_type;
        int32_t expires_in = 0;  // the token's lifetime in seconds
        std::optional<std::string> scope;
    };

    // Stores the three values; sends nothing.
    ZavuzodAuthenticator(std::string baseURL, std::string clientID, std::string clientSecret);
    ~ZavuzodAuthenticator();
    // Reply callbacks refer to the instance, so it stays where it was made.
    ZavuzodAuthenticator(const ZavuzodAuthenticator&) = delete;
    ZavuzodAuthenticator& operator=(const ZavuzodAuthenticator&) = delete;

    std::string BaseURL;  // the token endpoint's full URL
    std::string ClientID;
    std::string ClientSecret;  // never logged or shown

    // The access token to use now: the held one while it is fresh, else a new one. Calls made while a fetch runs
    // wait for it, polling at the end of each frame, so that one request at most is outstanding. Every fetch
    // ends with isFetching cleared and every waiting call released, with the token or with the fetch's error.
    // Fails before sending when ClientID or ClientSecret is empty or holds "&", "=", "+" or "%", which the form
    // body carries unescaped. Call on the main thread of a running frame loop; the instance outlives its calls.
    Platform::Task<std::string> GetAccessToken();

    // True when no token is held, or when more than 0.9 of the held token's lifetime has passed on the
    // fixed-step clock (single precision; at exactly 0.9 the held token is still used).
    bool ShouldFetchNewAccessToken() const;

    // The fetcher's state; written only by the fetcher.
    bool isFetching = false;
    float lastAuthTime = 0;                    // the fixed-step clock when the last successful reply arrived
    std::optional<AuthResponse> lastResponse;  // null before the first success and after any failed fetch

private:
    struct FetchSlots;
    void ValidateCredentials() const;

    std::exception_ptr lastError_;  // the last failed fetch's error, for the calls that waited on it
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // reply callbacks check it before touching the instance
};

// The token endpoint's reply could not be used: an error status, no answer at all, or a success reply that is
// not a token response. The message names the endpoint and the status or the transport's complaint, never a
// reply's body: an error reply may echo the form with the secret in it.
class TokenFetchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Flickvane::CMS
