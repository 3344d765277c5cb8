#include "textio/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>

#ifdef _WIN32
#include "textio/Utf8Path.h"

#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

long RealWrite(int fd, const void* data, unsigned long size) {
#ifdef _WIN32
    return _write(fd, data, static_cast<unsigned>(size));
#else
    return static_cast<long>(::write(fd, data, size));
#endif
}

AtomicFileWriteFn writeFn = &RealWrite;
std::atomic<unsigned> tempCounter{0};

#ifdef _WIN32
// A name that is not valid UTF-8 becomes the empty name, which no call opens or renames to: the
// write fails instead of reaching a file whose name lost its broken letters.
std::wstring Wide(const std::string& utf8) {
    return WideFromUtf8(utf8).value_or(std::wstring());
}

int OpenTemp(const std::string& path) {
    return _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool SyncAndClose(int fd) {
    const bool synced = _commit(fd) == 0;
    return _close(fd) == 0 && synced;
}
void RemoveFile(const std::string& path) {
    _wunlink(Wide(path).c_str());
}
bool RenameOver(const std::string& from, const std::string& to) {
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
unsigned ProcessId() {
    return static_cast<unsigned>(GetCurrentProcessId());
}
bool TargetIsReadOnly(const std::string& target) {
    const DWORD attributes = GetFileAttributesW(Wide(target).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}
#else
int OpenTemp(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
bool SyncAndClose(int fd) {
    // fsync is where a full disk or a failing medium shows up for data still in the cache.
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}
void RemoveFile(const std::string& path) {
    ::unlink(path.c_str());
}
bool RenameOver(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}
unsigned ProcessId() {
    return static_cast<unsigned>(::getpid());
}

// The new name must survive a power cut as well as the content: sync the folder entry too.
void SyncFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Opening a file for writing fails when its permissions forbid it, but a rename replaces it all
// the same: an existing file that we may not write, or whose write bits are all cleared (the
// read-only attribute of Windows, which holds for the administrator too), is refused instead.
bool TargetIsReadOnly(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false; // no file yet, or not a file: the rename reports what is wrong
    }
    return (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0;
}

// A symbolic link (a settings file kept with the user's other configuration files, say) is written
// through, as a plain open for writing would: the rename then replaces the file it names, and the
// link stays a link.
std::string ThroughLinks(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return path; // a dangling link
    }
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// A replaced file keeps the permissions it had (a settings file made private stays private).
void KeepMode(int fd, const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::fchmod(fd, st.st_mode & 07777);
    }
}
#endif

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const long n = writeFn(fd, data.data() + done, static_cast<unsigned long>(data.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void SetAtomicFileWriteFn(AtomicFileWriteFn fn) {
    writeFn = fn != nullptr ? fn : &RealWrite;
}

bool WriteFileAtomically(const std::string& target, const std::function<bool(std::ostream&)>& write) {
    if (target.empty() || !write) {
        return false;
    }
#ifdef _WIN32
    const std::string& path = target;
#else
    const std::string path = ThroughLinks(target);
#endif
    if (TargetIsReadOnly(path)) {
        return false;
    }
    // The whole content is formed in memory first: the formats are small (a full recording is
    // well under a megabyte) and a failing writer then never touches the disk.
    std::ostringstream content(std::ios::out | std::ios::binary);
    if (!write(content) || !content) {
        return false;
    }
    const std::string data = std::move(content).str();

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(ProcessId()) + "_" + std::to_string(tempCounter++);
        fd = OpenTemp(temp);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
#ifndef _WIN32
    KeepMode(fd, path);
#endif
    const bool written = WriteAll(fd, data);
    const bool closed = SyncAndClose(fd);
    if (!written || !closed || !RenameOver(temp, path)) {
        RemoveFile(temp);
        return false;
    }
#ifndef _WIN32
    SyncFolder(path);
#endif
    return true;
}
