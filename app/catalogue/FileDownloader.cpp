#include "app/catalogue/FileDownloader.h"

#include <fmt/format.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/net/WebRequest.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/ThreadSwitch.h"

using namespace Platform;

namespace {

// The state as stored: a cancel records whether to delete in the same compare-and-swap that marks it, so the
// pool thread never sees the mark without the choice.
enum RawState : std::uint8_t { kIdle, kDownloading, kErrored, kCancelled, kCancelledDeleting };

double ParseContentLength(const std::optional<std::string>& header) {
    if (!header) return 0;
    std::string_view text(*header);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw std::runtime_error(fmt::format("The Content-Length \"{}\" is not a number.", *header));
    }
    return static_cast<double>(value);
}

// Fills `buffer` unless the body ends first, so that every chunk but the last is whole whatever chunks the
// network delivers.
std::size_t ReadChunk(WebResponse& body, std::vector<char>& buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const std::size_t count = body.Read(buffer.data() + filled, buffer.size() - filled);
        if (count == 0) break;
        filled += count;
    }
    return filled;
}

}  // namespace

struct FileDownloader::Shared {
    std::atomic<std::uint8_t> state{kIdle};
    std::atomic<double> downloadedLength{0};
    std::atomic<double> contentLength{0};
    std::atomic<bool> deleteFileAfterCancel{false};
    // From the start of a download until its task completes: a new one waits for the old one to be gone.
    std::atomic<bool> running{false};
    std::string remotePath;
    std::string localPath;
    std::exception_ptr error;
    // The request in flight, so that a cancel ends the transfer itself at once, whatever it waits for.
    std::mutex requestMutex;
    WebRequest* request = nullptr;

    static bool IsCancel(std::uint8_t raw) noexcept { return raw == kCancelled || raw == kCancelledDeleting; }

    // Any thread, after the state became a cancel.
    void AbortRequest() {
        std::lock_guard lock(requestMutex);
        if (request != nullptr) request->Abort();
    }

    // The blocking part, on the pool thread.
    CompletionResult Transfer(const std::string& remote, const std::string& local, const Tick& tick, int readRate) {
        WebRequest web(remote);
        {
            std::lock_guard lock(requestMutex);
            request = &web;
        }
        struct Forget {
            Shared& shared;
            ~Forget() {
                std::lock_guard lock(shared.requestMutex);
                shared.request = nullptr;
            }
        } forget{*this};
        if (IsCancel(state.load())) web.Abort();  // cancelled before the request could be found
        std::ofstream file;
        try {
            return Copy(web, file, local, tick, readRate);
        } catch (const OperationCanceledException&) {
            if (!IsCancel(state.load())) throw;  // not ours: a failure like any other
            return Stop(file, local);
        }
    }

    CompletionResult Stop(std::ofstream& file, const std::string& local) {
        file.close();
        if (state.load() == kCancelledDeleting) {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::path(local), ignored);
        }
        state.store(kIdle);
        return CompletionResult::Cancelled;
    }

    CompletionResult Copy(WebRequest& web, std::ofstream& file, const std::string& local, const Tick& tick,
                          int readRate) {
        WebResponse body = web.GetResponse();
        contentLength.store(ParseContentLength(body.Header("Content-Length")));
        file.open(std::filesystem::path(local), std::ios::binary | std::ios::trunc);
        if (!file) throw std::runtime_error(fmt::format("Could not create the file {}.", local));

        std::vector<char> buffer(static_cast<std::size_t>(readRate));
        std::size_t count = ReadChunk(body, buffer);
        while (count > 0) {
            if (IsCancel(state.load())) {
                body.Close();
                return Stop(file, local);
            }
            file.write(buffer.data(), static_cast<std::streamsize>(count));
            if (!file) throw std::runtime_error(fmt::format("Could not write the file {}.", local));
            downloadedLength.store(downloadedLength.load() + static_cast<double>(count));
            count = ReadChunk(body, buffer);
            if (tick) tick();
        }
        file.close();
        if (!file) throw std::runtime_error(fmt::format("Could not write the file {}.", local));
        body.Close();
        // A cancel that came after the last chunk was read is not noticed: the download is complete.
        state.store(kIdle);
        return CompletionResult::Downloaded;
    }
};

