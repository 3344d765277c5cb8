// The POSIX part of the atomic replace: every step after the folder is opened works relative to
// the folder's descriptor, so the temporary name stays short whatever the length of the path and
// a folder renamed in the middle of a save cannot send the rename elsewhere.
#include "textio/AtomicFilePlatform.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace atomicFile {
namespace {

constexpr int kMaxLinkHops = 40; // the kernel's own limit on links in one lookup
constexpr int kNameAttempts = 100;

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

struct SplitPath {
    std::string folder;
    std::string name;
};

SplitPath Split(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// The rule of fs.protected_symlinks and fs.protected_regular: in a sticky, world-writable folder
// a link is followed, and an existing file opened for writing, only when it belongs to the user
// or to the folder's owner. The save replaces a file by a rename, which the kernel lets root do
// over anyone's file: a file planted there with 0666 would keep its planter's access to what
// root writes, so the save keeps the kernel's rule itself.
bool KernelAllows(const struct stat& entry, const struct stat& folder) {
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

std::optional<std::string> LinkText(const std::string& path) {
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) {
            return std::nullopt;
        }
        if (static_cast<size_t>(n) < buf.size()) {
            return std::string(buf.data(), static_cast<size_t>(n));
        }
        if (buf.size() >= 65536) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        buf.resize(buf.size() * 4);
    }
}

struct Resolved {
    std::string path; // never a link itself; may not exist yet
    bool exists = false;
    struct stat st {};
};

// Follows links in the last part of the name one by one, as a plain open for writing would;
// links in the folder part are the kernel's to follow, with its own protection.
std::optional<FileWriteResult> Resolve(const std::string& target, Resolved& out) {
    std::string path = target;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                return FileWriteFailure(errno);
            }
            out.path = path;
            out.exists = false;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) {
            out.path = path;
            out.exists = true;
            out.st = st;
            return std::nullopt;
        }
        const SplitPath parts = Split(path);
        struct stat folder {};
        if (::stat(parts.folder.c_str(), &folder) != 0) {
            return FileWriteFailure(errno);
        }
        if (!KernelAllows(st, folder)) {
            return FileWriteRefusal(EACCES, MessageText("files", kForeignLinkText));
        }
        const std::optional<std::string> next = LinkText(path);
        if (!next || next->empty()) {
            return FileWriteFailure(next ? ENOENT : errno);
        }
        path = (*next)[0] == '/' ? *next : parts.folder + "/" + *next;
    }
    return FileWriteFailure(ELOOP);
}

// Opening a file for writing fails when its permissions forbid it, but a rename replaces it all
// the same: an existing file that we may not write, or whose write bits are all cleared (the
// read-only attribute of Windows, which holds for the administrator too), is refused instead.
std::optional<FileWriteResult> CheckTarget(const Resolved& t) {
    if (!t.exists) {
        return std::nullopt;
    }
    if (S_ISDIR(t.st.st_mode)) {
        return FileWriteFailure(EISDIR);
    }
    if (!S_ISREG(t.st.st_mode)) {
        return FileWriteRefusal(EINVAL, MessageText("files", kNotRegularTargetText));
    }
    struct stat folder {};
    if (::stat(Split(t.path).folder.c_str(), &folder) != 0) {
        return FileWriteFailure(errno);
    }
    if (!KernelAllows(t.st, folder)) {
        return FileWriteRefusal(EACCES, MessageText("files", kForeignFileText));
    }
    if ((t.st.st_mode & 0222) == 0) {
        return FileWriteRefusal(EACCES, MessageText("files", kReadOnlyTargetText));
    }
    if (::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno == EACCES ? FileWriteRefusal(EACCES, MessageText("files", kReadOnlyTargetText))
                               : FileWriteFailure(errno);
    }
    return std::nullopt;
}

mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
        }
    }
    // Without /proc the mask can only be read by setting it; it is put straight back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// name in the folder still is the file open as fd.
