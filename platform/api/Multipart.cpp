/*
 * Turns bound files into a multipart/form-data request body and streams it out on demand.
 * PartHeaders checks and writes a part's header lines; the constructor later puts the delimiter in
 * front of them and adds up the length. Read steps through head, data and line break of each part,
 * then the closing delimiter. Read and Release may overlap: the mutex guards the position and the
 * stream pointers and is dropped while a caller's stream is read.
 */
#include "platform/api/Multipart.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <istream>
#include <random>
#include <stdexcept>

#include "platform/text/Encoding.h"

namespace Platform::Api {

namespace {

// How long a read may run before it counts as stalled: Release waits for a read younger than this.
constexpr auto kStalledRead = std::chrono::seconds(1);

bool IsTokenChar(unsigned char c) { return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr; }

// type "/" subtype *( ";" name "=" ( token / quoted-string ) ), as a media-type parser accepts it.
bool IsMediaType(std::string_view text) {
    // Both lambdas advance this one cursor, so each check starts where the last one stopped.
    // "text/plain; charset=utf-8" passes with one round of the loop; "text/plain;" fails because a
    // parameter must follow the semicolon.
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
        if (text[at] != ';') return false;
        ++at;
        skipSpace();
        if (!token() || at >= text.size() || text[at] != '=') return false;
        ++at;
        if (at < text.size() && text[at] == '"') {
            ++at;
            while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
            // A backslash skips two characters and can carry the cursor past the end, hence >=
            // here; an unclosed quote is refused.
            if (at >= text.size()) return false;
            ++at;
        } else if (!token()) {
            return false;
        }
        skipSpace();
    }
    return true;
}

// RFC 7578: the value in quotes with '"' and '\' escaped; line breaks cannot be expressed and are refused.
std::string Quoted(std::string_view value) {
    std::string out = "\"";
    for (const char c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            throw std::invalid_argument("A multipart name or file name may not contain a line break or NUL.");
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

// What is left of a stream that can seek; null for one that cannot.
std::optional<std::uint64_t> RemainingSize(std::istream& stream) {
    const auto start = stream.tellg();
    std::optional<std::uint64_t> size;
    // Measured by seeking to the end and back, since Read later starts from wherever the stream
    // stands. A 100-byte stream standing at 30 gives 70.
    if (start != std::streampos(-1) && stream.seekg(0, std::ios::end)) {
        const auto end = stream.tellg();
        stream.seekg(start);
        if (end != std::streampos(-1) && stream) size = static_cast<std::uint64_t>(end - start);
    }
    // A failed seek leaves error bits set, which would make the later read deliver nothing.
    stream.clear();
    return size;
}

}  // namespace

std::string NewGuidText() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::uint64_t high = random();
    const std::uint64_t low = random();
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(high >> (8 * i));
        bytes[8 + i] = static_cast<unsigned char>(low >> (8 * i));
    }
    // Only the high bits are replaced: 0xAB in byte 6 becomes 0x4B, 0xFF in byte 8 becomes 0xBF.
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

std::string PartHeaders(std::string_view name, const FileParameter& file) {
    std::string headers;
    if (file.contentType && !file.contentType->empty()) {
        if (!IsMediaType(*file.contentType))
            throw std::invalid_argument("The format of the content type of the file is invalid.");
        headers += "Content-Type: " + *file.contentType + "\r\n";
    }
    const std::string fileName = file.fileName.value_or("file");
    // all_of is true for an empty range, so this test refuses "" too; a null name has already
    // become "file".
    if (std::all_of(fileName.begin(), fileName.end(), [](unsigned char c) { return std::isspace(c); }))
        throw std::invalid_argument("The value cannot be null or empty. (Parameter 'fileName')");
    headers += "Content-Disposition: form-data; name=" + Quoted(name) + "; filename=" + Quoted(fileName) +
               "; filename*=utf-8''" + Text::PercentEncode(fileName) + "\r\n";
    return headers;
}

MultipartBody::MultipartBody(std::vector<ArgsCore::NamedFile> files) : boundary_(NewGuidText()) {
    std::uint64_t length = 0;
    bool known = true;  // a stream of unknown size: the body goes out chunked
    for (ArgsCore::NamedFile& file : files) {
        Part& part =
            parts_.emplace_back(Part{"--" + boundary_ + "\r\n" + file.headers + "\r\n", std::move(file.file.data)});
        const std::optional<std::uint64_t> size = part.data ? RemainingSize(*part.data) : 0;
        known = known && size.has_value();
        // The 2 is the line break after the data. A 150-byte head with 1000 bytes of data adds
        // 1152. The sum has to match what Read hands out, and one unknown size leaves length_
        // null.
        if (known) length += part.head.size() + *size + 2;
    }
    tail_ = "--" + boundary_ + "--\r\n";
    if (known) length_ = length + tail_.size();
}

std::shared_ptr<MultipartBody> MultipartBody::Attach(HttpRequest& request, std::vector<ArgsCore::NamedFile> files) {
    auto body = std::make_shared<MultipartBody>(std::move(files));
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + body->boundary_);
    request.bodySource = body;
    return body;
}

