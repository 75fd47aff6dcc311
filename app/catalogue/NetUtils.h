// The remote size probe: a scene behaviour that finds out how large a remote file is, which the thumbnail
// cache compares with its disk copy; plus an MD5 digest helper.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/tasks/Task.h"

namespace Flickvane::App {

// A failed size query; its message is the reason given to the failure callback.
class FileSizeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NetUtils : public Platform::Behaviour {
public:
    using OnSize = std::function<void(std::int64_t)>;
    using OnFailure = std::function<void(std::string)>;

    // The remembered instance, or the scene's single NetUtils when none is remembered or it was destroyed.
    static NetUtils* Instance();

    // The probe below as a task: fails with FileSizeError (also when the scene has no NetUtils).
    static Platform::Task<std::int64_t> GetFileSize(std::string url);
    // Runs the probe as a routine of Instance(); throws std::logic_error when the scene has no NetUtils.
    static void GetFileSize(std::string url, OnSize onSuccess, OnFailure onFailure);
    // The probe, as a routine for a behaviour to run: downloads `url` with the simple URL download and reads
    // its Content-Length. Exactly one of the callbacks (either may be empty) is called, on the main thread.
    static Platform::Task<> GetFileSizeAsync(std::string url, OnSize onSuccess, OnFailure onFailure);

    // A HEAD request on the general HTTP client: the Content-Length of a success answer. Fails with
    // FileSizeError otherwise, or with the request's own error. Completes on a pool thread.
    static Platform::Task<std::int64_t> GetFileSizeAsync(std::string url);

    // The MD5 digest of the UTF-8 bytes of `input`, as 32 lower-case hexadecimal digits.
    static std::string GetMd5Hash(const std::string& input);
};

}  // namespace Flickvane::App
