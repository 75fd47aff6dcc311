/*
 * Answers a token call in one of three ways: from the held response, by waiting for a fetch
 * already under way, or by posting the form itself. The reply callbacks update the shared state
 * and, through a slot object, the call that sent the form. Both kinds of waiting call look again
 * at the end of each frame, and isFetching decides which kind a call becomes.
 */
#include "cms/content/ZavuzodAuthenticator.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

#include "cms/content/FormPost.h"
#include "platform/engine/Time.h"
#include "platform/tasks/FrameDispatcher.h"

namespace Flickvane::CMS {

namespace {

using Json = nlohmann::ordered_json;

// Reads a token response by member name. Anything that does not give a usable token is refused, without the
// body in the message: a success reply may carry a token.
ZavuzodAuthenticator::AuthResponse ParseAuthResponse(const std::string& text) {
    // Parsing without exceptions yields a discarded value for malformed text, which is not an
    // object either, so the next check refuses both. The library's own parse error, which can
    // quote the input, never arises.
    const Json json = Json::parse(text, nullptr, false);
    const auto refuse = [] { return TokenFetchError("The token endpoint's reply is not a token response."); };
    if (!json.is_object()) throw refuse();
    ZavuzodAuthenticator::AuthResponse response;
    // A missing member and a null one both leave the target empty; a value of another type refuses
    // the whole reply.
    const auto readString = [&](const char* name, std::optional<std::string>& out) {
        const auto member = json.find(name);
        if (member == json.end() || member->is_null()) return;
        if (!member->is_string()) throw refuse();
        out = member->get<std::string>();
    };
    readString("access_token", response.access_token);
    readString("token_type", response.token_type);
    readString("scope", response.scope);
    if (const auto lifetime = json.find("expires_in"); lifetime != json.end() && !lifetime->is_null()) {
        // Refuses 3600.0 and "3600" alike: the lifetime must be written as a JSON integer.
        if (!lifetime->is_number_integer()) throw refuse();
        const auto seconds = lifetime->get<int64_t>();
        if (seconds < INT32_MIN || seconds > INT32_MAX) throw refuse();
        response.expires_in = static_cast<int32_t>(seconds);
    }
    // Past this point access_token is set, which is why lastResponse->access_token is dereferenced
    // below without a check.
    if (!response.access_token) throw refuse();
    return response;
}

}  // namespace

// Shared by the fetching call and the reply callbacks of one fetch.
struct ZavuzodAuthenticator::FetchSlots {
    std::optional<std::string> result;
    std::exception_ptr exception;
};

ZavuzodAuthenticator::ZavuzodAuthenticator(std::string baseURL, std::string clientID, std::string clientSecret)
    : BaseURL(std::move(baseURL)), ClientID(std::move(clientID)), ClientSecret(std::move(clientSecret)) {}

ZavuzodAuthenticator::~ZavuzodAuthenticator() = default;

// With a lifetime of 3600 fetched at clock 100, the token is used up to 3340 and renewed after
// that. A lifetime of 0, as when the reply omits it, lasts only until the clock moves on.
bool ZavuzodAuthenticator::ShouldFetchNewAccessToken() const {
    if (!lastResponse) return true;
    const float now = static_cast<float>(Platform::Time::fixedTime());
    return now - lastAuthTime > 0.9f * static_cast<float>(lastResponse->expires_in);
}

// The form is joined without escaping: a secret "a&b" would end at "a", and "+" would be read as a
// space.
void ZavuzodAuthenticator::ValidateCredentials() const {
    const auto check = [](const std::string& value, const char* what) {
        if (value.empty()) throw std::invalid_argument(std::string("The OAuth ") + what + " is empty.");
        if (value.find_first_of("&=+%") != std::string::npos)
            throw std::invalid_argument(
                std::string("The OAuth ") + what +
                " contains \"&\", \"=\", \"+\" or \"%\", which the token request cannot carry.");
    };
    check(ClientID, "client id");
    check(ClientSecret, "client secret");
}

Platform::Task<std::string> ZavuzodAuthenticator::GetAccessToken() {
    if (!ShouldFetchNewAccessToken()) co_return *lastResponse->access_token;

    if (isFetching) {
        while (isFetching) co_await Platform::EndOfFrame{};
        if (!lastResponse) {
            if (lastError_) std::rethrow_exception(lastError_);
            throw TokenFetchError("The token fetch this call waited for failed.");
        }
        co_return *lastResponse->access_token;
    }

    ValidateCredentials();
    auto slots = std::make_shared<FetchSlots>();
    // Expires with the instance, so a late reply can tell that "this" is gone before using it.
    const std::weak_ptr<int> alive = alive_;
    // Copies the error for the waiting calls before moving it into the slot of the fetching one.
    const auto fail = [this, slots](std::exception_ptr error) {
        lastResponse.reset();
        lastError_ = error;
        isFetching = false;
        slots->exception = std::move(error);
    };
    FormPostCallbacks callbacks;
    callbacks.success = [this, alive, slots, fail](const std::string& text) {
        if (alive.expired()) return;
        try {
            AuthResponse response = ParseAuthResponse(text);
            lastResponse = std::move(response);
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        lastAuthTime = static_cast<float>(Platform::Time::fixedTime());
        lastError_ = nullptr;
        isFetching = false;
        slots->result = *lastResponse->access_token;
    };
    // An error reply may echo the form, secret included: the error names the endpoint and the status only.
    callbacks.error = [this, alive, fail](int status, const std::string&) {
        if (!alive.expired())
            fail(std::make_exception_ptr(
                TokenFetchError("The token endpoint " + BaseURL + " answered " + std::to_string(status) + ".")));
    };
    callbacks.networkError = [this, alive, fail](const std::string& message) {
        if (!alive.expired())
            fail(std::make_exception_ptr(
                TokenFetchError("The token endpoint " + BaseURL + " could not be reached: " + message)));
    };

    // Plain concatenation: the leading "&" makes an empty first pair, which form parsers skip.
    std::string body = "&grant_type=client_credentials&client_id=" + ClientID + "&client_secret=" + ClientSecret +
                       "&scope=zavuzod-api";
    // Set before the post, so that a reply handled during PostForm can clear it and is not
    // overwritten afterwards.
    isFetching = true;
    try {
        PostForm(BaseURL, std::move(body), "application/x-www-form-urlencoded", std::move(callbacks));
    } catch (...) {
        isFetching = false;
        lastResponse.reset();
        throw;
    }
    // Looks before it waits, so an outcome already in the slots costs no frame.
    while (true) {
        if (slots->result) co_return *slots->result;
        if (slots->exception) std::rethrow_exception(slots->exception);
        co_await Platform::EndOfFrame{};
    }
}

}  // namespace Flickvane::CMS
