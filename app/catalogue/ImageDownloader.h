// A small scene behaviour that runs the engine's simple URL download as a routine of its object. It serves the
// catalogue files and the thumbnail images alike.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/tasks/Task.h"

// The error of a failed download; its message is the download's error text.
class DownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Outside the class, so that it can be a default argument of the class's own members.
struct DownloadOptions {
    std::optional<std::chrono::seconds> idleTimeout{};  // a peer silent for this long fails the download
    std::stop_token cancellation{};                     // a stop aborts the download ("Request aborted")
};

class ImageDownloader : public Platform::Behaviour {
public:
    using OnSuccess = std::function<void(std::vector<std::uint8_t>)>;
    using OnError = std::function<void(std::exception_ptr)>;

    // Catalogue files and pictures larger than this fail: a body that never ends must not exhaust memory.
    static constexpr std::size_t MaxBodyBytes = std::size_t{256} << 20;

    using Options = DownloadOptions;

    // A new downloader on a new object of the active scene that survives scene loads. Every call makes a new
    // object; nothing destroys them.
    static ImageDownloader& New();

    // The body bytes of `url`; fails with DownloadError when the download reports an error, and with
    // OperationCanceledException when it ended because the app is closing.
    Platform::Task<std::vector<std::uint8_t>> Download(std::string url, Options options = {});
    void Download(std::string url, OnSuccess onSuccess, OnError onError, Options options = {});

    // The download itself, as a routine for a behaviour to run: exactly one of the callbacks (either may be
    // empty) is called. The body is handed over, never copied.
    static Platform::Task<> DownloadAsync(std::string url, OnSuccess onSuccess, OnError onError, Options options = {});
};
