// The file types of the management client: the file argument of the uploads and the result of the file
// operations, which owns the streamed HTTP response until it is destroyed.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "cms/management/core/HeaderMap.h"

namespace Zavuzod::Morlo {

// An upload's file. The upload takes the stream over: it reads it while the request is sent and releases it
// when the operation ends, whatever the outcome, so pass the parameter by move.
struct FileParameter {
    FileParameter() = default;
    explicit FileParameter(std::unique_ptr<std::istream> data) : Data(std::move(data)) {}
    FileParameter(std::unique_ptr<std::istream> data, std::optional<std::string> fileName)
        : Data(std::move(data)), FileName(std::move(fileName)) {}
    FileParameter(std::unique_ptr<std::istream> data, std::optional<std::string> fileName,
                  std::optional<std::string> contentType)
        : Data(std::move(data)), FileName(std::move(fileName)), ContentType(std::move(contentType)) {}

    std::unique_ptr<std::istream> Data;
    std::optional<std::string> FileName;     // null: the part is named "file"
    std::optional<std::string> ContentType;  // null or "": the part carries no media type of its own
};

// A binary result. Move-only; destroying it releases the stream, then the response, then the client (when
// given) in this order. The operations give no client: the injected HTTP client is never released by it.
class FileResponse {
public:
    FileResponse(int statusCode, HeaderMap headers, std::unique_ptr<std::istream> stream, std::shared_ptr<void> client,
                 std::shared_ptr<void> response);
    ~FileResponse();
    FileResponse(FileResponse&&) noexcept = default;
    FileResponse& operator=(FileResponse&& other) noexcept;
    FileResponse(const FileResponse&) = delete;
    FileResponse& operator=(const FileResponse&) = delete;

    int StatusCode() const noexcept { return statusCode_; }
    const HeaderMap& Headers() const noexcept { return headers_; }
    // The body, read as it arrives. Reads block the calling thread; a read fails with the transfer's error (the
    // client's limits included). The result belongs to the caller: the operation's token no longer reaches it.
    // After Dispose the stream is closed: reads fail.
    std::istream& Stream() const noexcept;
    bool IsPartial() const noexcept { return statusCode_ == 206; }

    // Releases the stream, the response and the client now (destroying does the same).
    void Dispose() noexcept;

private:
    int statusCode_;
    HeaderMap headers_;
    std::unique_ptr<std::istream> stream_;
    std::shared_ptr<void> client_;
    std::shared_ptr<void> response_;
};

}  // namespace Zavuzod::Morlo
