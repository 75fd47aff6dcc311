/*
 * Finds the size of a remote file from its Content-Length, in two ways. GetFileSize runs the
 * callback form of GetFileSizeAsync as a routine of the scene's NetUtils, which makes a simple URL
 * download and reads the header afterwards. The one-argument GetFileSizeAsync needs no scene
 * object and sends a HEAD request instead. Both share the header lookup and the number parser
 * below.
 */
#include "app/catalogue/NetUtils.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/net/HttpClient.h"
#include "platform/net/UrlDownload.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/text/Md5.h"

using namespace Platform;

namespace Flickvane::App {

namespace {

NetUtils* gInstance = nullptr;
// Tells whether the object behind gInstance still exists; the raw pointer cannot show that, so the
// two must be set together.
RoutineOwner gInstanceAlive;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only and ignores the locale, which is enough to match
        // "CONTENT-LENGTH" with "Content-Length".
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Returns the first match, or null. The pointer leads into `headers` and is good only while they
// live.
const std::string* FindHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) return &value;
    }
    return nullptr;
}

// A whole 64-bit integer, optionally signed and surrounded by white space; anything else is no number.
std::optional<std::int64_t> ParseInt64(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    // from_chars stops at the first character that does not fit, hence the check of `end`: "
    // 1024\r\n" gives 1024 after trimming, while "12x" stops at the x and gives nothing. A value
    // beyond 64 bits sets `error` and gives nothing either.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

NetUtils* NetUtils::Instance() {
    if (gInstance == nullptr || gInstanceAlive.expired()) {
        Scene* scene = Scene::Active();
        // A failed lookup leaves null behind, so the next call searches again, possibly in another
        // active scene.
        gInstance = scene != nullptr ? scene->FindObjectOfType<NetUtils>() : nullptr;
        gInstanceAlive = gInstance != nullptr ? gInstance->gameObject().Owner() : RoutineOwner{};
    }
    return gInstance;
}

Task<std::int64_t> NetUtils::GetFileSize(std::string url) {
    TaskCompletionSource<std::int64_t> done;
    try {
        GetFileSize(
            std::move(url), [done](std::int64_t size) { done.TrySetResult(size); },
            [done](const std::string& reason) {
                done.TrySetException(std::make_exception_ptr(FileSizeError(reason)));
            });
    } catch (const std::exception& error) {
        // The callback form throws when the scene has no NetUtils. That is turned into a failed
        // task here, so a caller handles every such failure where it awaits.
        done.TrySetException(std::make_exception_ptr(FileSizeError(error.what())));
    }
    return done.GetTask();
}

void NetUtils::GetFileSize(std::string url, OnSize onSuccess, OnFailure onFailure) {
    NetUtils* instance = Instance();
    if (instance == nullptr) throw std::logic_error("The scene has no NetUtils.");
    instance->StartCoroutine(
        [url = std::move(url), onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)]() mutable {
            // Moves the captures out, which is why the lambda is mutable and can serve one start
            // only.
            return GetFileSizeAsync(std::move(url), std::move(onSuccess), std::move(onFailure));
        });
}

Task<> NetUtils::GetFileSizeAsync(std::string url, OnSize onSuccess, OnFailure onFailure) {
    auto request = UrlDownload::Get(std::move(url));
    co_await request->SendWebRequest();
    while (!request->IsDone()) co_await NextFrame();
    const auto fail = [&](std::string reason) {
        if (onFailure) onFailure(std::move(reason));
    };
    // An error with an empty text does not count as a failure here; the header then decides.
    if (request->Error() && !request->Error()->empty()) {
        fail(*request->Error());
        co_return;
    }
    const std::string* length = FindHeader(request->ResponseHeaders(), "CONTENT-LENGTH");
    if (length == nullptr) {
        fail("Content-Length header not found.");
        co_return;
    }
    const auto size = ParseInt64(*length);
    if (!size) {
        fail("Unable to parse Content-Length.");
        co_return;
    }
    // A negative number is passed on as it stands, so the receiver has to check the sign, as
    // ThumbnailCache::Load does.
    if (onSuccess) onSuccess(*size);
}

Task<std::int64_t> NetUtils::GetFileSizeAsync(std::string url) {
    HttpClient client;
    HttpRequest request;
    request.method = "HEAD";
    request.url = std::move(url);
    const HttpResponse response = co_await client.SendAsync(std::move(request));
    const bool success = response.status >= 200 && response.status <= 299;
    const std::string* length = success ? FindHeader(response.headers, "Content-Length") : nullptr;
    const auto size = length != nullptr ? ParseInt64(*length) : std::nullopt;
    // One error covers a status outside 200 to 299, a missing header, an unreadable number and a
    // negative one. A 404, for instance, leaves `length` null and so `size` empty. An exception
    // from SendAsync passes through unchanged.
    if (!size || *size < 0) throw FileSizeError("Unable to retrieve file size.");
    co_return *size;
}

std::string NetUtils::GetMd5Hash(const std::string& input) { return Md5Hex(input); }

}  // namespace Flickvane::App
