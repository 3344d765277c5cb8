// The POSIX instance lock: flock on a descriptor of its own (flock locks belong to the open file,
// so two opens in one process exclude each other as two processes do).
#ifndef _WIN32
#include "files/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

enum class Outcome { Taken, HeldElsewhere, Unavailable };

Outcome TryLock(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Outcome::Unavailable;
    int r = 0;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r == 0)
        return Outcome::Taken;
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    fd = -1;
    return held ? Outcome::HeldElsewhere : Outcome::Unavailable;
}

} // namespace

InstanceLock InstanceLock::Take(const std::string& path, bool* heldElsewhere) {
    int fd = -1;
    const Outcome o = TryLock(path, fd);
    if (heldElsewhere != nullptr)
        *heldElsewhere = o == Outcome::HeldElsewhere;
    return o == Outcome::Taken ? InstanceLock(fd) : InstanceLock();
}

bool InstanceLock::HeldElsewhere(const std::string& path) {
    int fd = -1;
    const Outcome o = TryLock(path, fd);
    if (fd >= 0)
        ::close(fd); // drops the lock just taken
    return o == Outcome::HeldElsewhere;
}

void InstanceLock::Release() {
    if (handle_ != kNone)
        ::close(static_cast<int>(handle_));
    handle_ = kNone;
}
#endif
