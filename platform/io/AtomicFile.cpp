/*
 * Replaces a file by filling a sibling temporary and renaming it over the destination. Failures
 * after the temporary is opened remove it before throwing, and the destination is touched only by
 * the final rename.
 */
#include "platform/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Platform {

namespace {
[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}
}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, bool toDisk) {
    // A sibling name keeps both files in one folder, as rename cannot move across filesystems.
    auto temporary = path;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("Cannot create the file", temporary, errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may accept fewer bytes than asked, so the loop continues from the count reached;
        // EINTR just retries.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close and unlink may overwrite errno.
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            Fail("Cannot write the file", temporary, error);
        }
        written += static_cast<std::size_t>(n);
    }
    const int syncError = toDisk && ::fsync(fd) != 0 ? errno : 0;
    const int closeError = ::close(fd) != 0 ? errno : 0;
    if (syncError != 0 || closeError != 0) {
        ::unlink(temporary.c_str());
        Fail("Cannot write the file", temporary, syncError != 0 ? syncError : closeError);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("Cannot replace the file", path, error);
    }
}

}  // namespace Platform
