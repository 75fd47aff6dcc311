#include "app/playback/WebvttSubripConverter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/playback/TextDecoding.h"

namespace VttSrtConverter::Core {
namespace {

// Splits text into lines at CR, LF or CR LF. A final line end does not start another line, so "a\n" is one
// line. The next CR and the next LF are looked up separately and remembered, which keeps the scan linear
// whatever line ends the text uses.
class LineReader {
public:
    explicit LineReader(std::string_view text) : _text(text), _nextLf(Find('\n')), _nextCr(Find('\r')) {}

    bool Next(std::string_view& line) {
        if (_pos >= _text.size()) return false;
        if (_nextLf < _pos) _nextLf = Find('\n');
        if (_nextCr < _pos) _nextCr = Find('\r');
        const std::size_t end = std::min(_nextLf, _nextCr);
        line = _text.substr(_pos, end - _pos);
        if (end == _text.size()) {
            _pos = end;
        } else if (_text[end] == '\r' && end + 1 < _text.size() && _text[end + 1] == '\n') {
            _pos = end + 2;
        } else {
            _pos = end + 1;
        }
        return true;
    }

private:
    std::size_t Find(char c) const {
        const void* hit = std::memchr(_text.data() + _pos, c, _text.size() - _pos);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - _text.data()) : _text.size();
    }

    std::string_view _text;
    std::size_t _pos = 0;
    std::size_t _nextLf;
    std::size_t _nextCr;
};

constexpr bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// White space as the caption format's authors meant it: ASCII tab to carriage return and space, U+0085,
// and the Unicode space, line and paragraph separators, all in UTF-8.
std::size_t WhiteSpaceAt(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const std::size_t left = s.size() - i;
    const unsigned char c = b(0);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (c < 0xC2) return 0;
    if (c == 0xC2) return left >= 2 && (b(1) == 0x85 || b(1) == 0xA0) ? 2 : 0;
    if (left < 3) return 0;
    if (c == 0xE1) return b(1) == 0x9A && b(2) == 0x80 ? 3 : 0;  // U+1680
    if (c == 0xE3) return b(1) == 0x80 && b(2) == 0x80 ? 3 : 0;  // U+3000
    if (c != 0xE2) return 0;
    if (b(1) == 0x81) return b(2) == 0x9F ? 3 : 0;  // U+205F
    if (b(1) != 0x80) return 0;
    const unsigned char t = b(2);
    return (t >= 0x80 && t <= 0x8A) || t == 0xA8 || t == 0xA9 || t == 0xAF ? 3 : 0;  // U+2000-200A, 2028, 2029, 202F
}

// Length of the white-space character that ends s, or 0. Every candidate starts with a lead byte, so a
// match can never be the tail of a longer character.
std::size_t WhiteSpaceBefore(std::string_view s) {
    for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n) {
        if (WhiteSpaceAt(s, s.size() - n) == n) return n;
    }
    return 0;
}

bool IsWhiteSpaceOnly(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = WhiteSpaceAt(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = WhiteSpaceAt(s, 0);
        if (n == 0) break;
        s.remove_prefix(n);
    }
    while (!s.empty()) {
        const std::size_t n = WhiteSpaceBefore(s);
        if (n == 0) break;
        s.remove_suffix(n);
    }
    return s;
}

struct Time {
    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
};

bool TwoDigits(std::string_view s, std::size_t at, int max, int& value) {
    const auto d0 = static_cast<unsigned char>(s[at] - '0');
    const auto d1 = static_cast<unsigned char>(s[at + 1] - '0');
    if (d0 > 9 || d1 > 9) return false;
    value = d0 * 10 + d1;
    return value <= max;
}

// Exact "mm:ss,fff" or, with hours, "HH:mm:ss,fff". The line's dots all count as commas by now, so a dot
// is accepted where the comma goes; that spares copying the line to rewrite it.
bool ParseTime(std::string_view s, bool withHours, Time& t) {
    std::size_t at = 0;
    if (withHours) {
        if (s.size() != 12 || !TwoDigits(s, 0, 23, t.hours) || s[2] != ':') return false;
        at = 3;
    } else if (s.size() != 9) {
        return false;
    }
    if (!TwoDigits(s, at, 59, t.minutes) || s[at + 2] != ':') return false;
    if (!TwoDigits(s, at + 3, 59, t.seconds) || (s[at + 5] != ',' && s[at + 5] != '.')) return false;
    int ms = 0;
    for (std::size_t k = at + 6; k < at + 9; ++k) {
        const auto d = static_cast<unsigned char>(s[k] - '0');
        if (d > 9) return false;
        ms = ms * 10 + d;
    }
    t.milliseconds = ms;
    return true;
}