bool NameIsFile(int dirfd, const std::string& name, int fd) {
    struct stat named {
    }, open{};
    return ::fstatat(dirfd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           SameFile(named, open);
}

// A temporary file of ours that nobody holds locked is what a killed save left behind. Only the
// user's own regular files are touched, and only while this process holds the lock itself, so a
// save in progress (which holds it until after its rename) never loses its file.
void RemoveIfUnheld(int dirfd, const std::string& name) {
    Fd fd(::openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        return;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    if (NameIsFile(dirfd, name, fd.Get())) {
        ::unlinkat(dirfd, name.c_str(), 0);
    }
}

// Where the last look into a folder stopped, so that the next save goes on from there: a folder
// of many files (or of many leftovers another user planted in a shared folder) is gone through a
// bounded piece per save, never all at once. A position that the folder no longer knows only
// makes one look start over or end early; nothing depends on it but how soon a leftover goes.
struct CleanupCursor {
    dev_t dev = 0;
    ino_t ino = 0;
    long position = 0; // telldir's value after the last name looked at; 0 for the beginning
};
std::mutex cursorMutex;
std::array<CleanupCursor, 8> cursors{};
size_t nextCursor = 0;

long CursorFor(const struct stat& folder) {
    std::lock_guard lock(cursorMutex);
    for (const CleanupCursor& c : cursors)
        if (c.dev == folder.st_dev && c.ino == folder.st_ino)
            return c.position;
    return 0;
}

void KeepCursor(const struct stat& folder, long position) {
    std::lock_guard lock(cursorMutex);
    for (CleanupCursor& c : cursors) {
        if (c.dev == folder.st_dev && c.ino == folder.st_ino) {
            c.position = position;
            return;
        }
    }
    cursors[nextCursor] = {folder.st_dev, folder.st_ino, position};
    nextCursor = (nextCursor + 1) % cursors.size();
}

void RemoveLeftovers(int dirfd) {
    struct stat folder {};
    if (::fstat(dirfd, &folder) != 0) {
        return;
    }
    const int listFd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    const long start = CursorFor(folder);
    if (start != 0) {
        ::seekdir(dir, start);
    }
    std::vector<std::string> names;
    bool atEnd = false;
    bool wrapped = start == 0;
    for (size_t looked = 0; looked < kLeftoverNamesPerSave;) {
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            atEnd = true;
            if (wrapped) {
                break;
            }
            // The rest of the look goes to the folder's beginning (a small folder is seen whole).
            ::rewinddir(dir);
            wrapped = true;
            atEnd = false;
            continue;
        }
        ++looked;
        if (IsAtomicTempName(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    KeepCursor(folder, atEnd ? 0 : ::telldir(dir));
    ::closedir(dir);
    for (const std::string& name : names) {
        RemoveIfUnheld(dirfd, name);
    }
}

// Holds the advisory lock that tells a cleanup this file is in use. Between the exclusive create
// and the lock a cleanup may have taken the file away: then the name no longer is ours and the
// caller takes another one.
bool HoldLock(int dirfd, int fd, const std::string& name) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A file system without locks keeps every cleanup off as well: nothing to fear.
        return errno != EWOULDBLOCK && errno != EINTR;
    }
    return NameIsFile(dirfd, name, fd);
}

} // namespace

long RealWrite(int fd, const void* data, unsigned long size) {
    return static_cast<long>(::write(fd, data, size));
}

bool SystemRandom(void* buf, size_t size) {
    auto* p = static_cast<unsigned char*>(buf);
    while (size > 0) {
        const ssize_t n = ::getrandom(p, size, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

FileWriteResult ReplaceContent(const std::string& target, const std::string& data, bool privateNew) {
    Resolved t;
    if (auto refused = Resolve(target, t)) {
        return *refused;
    }
    const SplitPath parts = Split(t.path);
    if (parts.name.empty()) {
        return FileWriteFailure(EISDIR);
    }
    if (auto refused = CheckTarget(t)) {
        return *refused;
    }

    Fd dir(::open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool listable = dir.Get() >= 0;
#ifdef O_PATH
    // A folder we may write but not list: the save works, only the cleanup and its sync do not.
    if (!listable && errno == EACCES) {
        dir.Reset(::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
#endif
    if (dir.Get() < 0) {
        return FileWriteFailure(errno);
    }
    if (listable) {
        RemoveLeftovers(dir.Get());
    }

    std::string temp;
    Fd file;
    for (int attempt = 0; attempt < kNameAttempts && file.Get() < 0; ++attempt) {
        temp = RandomTempName();
        file.Reset(
            ::openat(dir.Get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.Get() < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return FileWriteFailure(errno);
        }
        if (!HoldLock(dir.Get(), file.Get(), temp)) {
            file.Reset();
        }
    }
    if (file.Get() < 0) {
        return FileWriteFailure(EEXIST);
    }

    const auto fail = [&](int error) {
        ::unlinkat(dir.Get(), temp.c_str(), 0);
        return FileWriteFailure(error);
    };
    if (!WriteAll(file.Get(), data)) {
        return fail(errno);
    }
    // The replaced file keeps its owner where we may give it (root saving a user's file) and its
    // permission bits (a private file stays private); a new file gets what a plain create would.
    // Set-user-ID, set-group-ID and sticky never go onto a data file.
    if (t.exists && (t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid())) {
        if (::fchown(file.Get(), t.st.st_uid, t.st.st_gid) != 0 &&
            ::fchown(file.Get(), static_cast<uid_t>(-1), t.st.st_gid) != 0) {
            // not ours to give: the file stays with the user who saves it
        }
    }
    const mode_t mode = t.exists ? (t.st.st_mode & 0777) : privateNew ? 0600 : (0666 & ~CurrentUmask());
    if (::fchmod(file.Get(), mode) != 0) {
        return fail(errno);
    }
    // fsync is where a full disk or a failing medium shows up for data still in the cache.
    if (::fsync(file.Get()) != 0) {
        return fail(errno);
    }
    if (::renameat(dir.Get(), temp.c_str(), dir.Get(), parts.name.c_str()) != 0) {
        return fail(errno);
    }
    // The new name must survive a power cut as well as the content.
    if (listable) {
        ::fsync(dir.Get());
    }
    return FileWriteOk();
}

} // namespace atomicFile
