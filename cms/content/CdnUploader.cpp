/*
 * Uploads one local file with an HTTP PUT and echoes the server's reply to standard output. The
 * coroutine first builds the URL and fetches the access key on the calling thread, then moves to a
 * pool thread for the blocking transfer. A failure from any of these steps is held until the
 * coroutine is back on the main thread, if it was called there, and is thrown again then. The
 * behaviour's start sequence runs the same path with fixed names.
 */
#include "cms/content/CdnUploader.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "cms/content/Escaping.h"
#include "cms/content/Secrets.h"
#include "platform/net/WebRequest.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/ThreadSwitch.h"
#include "settings/Settings.h"

namespace {

// "/flickvane-assets/" + the name, segment by segment percent-encoded, so a name cannot leave the folder or add
// a query.
std::string StoragePath(const std::string& uploadedFileName) {
    std::string path = "/flickvane-assets/";
    std::size_t start = 0;
    // "Thumbs/asd-online.json" passes as two segments. A trailing slash, as in "a/", leaves an
    // empty last segment and is refused.
    while (true) {
        const std::size_t slash = uploadedFileName.find('/', start);
        const std::string segment =
            uploadedFileName.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (Platform::Text::IsDotSegment(segment))
            throw std::invalid_argument("The upload name \"" + uploadedFileName + "\" has a \".\" or \"..\" segment.");
        // An empty segment (an empty name, a leading "/", "a//b") would name a folder or another path.
        if (segment.empty())
            throw std::invalid_argument("The upload name \"" + uploadedFileName +
                                        "\" is empty or has an empty segment.");
        path += Flickvane::CMS::PercentEncode(segment);
        if (slash == std::string::npos) break;
        path += '/';
        start = slash + 1;
    }
    return path;
}

// The blocking part, on a pool thread.
void PutFile(const std::string& url, const std::string& accessKey, const std::string& path) {
    // Opened before the request is made, so a missing file sends nothing. The request gets only a
    // pointer to this stream, which must outlive the transfer.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::filesystem::filesystem_error("Cannot open the file to upload", path,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    Platform::WebRequest request(url);
    request.method = "PUT";
    request.contentType = "application/octet-stream";
    request.headers = {{"AccessKey", accessKey}};
    request.requestBody = &file;
    Platform::WebResponse response = request.GetResponse();
    const std::string text = response.ReadToEnd();
    response.Close();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

// The parameters are taken by value because the coroutine still uses them after it has changed
// threads.
Platform::Task<> CdnUploader::UploadFileAsync(std::string path, std::string uploadedFileName) {
    Platform::FrameDispatcher* loop = Platform::FrameDispatcher::Main();
    // Noted before the switch, since afterwards the current thread says nothing about the caller.
    const bool fromMainThread = loop != nullptr && loop->IsMainThread();
    std::exception_ptr failure;
    try {
        const std::string url = Settings::CdnStorageHost() + StoragePath(uploadedFileName);
        const std::string accessKey = Flickvane::CMS::RequireSecret(Flickvane::CMS::CdnAccessKeyVariable);
        co_await Platform::SwitchToThreadPool{};
        PutFile(url, accessKey, path);
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch block.
        failure = std::current_exception();
    }
    if (fromMainThread) co_await Platform::SwitchToMainThread{};
    if (failure) std::rethrow_exception(failure);
}

void CdnUploader::Start() {
    startRoutine = Flickvane::CMS::StartTrackedRoutine(
        *this, [] { return UploadFileAsync("E:/asd.json", "Thumbs/asd-online.json"); });
}
