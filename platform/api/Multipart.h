// The multipart/form-data body of the upload operations: one part per bound file, each read from the caller's
// stream while the request is sent (never copied whole), under a fresh GUID boundary.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/Operation.h"
#include "platform/net/HttpMessages.h"

namespace Platform::Api {

// A new random GUID in its default text form: 32 lower-case hex digits grouped 8-4-4-4-12.
std::string NewGuidText();

// The header lines of the part that carries `file` under the form field `name`: its Content-Type when it has
// one, then a form-data Content-Disposition with the name, the file name (RFC 7578 quoting) and the file name
// again in the extended form (UTF-8). Throws std::invalid_argument, in this order, for a content type that is no
// media type, a file name that is empty or only white space, and a name or file name with CR, LF or NUL.
std::string PartHeaders(std::string_view name, const FileParameter& file);

class MultipartBody final : public HttpBodySource {
public:
    // The files as bound (their part headers made already); the body takes their streams over.
    explicit MultipartBody(std::vector<ArgsCore::NamedFile> files);

    // Makes a body of `files` the request's: Content-Type "multipart/form-data; boundary=<guid>", the boundary
    // unquoted, and the body read as the request is sent.
    static std::shared_ptr<MultipartBody> Attach(HttpRequest& request, std::vector<ArgsCore::NamedFile> files);

    const std::string& Boundary() const noexcept { return boundary_; }

    // Known when every stream can tell the rest of its size (the body then goes out with a length); else null.
    std::optional<std::uint64_t> Length() const override { return length_; }
    // Each part's delimiter and headers, its stream from the position it had when bound, then the closing
    // delimiter. A stream is let go as soon as it has been read to its end.
    std::size_t Read(char* buffer, std::size_t size) override;

    // Lets go of the callers' streams, once the operation is over. A stream in the middle of a read is let go
    // when that read returns; a read that has been stalled for a while is not waited for. Idempotent.
    void Release() noexcept;

private:
    struct Part {
        std::string head;  // delimiter line, header lines, blank line
        std::shared_ptr<std::istream> data;
    };

    std::size_t Copy(std::string_view text, char* out, std::size_t room);
    void DropStreams() noexcept;

    std::string boundary_;
    std::vector<Part> parts_;
    std::string tail_;
    std::optional<std::uint64_t> length_;

    std::mutex mutex_;
    std::condition_variable readEnded_;
    bool reading_ = false;  // a stream is being read, without the lock
    std::chrono::steady_clock::time_point readStarted_;
    bool released_ = false;
    std::size_t part_ = 0;  // parts_.size(): the tail
    int stage_ = 0;         // within a part: 0 its head, 1 its data, 2 the line break after it
    std::size_t at_ = 0;    // how much of the current head, line break or tail went out
};

}  // namespace Platform::Api
