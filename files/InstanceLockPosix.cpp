// The POSIX instance lock: flock on a descriptor of its own (flock locks belong to the open file,
// so two opens in one process exclude each other as two processes do).
#include "files/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Outcome { Taken, HeldElsewhere, Unavailable };

// A few rounds are enough: each one that fails saw a holder release and remove the file.
constexpr int kTakeRounds = 8;

// path still names the file open as fd.
bool NameIsFile(const std::string& path, int fd) {
    struct stat named {
    }, open{};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

int LockNow(int fd) {
    int r = 0;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return r;
}

Outcome TryLock(const std::string& path, int& fd, bool create) {
    for (int round = 0; round < kTakeRounds; ++round) {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return Outcome::Unavailable;
        if (LockNow(fd) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            fd = -1;
            return held ? Outcome::HeldElsewhere : Outcome::Unavailable;
        }
        if (NameIsFile(path, fd))
            return Outcome::Taken;
        // The holder we waited for removed the file after we opened it: the lock is on a file
        // that has no name any more.
        ::close(fd);
        fd = -1;
        if (!create)
            return Outcome::Unavailable;
    }
    return Outcome::Unavailable;
}

void WritePid(int fd) {
    const std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) < 0) {
        // the pid only helps a refusal's message
    }
}

} // namespace

InstanceLock InstanceLock::Take(const std::string& path, bool* heldElsewhere) {
    int fd = -1;
    const Outcome o = TryLock(path, fd, true);
    if (heldElsewhere != nullptr)
        *heldElsewhere = o == Outcome::HeldElsewhere;
    if (o != Outcome::Taken)
        return InstanceLock();
    WritePid(fd);
    return InstanceLock(fd, path);
}

bool InstanceLock::HeldElsewhere(const std::string& path) {
    int fd = -1;
    const Outcome o = TryLock(path, fd, false);
    if (fd >= 0) {
        ::unlink(path.c_str()); // left by a holder that was killed: held by us, so safe to remove
        ::close(fd);
    }
    return o == Outcome::HeldElsewhere;
}

long InstanceLock::HolderPid(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return 0;
    char text[24] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return pid > 0 && end != text && (*end == '\n' || *end == '\0') ? pid : 0;
}

void InstanceLock::Release() {
    if (handle_ != kNone) {
        const int fd = static_cast<int>(handle_);
        // Removed while still held: a taker that opened it meanwhile finds its name gone.
        if (NameIsFile(path_, fd))
            ::unlink(path_.c_str());
        ::close(fd);
    }
    handle_ = kNone;
}
