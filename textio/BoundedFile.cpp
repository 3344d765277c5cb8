/*
 * Reads a whole regular file into memory under the caller's byte limit, with one implementation
 * per platform behind a single entry point. Both check type and size by path before opening, then
 * read in 64 KiB chunks and test the limit before each append, since the file can grow after its
 * size was taken. A failure comes back as a status with empty Bytes.
 */
#include "textio/BoundedFile.h"
#include "textio/Utf8Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

BoundedReadResult Status(BoundedReadStatus status, int error = 0) {
    BoundedReadResult r;
    r.Status = status;
    r.Error = error;
    return r;
}

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
    return WideFromUtf8(utf8).value_or(std::wstring());
}

BoundedReadResult ReadWin32(const std::string& path, size_t maxBytes) {
    struct _stat64 st {};
    if (_wstat64(Wide(path).c_str(), &st) != 0) {
        return Status(BoundedReadStatus::CannotOpen, errno);
    }
    if ((st.st_mode & _S_IFMT) != _S_IFREG) {
        return Status(BoundedReadStatus::NotRegular);
    }
    // Passing this test also makes the later cast to size_t lossless: the size is at most
    // maxBytes, itself a size_t.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        return Status(BoundedReadStatus::TooLarge);
    }
    const int fd = _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        return Status(BoundedReadStatus::CannotOpen, errno);
    }
    BoundedReadResult r = Status(BoundedReadStatus::Ok);
    r.Bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const int n = _read(fd, buf, sizeof buf);
        if (n < 0) {
            // Replacing the whole result drops the bytes gathered so far, so a failed read never
            // hands out part of a file; break, not return, lets the descriptor be closed.
            r = Status(BoundedReadStatus::ReadError, errno);
            break;
        }
        if (n == 0) {
            break;
        }
        // With a limit of 100000 and a file grown to 131072 bytes, the first 65536 are kept and
        // the next chunk ends the read. Exactly maxBytes still passes.
        if (r.Bytes.size() + static_cast<size_t>(n) > maxBytes) {
            r = Status(BoundedReadStatus::TooLarge);
            break;
        }
        r.Bytes.append(buf, static_cast<size_t>(n));
    }
    _close(fd);
    return r;
}
#else
BoundedReadResult ReadPosix(const std::string& path, size_t maxBytes) {
    // stat before open: opening a FIFO blocks until a writer comes, opening a tty may change it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return Status(BoundedReadStatus::CannotOpen, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return Status(BoundedReadStatus::NotRegular);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Status(BoundedReadStatus::CannotOpen, errno);
    }
    BoundedReadResult r = Status(BoundedReadStatus::Ok);
    // Asks the open descriptor, not the path, so type and size belong to the file that will be
    // read even if the path was replaced after stat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r = Status(BoundedReadStatus::NotRegular);
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r = Status(BoundedReadStatus::TooLarge);
    } else {
        r.Bytes.reserve(static_cast<size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // A signal came before any byte was read; trying again loses nothing.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                r = Status(BoundedReadStatus::ReadError, errno);
                break;
            }
            if (n == 0) {
                break;
            }
            if (r.Bytes.size() + static_cast<size_t>(n) > maxBytes) {
                r = Status(BoundedReadStatus::TooLarge);
                break;
            }
            r.Bytes.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return r;
}
#endif

} // namespace

BoundedReadResult ReadBoundedFile(const std::string& path, size_t maxBytes) {
#ifdef _WIN32
    return ReadWin32(path, maxBytes);
#else
    return ReadPosix(path, maxBytes);
#endif
}
