/*
 * Builds a one-file multipart body and feeds it out piece by piece. Make checks the arguments,
 * prepares the bytes before and after the file and measures the stream; Attach then ties the body
 * to a request, and Read hands out head, file and tail in turn, keeping its place between calls.
 * Read and Release share a mutex, because both touch the caller's stream.
 */
#include "cms/management/core/Multipart.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <stdexcept>

#include "platform/net/ArgumentNullException.h"
#include "platform/text/Encoding.h"

namespace Zavuzod::Morlo::Detail {

namespace {

bool IsTokenChar(unsigned char c) { return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr; }

// type "/" subtype *( ";" name "=" ( token / quoted-string ) ), as a media-type parser accepts it.
bool IsMediaType(std::string_view text) {
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    };
    const auto token = [&] {
        const std::size_t start = at;
        while (at < text.size() && IsTokenChar(static_cast<unsigned char>(text[at]))) ++at;
        return at > start;
    };
    skipSpace();
    if (!token() || at >= text.size() || text[at] != '/') return false;
    ++at;
    if (!token()) return false;
    skipSpace();
    while (at < text.size()) {
        // Each round takes one whole parameter, so "text/plain; charset=utf-8" passes, while
        // "text/plain;" fails for want of a name after the semicolon.
        if (text[at] != ';') return false;
        ++at;
        skipSpace();
        if (!token() || at >= text.size() || text[at] != '=') return false;
        ++at;
        if (at < text.size() && text[at] == '"') {
            ++at;
            while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
            // A backslash as the last character steps two places, past the end, hence >= and not
            // ==.
            if (at >= text.size()) return false;
            ++at;
        } else if (!token()) {
            return false;
        }
        skipSpace();
    }
    return true;
}

// RFC 7578: the name in quotes with '"' and '\' escaped; line breaks cannot be expressed and are refused.
std::string Quoted(std::string_view value) {
    std::string out = "\"";
    for (const char c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            throw std::invalid_argument("A multipart file name may not contain a line break or NUL.");
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace

std::string NewGuidText() {
    // One generator per thread, so concurrent uploads need no lock here.
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::uint64_t high = random();
    const std::uint64_t low = random();
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(high >> (8 * i));
        bytes[8 + i] = static_cast<unsigned char>(low >> (8 * i));
    }
    // The two masks keep the random low bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8
    // becomes 0xBF, so the third group starts with 4 and the fourth with 8, 9, a or b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::shared_ptr<MultipartBody> MultipartBody::Make(FileParameter file) {
    std::shared_ptr<MultipartBody> body(new MultipartBody());
    // Taken over first, so that the stream is released whatever is refused below.
    body->data_ = std::move(file.Data);
    if (!body->data_) throw Platform::ArgumentNullException("Data");
    const std::string fileName = file.FileName.value_or("file");
    // An absent name has become "file" by now, but a given "" stays empty, and all_of is true for
    // an empty range, so it is refused too.
    if (std::all_of(fileName.begin(), fileName.end(), [](unsigned char c) { return std::isspace(c); }))
        throw std::invalid_argument("The value cannot be null or empty. (Parameter 'fileName')");
    body->boundary_ = NewGuidText();
    std::string& head = body->head_;
    head = "--" + body->boundary_ + "\r\n";
    if (file.ContentType && !file.ContentType->empty()) {
        if (!IsMediaType(*file.ContentType))
            throw std::invalid_argument("The format of the content type of the file is invalid.");
        head += "Content-Type: " + *file.ContentType + "\r\n";
    }
    head += "Content-Disposition: form-data; name=\"file\"; filename=" + Quoted(fileName) + "; filename*=utf-8''" +
            Platform::Text::PercentEncode(fileName) + "\r\n\r\n";
    body->tail_ = "\r\n--" + body->boundary_ + "--\r\n";
    // A stream that can seek tells the rest of its size, so the body goes out with a length.
    std::istream& data = *body->data_;
    // Counts from the caller's position, not from the beginning: a 100-byte stream standing at 10
    // adds 90 bytes to head and tail. The seek back must succeed as well, or no length is given.
    const auto start = data.tellg();
    if (start != std::streampos(-1) && data.seekg(0, std::ios::end)) {
        const auto end = data.tellg();
        data.seekg(start);
        if (end != std::streampos(-1) && data)
            body->length_ = head.size() + static_cast<std::uint64_t>(end - start) + body->tail_.size();
    }
    // A failed tellg or seekg leaves failbit set, which would make the first read in Read return
    // nothing.
    data.clear();
    return body;
}

// Needs a body owned by a shared_ptr, which Make provides; shared_from_this throws otherwise.
void MultipartBody::Attach(Platform::HttpRequest& request) {
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary_);
    request.bodySource = shared_from_this();
}

// One call may cross all three pieces. With a 150-byte head, 20 file bytes and the 44-byte tail, a
// 200-byte buffer gets 150 + 20 + 30, the next call the last 14, and the one after that 0, which
// marks the end.
std::size_t MultipartBody::Read(char* buffer, std::size_t size) {
    std::lock_guard lock(mutex_);
    std::size_t written = 0;
    if (headAt_ < head_.size()) {
        const std::size_t count = std::min(size, head_.size() - headAt_);
        std::memcpy(buffer, head_.data() + headAt_, count);
        headAt_ += count;
        written += count;
    }
    if (written < size && !dataDone_) {
        // Reached only while file bytes may still be due; once dataDone_ is set, the tail goes out
        // even after Release.
        if (!data_) throw std::runtime_error("The upload's stream was released before it was sent.");
        data_->read(buffer + written, static_cast<std::streamsize>(size - written));
        const auto count = static_cast<std::size_t>(data_->gcount());
        if (data_->bad()) throw std::runtime_error("The upload's stream could not be read.");
        written += count;
        // A read that takes exactly the remaining bytes does not set eof; the next call then gets
        // 0 bytes, ends the file piece and goes straight on to the tail.
        if (data_->eof() || count == 0) dataDone_ = true;
    }
    if (written < size && dataDone_ && tailAt_ < tail_.size()) {
        const std::size_t count = std::min(size - written, tail_.size() - tailAt_);
        std::memcpy(buffer + written, tail_.data() + tailAt_, count);
        tailAt_ += count;
        written += count;
    }
    return written;
}

// Waits for a Read in progress on another thread, so the stream is not destroyed under it.
void MultipartBody::Release() noexcept {
    std::lock_guard lock(mutex_);
    data_.reset();
}

}  // namespace Zavuzod::Morlo::Detail
