// Copies one remote file to a local file chunk by chunk on a pool thread, with progress figures, an optional
// per-chunk callback and cancellation. The playback screen fetches caption files with it.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/tasks/Task.h"

class FileDownloader {
public:
    enum class State : int { Idle = 0, Downloading = 1, Errored = 2, Cancelled = 3 };
    enum class CompletionResult : int { Downloaded = 0, Cancelled = 1 };
    using Tick = std::function<void()>;
    static constexpr int DefaultReadRate = 4096;

    FileDownloader();
    // A download still running is cancelled (its transfer ended), deleting its partial file; it stops on its own
    // pool thread.
    ~FileDownloader();
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    // Atomic: written by the pool thread and by Cancel while any thread reads them.
    State CurrentState() const noexcept;
    double DownloadedLength() const noexcept;
    double ContentLength() const noexcept;  // the "Content-Length" header; 0 when it is missing
    bool DeleteFileAfterCancel() const noexcept;

    // Set on the main thread only (when a download starts, and when it fails): read them there.
    const std::string& RemotePath() const noexcept;
    const std::string& LocalPath() const noexcept;
    std::exception_ptr Error() const noexcept;  // the last failure; null once a new download starts

    float DownloadProgress() const noexcept;
    bool IsIdle() const noexcept { return CurrentState() == State::Idle; }
    bool IsDownloading() const noexcept { return CurrentState() == State::Downloading; }
    bool IsErrored() const noexcept { return CurrentState() == State::Errored; }
    bool IsCancelled() const noexcept { return CurrentState() == State::Cancelled; }

    // Call on the main thread. Completes there, with Downloaded or Cancelled, and also fails there, with the
    // error that Error() then holds. `tick` runs on the pool thread after each chunk written; chunks are
    // `readRate` bytes, the last one shorter. Fails at once with "Already downloading a file" until the
    // previous download has fully stopped, that is, until its task has completed.
    Platform::Task<CompletionResult> Download(std::string remotePath, std::string localPath, Tick tick = {},
                                              int readRate = DefaultReadRate);
    Platform::Task<CompletionResult> Download(std::string remotePath, std::string localPath, int readRate);

    // While Downloading: ends the transfer at once, whether it waits for the headers or for the body, and the
    // download stops without writing another chunk, deleting the partial file when `deleteFile` is set.
    // Otherwise nothing happens.
    void Cancel(bool deleteFile);

private:
    struct Shared;
    static Platform::Task<CompletionResult> Run(std::shared_ptr<Shared> shared, std::string remotePath,
                                                std::string localPath, Tick tick, int readRate);

    // Shared with the running download, so that it may outlive this object.
    std::shared_ptr<Shared> shared_;
};