FileDownloader::FileDownloader() : shared_(std::make_shared<Shared>()) {}

FileDownloader::~FileDownloader() {
    std::uint8_t expected = kDownloading;
    if (shared_->state.compare_exchange_strong(expected, kCancelledDeleting)) shared_->AbortRequest();
}

FileDownloader::State FileDownloader::CurrentState() const noexcept {
    const std::uint8_t raw = shared_->state.load();
    return raw == kCancelledDeleting ? State::Cancelled : static_cast<State>(raw);
}

double FileDownloader::DownloadedLength() const noexcept { return shared_->downloadedLength.load(); }
double FileDownloader::ContentLength() const noexcept { return shared_->contentLength.load(); }
bool FileDownloader::DeleteFileAfterCancel() const noexcept { return shared_->deleteFileAfterCancel.load(); }
const std::string& FileDownloader::RemotePath() const noexcept { return shared_->remotePath; }
const std::string& FileDownloader::LocalPath() const noexcept { return shared_->localPath; }
std::exception_ptr FileDownloader::Error() const noexcept { return shared_->error; }

float FileDownloader::DownloadProgress() const noexcept {
    const double downloaded = DownloadedLength();
    const double total = ContentLength();
    return downloaded != 0 && total != 0 ? static_cast<float>(downloaded / total) : 0.0f;
}

Task<FileDownloader::CompletionResult> FileDownloader::Download(std::string remotePath, std::string localPath,
                                                                Tick tick, int readRate) {
    return Run(shared_, std::move(remotePath), std::move(localPath), std::move(tick), readRate);
}

Task<FileDownloader::CompletionResult> FileDownloader::Download(std::string remotePath, std::string localPath,
                                                                int readRate) {
    return Run(shared_, std::move(remotePath), std::move(localPath), {}, readRate);
}

void FileDownloader::Cancel(bool deleteFile) {
    std::uint8_t expected = kDownloading;
    if (shared_->state.compare_exchange_strong(expected, deleteFile ? kCancelledDeleting : kCancelled)) {
        shared_->deleteFileAfterCancel.store(deleteFile);
        shared_->AbortRequest();
    }
}

Task<FileDownloader::CompletionResult> FileDownloader::Run(std::shared_ptr<Shared> shared, std::string remotePath,
                                                           std::string localPath, Tick tick, int readRate) {
    if (readRate <= 0) throw std::invalid_argument("The read rate must be a positive number of bytes.");
    if (shared->running.exchange(true)) throw std::runtime_error("Already downloading a file");
    shared->downloadedLength.store(0);
    shared->contentLength.store(0);
    shared->error = nullptr;
    shared->remotePath = remotePath;
    shared->localPath = localPath;
    shared->state.store(kDownloading);

    CompletionResult result = CompletionResult::Downloaded;
    std::exception_ptr failure;
    co_await SwitchToThreadPool();
    try {
        result = shared->Transfer(remotePath, localPath, tick, readRate);
    } catch (...) {
        failure = std::current_exception();
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(localPath), ignored);
    }

    // Success and failure alike go back to the main thread, so that the awaiting code never goes on here.
    std::exception_ptr stopped;
    try {
        co_await SwitchToMainThread();
    } catch (...) {
        stopped = std::current_exception();  // the awaiting routine's owner is gone, or no frame loop runs
    }
    if (failure) {
        shared->error = failure;
        shared->state.store(kErrored);
    }
    shared->running.store(false);
    if (stopped) std::rethrow_exception(stopped);
    if (failure) std::rethrow_exception(failure);
    co_return result;
}