template <class Out>
void AppendTime(Out& out, const Time& t) {
    const auto digit = [](int v) { return static_cast<char>('0' + v); };
    const char text[12] = {digit(t.hours / 10),
                           digit(t.hours % 10),
                           ':',
                           digit(t.minutes / 10),
                           digit(t.minutes % 10),
                           ':',
                           digit(t.seconds / 10),
                           digit(t.seconds % 10),
                           ',',
                           digit(t.milliseconds / 100),
                           digit(t.milliseconds / 10 % 10),
                           digit(t.milliseconds % 10)};
    out.append(text, sizeof text);
}

// Quotes at most a short, whole-character prefix of the offending text, so a huge line cannot bloat the log.
std::string Excerpt(std::string_view s) {
    constexpr std::size_t limit = 40;
    if (s.size() <= limit) return std::string(s);
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return std::string(s.substr(0, cut)) + "...";
}

[[noreturn]] void ThrowFormatError(std::string_view text, std::string_view format) {
    throw FormatError(fmt::format("The timecode \"{}\" does not match the time format \"{}\".", Excerpt(text), format));
}

Time ParseOrThrow(std::string_view text, bool withHours) {
    Time t;
    if (!ParseTime(text, withHours, t)) {
        ThrowFormatError(
            text, withHours ? WebvttSubripConverter::extendedTimeFormat : WebvttSubripConverter::simpleTimeFormat);
    }
    return t;
}

// Writes the "start --> end" line of a timecode line. The "." to "," rewrite needs no copy: no later step
// looks for either character except the time parser, which takes both.
template <class Out>
void AppendTimecode(Out& out, std::string_view line) {
    const std::string_view cut = WebvttSubripConverter::DeleteCueSettings(line);
    const std::size_t dash = cut.find('-');
    const std::size_t arrow = cut.find('>');
    // A letter before the arrow cuts the arrow away with the settings; such a line has no start and end.
    if (dash == std::string_view::npos || arrow == std::string_view::npos) {
        ThrowFormatError(cut, WebvttSubripConverter::extendedTimeFormat);
    }
    const std::string_view start = cut.substr(0, dash);
    const std::string_view end = cut.substr(arrow + 1);
    const auto startColons = std::count(start.begin(), start.end(), ':');
    if (startColons != std::count(end.begin(), end.end(), ':')) {
        throw ConversionError(std::string(Strings::invalidTimeFormat));
    }
    const bool withHours = startColons == 2;
    const Time startTime = ParseOrThrow(Trim(start), withHours);
    const Time endTime = ParseOrThrow(Trim(end), withHours);
    AppendTime(out, startTime);
    out += " --> ";
    AppendTime(out, endTime);
    out += '\n';
}

template <class Out>
void AppendCounter(Out& out, std::size_t counter) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, counter);
    out.append(text, static_cast<std::size_t>(result.ptr - text));
    out += '\n';
}

// ---- files ----

[[noreturn]] void ThrowFileError(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    int get() const { return _fd; }
    // Closes now so that a failing close (a late write error) can be reported; returns 0 or an errno value.
    int Close() {
        const int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int _fd;
};

// The input's file name without its extension (the text from its last dot on), plus ".srt".
std::filesystem::path OutputFileName(const std::filesystem::path& inputFilePath) {
    std::string name = inputFilePath.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    name += WebvttSubripConverter::subripFileExtension;
    return name;
}

// The caption file's bytes: a regular file is mapped rather than read, so that its pages are not copied and
// no buffer of its size is allocated; anything else (a pipe) is read whole.
class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path) {
        constexpr const char* what = "Cannot read the caption file";
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0) ThrowFileError(what, path, errno);
        struct stat info {};
        if (::fstat(file.get(), &info) != 0) ThrowFileError(what, path, errno);
        if (S_ISDIR(info.st_mode)) ThrowFileError(what, path, EISDIR);
        if (S_ISREG(info.st_mode) && info.st_size > 0) {
            const auto size = static_cast<std::size_t>(info.st_size);
            void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.get(), 0);
            if (mapped != MAP_FAILED) {
                _mapped = {static_cast<const char*>(mapped), size};
                return;
            }
        }
        _read = ReadWholeFile(file.get(), path);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() {
        if (_mapped.data() != nullptr) ::munmap(const_cast<char*>(_mapped.data()), _mapped.size());
    }

    std::string_view Bytes() const { return _mapped.data() != nullptr ? _mapped : std::string_view(_read); }

private:
    static std::string ReadWholeFile(int fd, const std::filesystem::path& path) {
        std::string data(std::size_t{64} * 1024, '\0');
        std::size_t used = 0;
        for (;;) {
            if (used == data.size()) data.resize(data.size() * 2);
            const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
            if (n < 0) {
                if (errno == EINTR) continue;
                ThrowFileError("Cannot read the caption file", path, errno);
            }
            if (n == 0) break;
            used += static_cast<std::size_t>(n);
        }
        data.resize(used);
        return data;
    }

    std::string_view _mapped;
    std::string _read;
};

