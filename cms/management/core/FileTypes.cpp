/*
 * Holds a streamed response's parts and lets go of them in one fixed order. The destructor and the
 * move assignment both go through Dispose, and Stream still returns a usable reference once the
 * parts are gone.
 */
#include "cms/management/core/FileTypes.h"

#include <sstream>

namespace Zavuzod::Morlo {

FileResponse::FileResponse(int statusCode, HeaderMap headers, std::unique_ptr<std::istream> stream,
                           std::shared_ptr<void> client, std::shared_ptr<void> response)
    : statusCode_(statusCode),
      headers_(std::move(headers)),
      stream_(stream ? std::move(stream) : std::make_unique<std::istringstream>()),
      client_(std::move(client)),
      response_(std::move(response)) {}

FileResponse::~FileResponse() { Dispose(); }

// Releases what it holds before taking over, since plain member moves would drop the old client
// ahead of the old response. Without the self-check, Dispose would empty the object.
FileResponse& FileResponse::operator=(FileResponse&& other) noexcept {
    if (this != &other) {
        Dispose();
        statusCode_ = other.statusCode_;
        headers_ = std::move(other.headers_);
        stream_ = std::move(other.stream_);
        client_ = std::move(other.client_);
        response_ = std::move(other.response_);
    }
    return *this;
}

std::istream& FileResponse::Stream() const noexcept {
    if (stream_) return *stream_;
    // Disposed or moved from: a closed stream whose reads fail.
    thread_local std::istringstream closed;
    // Set on each call, as an earlier caller may have cleared the state of this per-thread stream.
    closed.setstate(std::ios::badbit);
    return closed;
}

void FileResponse::Dispose() noexcept {
    stream_.reset();
    response_.reset();
    client_.reset();
}

}  // namespace Zavuzod::Morlo