// Copies what fits, resuming at at_, so a piece may span several Read calls: a 42-byte tail with
// room for 30 goes out as 30, then 12. Read resets at_ between pieces.
std::size_t MultipartBody::Copy(std::string_view text, char* out, std::size_t room) {
    const std::size_t count = std::min(room, text.size() - at_);
    std::memcpy(out, text.data() + at_, count);
    at_ += count;
    return count;
}

std::size_t MultipartBody::Read(char* buffer, std::size_t size) {
    std::unique_lock lock(mutex_);
    std::size_t written = 0;
    // Once the tail is out, part_ stands one past parts_.size(), so later calls skip the loop and
    // return 0.
    while (written < size && part_ <= parts_.size()) {
        if (released_) throw std::runtime_error("The upload's stream was released before it was sent.");
        if (part_ == parts_.size()) {
            written += Copy(tail_, buffer + written, size - written);
            if (at_ == tail_.size()) ++part_, at_ = 0;
            break;
        }
        Part& part = parts_[part_];
        if (stage_ == 0) {
            written += Copy(part.head, buffer + written, size - written);
            if (at_ == part.head.size()) stage_ = 1, at_ = 0;
        } else if (stage_ == 1) {
            // The caller's stream is read without the lock, so that Release need not wait for a stalled read.
            const std::shared_ptr<std::istream> data = part.data;
            std::size_t count = 0;
            bool failed = false;
            // Set before the lock is dropped, so that Release sees the read in progress and knows
            // when it began.
            reading_ = true;
            readStarted_ = std::chrono::steady_clock::now();
            lock.unlock();
            try {
                data->read(buffer + written, static_cast<std::streamsize>(size - written));
                count = static_cast<std::size_t>(data->gcount());
                failed = data->bad();
            } catch (...) {
                // Kept as a flag so that this path also retakes the lock and clears reading_;
                // otherwise Release would wait out its limit and leave the streams held.
                failed = true;
            }
            lock.lock();
            reading_ = false;
            readEnded_.notify_all();
            // Release may have given up waiting and left the streams to this read; dropping them a
            // second time does no harm.
            if (released_) {
                DropStreams();
                throw std::runtime_error("The upload's stream was released before it was sent.");
            }
            if (failed) throw std::runtime_error("The upload's stream could not be read.");
            written += count;
            // A read of no bytes also ends the part, so a stream that fails without eof cannot
            // loop forever.
            if (data->eof() || count == 0) {
                part.data.reset();  // read to its end: the caller's stream goes now
                stage_ = 2, at_ = 0;
            }
            if (written > 0) break;  // the next read may block: hand over what there is first
        } else {
            written += Copy("\r\n", buffer + written, size - written);
            if (at_ == 2) stage_ = 0, at_ = 0, ++part_;
        }
    }
    return written;
}

void MultipartBody::DropStreams() noexcept {
    for (Part& part : parts_) part.data.reset();
}

void MultipartBody::Release() noexcept {
    std::unique_lock lock(mutex_);
    released_ = true;
    // The limit counts from the start of the read, not from this call: a read begun 0.4 s ago gets
    // 0.6 s more, one older than a second gets none. Waiting gives up the mutex, which Read needs
    // to clear reading_.
    if (reading_) readEnded_.wait_until(lock, readStarted_ + kStalledRead, [this] { return !reading_; });
    if (!reading_) DropStreams();  // else the stalled read lets go of them when it returns
}

}  // namespace Platform::Api