// The SubRip file as it is converted: a temporary file next to the target, written through a small buffer and
// renamed over the target by Commit, so that readers see either the old file or the whole new one and a
// failed conversion (the temporary file is removed) leaves nothing behind. A temporary file that cannot be
// made fails at Commit, so that an error in the text is reported first, as when the output was built whole.
// The data is not flushed to disk: the output can always be made again from its caption file, and a flush
// would double the time of a large conversion.
class OutputFile {
public:
    explicit OutputFile(std::filesystem::path target) : _target(std::move(target)) {
        std::random_device random;
        for (int attempt = 0; _fd < 0; ++attempt) {
            _temporary = _target;
            _temporary += fmt::format(".{:08x}.tmp", random());
            _fd = ::open(_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (_fd < 0 && (errno != EEXIST || attempt == 8)) {
                _error = errno;
                break;
            }
        }
        _buffer.reserve(kBufferSize);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() {
        if (_fd < 0) return;
        ::close(_fd);
        ::unlink(_temporary.c_str());
    }

    void append(const char* data, std::size_t size) {
        if (_buffer.size() + size > kBufferSize) Flush();
        if (size > kBufferSize) {
            Write(data, size);
        } else {
            _buffer.append(data, size);
        }
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    OutputFile& operator+=(std::string_view text) {
        append(text);
        return *this;
    }
    OutputFile& operator+=(char c) {
        if (_buffer.size() == kBufferSize) Flush();
        _buffer += c;
        return *this;
    }

    void Commit() {
        Flush();
        if (_error == 0) {
            const int fd = std::exchange(_fd, -1);
            if (::close(fd) != 0) _error = errno;
            if (_error == 0 && ::rename(_temporary.c_str(), _target.c_str()) != 0) _error = errno;
            if (_error != 0) ::unlink(_temporary.c_str());
        }
        if (_error != 0) ThrowFileError("Cannot write the subtitle file", _target, _error);
    }

private:
    static constexpr std::size_t kBufferSize = std::size_t{256} * 1024;

    void Flush() {
        Write(_buffer.data(), _buffer.size());
        _buffer.clear();
    }
    // After a failure the rest is dropped; Commit reports the failure.
    void Write(const char* data, std::size_t size) {
        while (_error == 0 && size > 0) {
            const ssize_t n = ::write(_fd, data, size);
            if (n < 0) {
                if (errno != EINTR) _error = errno;
                continue;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    std::filesystem::path _target;
    std::filesystem::path _temporary;
    int _fd = -1;
    int _error = 0;
    std::string _buffer;
};

// The text conversion, into a std::string or an OutputFile.
template <class Out>
void Convert(std::string_view webvttSubtitle, Out& output) {
    LineReader reader(webvttSubtitle);
    std::string_view line;
    std::size_t counter = 1;
    while (reader.Next(line)) {
        if (!WebvttSubripConverter::IsTimecode(line)) continue;  // header, blank lines, notes, styles, cue ids
        AppendCounter(output, counter++);
        AppendTimecode(output, line);
        if (!reader.Next(line)) throw ConversionError(std::string(Strings::invalidFile));
        // Caption lines are consumed here, so a "-->" among them is text, not the next cue.
        do {
            if (IsWhiteSpaceOnly(line)) {
                output += '\n';
                break;
            }
            // A line that ends with LF in the text is written with it in one piece.
            const char* const end = line.data() + line.size();
            if (end < webvttSubtitle.data() + webvttSubtitle.size() && *end == '\n') {
                output.append(line.data(), line.size() + 1);
            } else {
                output.append(line);
                output += '\n';
            }
        } while (reader.Next(line));
    }
}

}  // namespace

bool WebvttSubripConverter::IsTimecode(std::string_view line) { return line.find("-->") != std::string_view::npos; }

std::string_view WebvttSubripConverter::DeleteCueSettings(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsAsciiLetter(static_cast<unsigned char>(line[i]))) return line.substr(0, i);
    }
    return line;
}

std::string WebvttSubripConverter::ConvertToSubrip(std::string_view webvttSubtitle) {
    std::string output;
    // Counters and long-form timecodes add a little, dropped headers and settings take some away.
    output.reserve(webvttSubtitle.size() + webvttSubtitle.size() / 8 + 64);
    Convert(webvttSubtitle, output);
    return output;
}

void WebvttSubripConverter::ConvertToSubrip(const std::filesystem::path& inputFilePath,
                                            const std::filesystem::path& outputFolderPath) {
    const InputFile input(inputFilePath);
    std::string decoded;
    const std::string_view text = DecodeToUtf8(input.Bytes(), decoded);
    OutputFile output(outputFolderPath / OutputFileName(inputFilePath));
    Convert(text, output);
    output.Commit();
}

}  // namespace VttSrtConverter::Core
