// The multipart file body of the upload operations: one part named "file" over the caller's stream, with a
// fresh GUID boundary. The body owns the stream from now on and releases it when the operation ends.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cms/management/core/FileTypes.h"
#include "platform/net/HttpMessages.h"

namespace Zavuzod::Morlo::Detail {

// A new random GUID in its default text form: 32 lower-case hex digits grouped 8-4-4-4-12.
std::string NewGuidText();

class MultipartBody final : public Platform::HttpBodySource, public std::enable_shared_from_this<MultipartBody> {
public:
    // Refuses, before anything is sent: a null stream (argument-null "Data"), a file name that is empty or only
    // white space or holds CR or LF (std::invalid_argument), a content type that is no media type
    // (std::invalid_argument).
    static std::shared_ptr<MultipartBody> Make(FileParameter file);

    // Sets the request's Content-Type "multipart/form-data; boundary=<guid>" and makes this its body source: the
    // stream is read while the request is sent, never copied whole.
    void Attach(Platform::HttpRequest& request);
    // Closes the caller's stream; idempotent.
    void Release() noexcept;

    const std::string& Boundary() const { return boundary_; }

    // The body's length when the stream can tell its size (then sent with Content-Length), else null (chunked).
    std::optional<std::uint64_t> Length() const override { return length_; }
    // Feeds the transfer: the part's head, the stream from its current position, the closing delimiter.
    std::size_t Read(char* buffer, std::size_t size) override;

private:
    MultipartBody() = default;

    std::mutex mutex_;
    std::unique_ptr<std::istream> data_;
    std::string boundary_;
    std::string head_;
    std::string tail_;
    std::size_t headAt_ = 0;
    std::size_t tailAt_ = 0;
    bool dataDone_ = false;
    std::optional<std::uint64_t> length_;
};

}  // namespace Zavuzod::Morlo::Detail
