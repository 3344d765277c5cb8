/*
 * Emulates serial devices in memory, so port code can run without hardware and without real
 * waiting. Open maps a new descriptor to a path, and later calls go from descriptor to path to
 * FakeTty, whose fields decide the answer or the errno. Time is the member now: Poll and
 * InterruptibleIoctl move it forward to the next scheduled event instead of sleeping, and input or
 * line changes that have fallen due are applied before a call looks at them. One recursive mutex
 * guards the maps, the clock and the log, so the private helpers expect their caller to hold it.
 */
#include "FakePosixDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>

namespace serial::testing {

namespace {
std::string Hex(unsigned long v) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%lx", v);
    return b;
}
std::string RequestName(unsigned long r) {
    switch (r) {
    case TIOCEXCL:
        return "TIOCEXCL";
    case TIOCNXCL:
        return "TIOCNXCL";
    case TIOCGEXCL:
        return "TIOCGEXCL";
    case TIOCMGET:
        return "TIOCMGET";
    case TIOCMBIS:
        return "TIOCMBIS";
    case TIOCMBIC:
        return "TIOCMBIC";
    case TIOCMIWAIT:
        return "TIOCMIWAIT";
    case TIOCGICOUNT:
        return "TIOCGICOUNT";
    case TIOCGSERIAL:
        return "TIOCGSERIAL";
    case TIOCSSERIAL:
        return "TIOCSSERIAL";
    case TIOCSBRK:
        return "TIOCSBRK";
    case TIOCCBRK:
        return "TIOCCBRK";
    case TCXONC:
        return "TCXONC";
    default:
        return Hex(r);
    }
}
// Sets errno and gives -1 in one expression, the way a failing system call reports to its caller.
int Fail(int e) {
    errno = e;
    return -1;
}
} // namespace

FakePosixDevice::FakePosixDevice() = default;

// With the default folder, "ttyS0" becomes "/fake/dev/ttyS0". The folder is read at each call, so
// changing it after Add makes the same leaf name a different device.
std::string FakePosixDevice::Path(const std::string& leaf) const {
    return !leaf.empty() && leaf[0] == '/' ? leaf : folder + "/" + leaf;
}

FakeTty& FakePosixDevice::Add(const std::string& leaf) {
    std::lock_guard lock(mutex_);
    FakeTty& t = ttys_[Path(leaf)];
    // Adding an existing leaf resets it in place: references to it and open descriptors stay valid
    // but now see a fresh device.
    t = FakeTty{};
    // The device starts as a line-editing terminal at 9600 baud with echo. These settings are only
    // stored; Read and Write pass bytes unchanged whatever they say.
    t.attr.c_cflag = CS8 | CREAD | HUPCL | B9600;
    cfsetispeed(&t.attr, B9600);
    cfsetospeed(&t.attr, B9600);
    t.attr.c_iflag = ICRNL | IXON;
    t.attr.c_oflag = OPOST | ONLCR;
    t.attr.c_lflag = ICANON | ECHO | ISIG;
    t.attr.c_cc[VINTR] = 3;
    t.attr.c_cc[VSTART] = 0x11;
    t.attr.c_cc[VSTOP] = 0x13;
    return t;
}

FakeTty& FakePosixDevice::Tty(const std::string& leaf) {
    std::lock_guard lock(mutex_);
    // Throws std::out_of_range for a device never added. The reference stays valid until Remove,
    // but the mutex is released on return and does not cover what the caller does with it.
    return ttys_.at(Path(leaf));
}

void FakePosixDevice::Remove(const std::string& leaf) {
    std::lock_guard lock(mutex_);
    // Descriptors stay in fds_, which is how ByFd later tells a vanished device (EIO) from a
    // closed descriptor (EBADF).
    ttys_.erase(Path(leaf));
}

bool FakePosixDevice::IsOpen(int fd) const {
    std::lock_guard lock(mutex_);
    return fds_.count(fd) != 0;
}

int FakePosixDevice::OpenCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(fds_.size());
}

std::vector<std::string> FakePosixDevice::TakeLog() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // Swapping leaves the log empty, so the next TakeLog gives only the calls made since this one.
    out.swap(log_);
    return out;
}

// Looks up the path first and then the device, so the two failures get different errno values. The
// caller must hold the mutex and can return -1 on null without setting errno again.
FakeTty* FakePosixDevice::ByFd(int fd) {
    auto it = fds_.find(fd);
    if (it == fds_.end()) {
        errno = EBADF;
        return nullptr;
    }
    auto t = ttys_.find(it->second);
    if (t == ttys_.end()) {
        errno = EIO; // the device went away under an open descriptor
        return nullptr;
    }
    return &t->second;
}

int FakePosixDevice::Open(const char* path, int flags) {
    std::lock_guard lock(mutex_);
    // Logged before the checks, so a refused open shows up in the log too.
    log_.push_back(std::string("open ") + path + " " + Hex(static_cast<unsigned long>(flags)));
    auto t = ttys_.find(path);
    if (t == ttys_.end())
        return Fail(ENOENT);
    if (t->second.denied)
        return Fail(EACCES);
    // Checked after existence and permission, so a denied device reports EACCES even while it is
    // held exclusively.
    if (t->second.exclusive && !root)
        return Fail(EBUSY);
    // Numbers are not reused after Close, so a stale descriptor meets EBADF instead of reaching a
    // device opened later.
    int fd = nextFd_++;
    fds_[fd] = path;
    return fd;
}

int FakePosixDevice::Close(int fd) {
    std::lock_guard lock(mutex_);
    log_.push_back("close " + std::to_string(fd));
    auto it = fds_.find(fd);
    if (it == fds_.end())
        return Fail(EBADF);
    auto t = ttys_.find(it->second);
    // A removed device has no state left to release, yet its descriptor still closes with success.
    if (t != ttys_.end()) {
        if (t->second.lockedBy == fd)
            t->second.lockedBy = -1;
        // Exclusive mode belongs to the device, not to a descriptor. With 100 and 101 open on one
        // path, closing 100 keeps it and closing 101 clears it.
        bool last = std::none_of(fds_.begin(), fds_.end(),
                                 [&](const auto& e) { return e.first != fd && e.second == it->second; });
        if (last)
            t->second.exclusive = false;
    }
    // Erased last, because the scan above reads the path through this iterator.
    fds_.erase(it);
    return 0;
}

int FakePosixDevice::Fstat(int fd, struct stat* st) {
    std::lock_guard lock(mutex_);
    log_.push_back("fstat " + std::to_string(fd));
    FakeTty* t = ByFd(fd);
    if (!t)
        return -1;
    *st = {};
    st->st_mode = t->charDevice ? (S_IFCHR | 0660) : (S_IFREG | 0644);
    return 0;
}

int FakePosixDevice::Ioctl(int fd, unsigned long request, void* arg) {
    std::lock_guard lock(mutex_);
    std::string entry = "ioctl " + std::to_string(fd) + " " + RequestName(request);
    // These two requests pass a pointer to the bits. It is read before the descriptor is checked,
    // so it must be valid even in a call that is going to fail.
    if (request == TIOCMBIS || request == TIOCMBIC)
        entry += " " + Hex(static_cast<unsigned long>(*static_cast<int*>(arg)));
    // Here the argument is the value itself, a line mask or a flow action, and must not be
    // dereferenced.
    if (request == TIOCMIWAIT || request == TCXONC)
        entry += " " + Hex(reinterpret_cast<unsigned long>(arg));
    if (request != TIOCMGET) // polled by the receiver: kept out of the log
        log_.push_back(entry);
    FakeTty* t = ByFd(fd);
    if (!t)
        return -1;
    if (!t->charDevice)
        return Fail(ENOTTY);
    // Scheduled line events up to the present are applied first, so the line word and the counters
    // returned below agree with the clock.
    LinesDue(*t);
    switch (request) {
    case TIOCEXCL:
        t->exclusive = true;
        return 0;
    case TIOCNXCL:
        t->exclusive = false;
        return 0;
    case TIOCGEXCL:
        *static_cast<int*>(arg) = t->exclusive ? 1 : 0;
        return 0;
    case TIOCMGET:
        if (!t->modemReadable)
            return Fail(ENOTTY);
        *static_cast<int*>(arg) = t->lines;
        return 0;
    case TIOCMBIS:
    case TIOCMBIC: {
        if (t->failModemSet)
            return Fail(EIO);
        // Only DTR and RTS can be driven. Input bits in the mask are dropped, so clearing DTR |
        // CTS leaves CTS as it was.
        int bits = *static_cast<int*>(arg) & (TIOCM_DTR | TIOCM_RTS);
        if (request == TIOCMBIS)
            t->lines |= bits;
        else
            t->lines &= ~bits;
        return 0;
    }
    case TIOCMIWAIT:
        if (!t->hasModemWait)
            return Fail(ENOTTY);
        // This path does not block or move the clock: it takes one prepared line word per call and
        // fails once they run out. Waiting on lineEvents is done in InterruptibleIoctl.
        if (t->modemChanges.empty())
            return Fail(EIO);
        t->lines = t->modemChanges.front();
        t->modemChanges.erase(t->modemChanges.begin());
        return 0;
    case TIOCGICOUNT: {
        if (!t->hasCounters)
            return Fail(t->noCountersError);
        auto* ic = static_cast<serial_icounter_struct*>(arg);
        *ic = {};
        ic->cts = t->cts;
        ic->dsr = t->dsr;
        ic->rng = t->rng;
        ic->dcd = t->dcd;
        ic->frame = t->frame;
        ic->overrun = t->overrun;
        ic->parity = t->parity;
        ic->brk = t->brk;
        ic->buf_overrun = t->bufOverrun;
        return 0;
    }
    case TIOCGSERIAL:
        if (!t->hasSerialInfo)
            return Fail(ENOTTY);
        *static_cast<serial_struct*>(arg) = {};
        // Only the flags survive a set followed by a get; the other fields read back as zero.
        static_cast<serial_struct*>(arg)->flags = t->serialFlags;
        return 0;
    case TIOCSSERIAL:
        if (!t->hasSerialInfo)
            return Fail(ENOTTY);
        t->serialFlags = static_cast<serial_struct*>(arg)->flags;
        return 0;
    case TIOCSBRK:
        t->breakOn = true;
        return 0;
    case TIOCCBRK:
        t->breakOn = false;
        return 0;
    case TCXONC:
        // Any action other than TCOOFF counts as resuming. Write does not consult this flag, so
        // output is recorded even while suspended.
        t->outputSuspended = reinterpret_cast<long>(arg) == TCOOFF;
        return 0;
    default:
        return Fail(ENOTTY);
    }
}

int FakePosixDevice::Tcgetattr(int fd, termios* out) {
    std::lock_guard lock(mutex_);
    log_.push_back("tcgetattr " + std::to_string(fd));
    FakeTty* t = ByFd(fd);
    if (!t)
        return -1;
    if (t->failTcgetattr)
        return Fail(EIO);
    *out = t->attr;
    return 0;
}

int FakePosixDevice::Tcsetattr(int fd, int action, const termios* in) {
    std::lock_guard lock(mutex_);
    log_.push_back("tcsetattr " + std::to_string(fd) + " " + std::to_string(action));
    FakeTty* t = ByFd(fd);
    if (!t)
        return -1;
    if (t->failTcsetattr)
        return Fail(EINVAL);
    // The new settings apply at once for every action; the action value only reaches the log.
    t->attr = *in;
    return 0;
}

int FakePosixDevice::Tcflush(int fd, int queue) {
    std::lock_guard lock(mutex_);
    log_.push_back("tcflush " + std::to_string(fd) + " " + std::to_string(queue));
    FakeTty* t = ByFd(fd);
    if (!t)
        return -1;
    ++t->flushes;
    // An output flush is counted but leaves input alone. What was written stays in output in
    // either case, so tests can still inspect it.
    if (queue == TCIFLUSH || queue == TCIOFLUSH)
        t->input.clear();
    return 0;
}

int FakePosixDevice::Tcdrain(int fd) {
    std::lock_guard lock(mutex_);
    log_.push_back("tcdrain " + std::to_string(fd));
    // Write stores its bytes immediately, so there is nothing to wait for.
    return ByFd(fd) ? 0 : -1;
}

int FakePosixDevice::Flock(int fd, int operation) {
    std::lock_guard lock(mutex_);
    log_.push_back("flock " + std::to_string(fd) + " " + Hex(static_cast<unsigned long>(operation)));
    FakeTty* t = ByFd(fd);
    if (!t)
        return -1;
    if ((operation & LOCK_EX) != 0) {
        // A conflict fails at once, with or without LOCK_NB. The holder may lock again.
        if (t->lockedBy != -1 && t->lockedBy != fd)
            return Fail(EWOULDBLOCK);
        t->lockedBy = fd;
    }
    return 0;
}

// Moves the bytes that are due into input. It stops at the first later entry, which is why
// arrivals must be in ascending time order.
void FakePosixDevice::Arrive(FakeTty& t) {
    while (!t.arrivals.empty() && t.arrivals.front().first <= now) {
        t.input.insert(t.input.end(), t.arrivals.front().second.begin(), t.arrivals.front().second.end());
        t.arrivals.erase(t.arrivals.begin());
    }
}

ssize_t FakePosixDevice::Read(int fd, void* buffer, size_t count) {
    std::lock_guard lock(mutex_);
    log_.push_back("read " + std::to_string(fd) + " " + std::to_string(count));
    FakeTty* t = ByFd(fd);
    if (!t)
        return -1;
    Arrive(*t);
    // Queued bytes are delivered before a hang-up shows as end of file. An empty queue gives
    // EAGAIN, since Read does not wait or advance the clock.
    if (t->input.empty())
        return t->hungUp ? 0 : Fail(EAGAIN);
    // Short reads keep the rest: with 5 bytes queued and a count of 3, the next call gets the
    // remaining 2.
    size_t n = std::min(count, t->input.size());
    std::copy_n(t->input.begin(), n, static_cast<uint8_t*>(buffer));
    t->input.erase(t->input.begin(), t->input.begin() + static_cast<long>(n));
    return static_cast<ssize_t>(n);
}

ssize_t FakePosixDevice::Write(int fd, const void* buffer, size_t count) {
    std::lock_guard lock(mutex_);
    log_.push_back("write " + std::to_string(fd) + " " + std::to_string(count));
    FakeTty* t = ByFd(fd);
    if (!t)
        return -1;
    t->output.append(static_cast<const char*>(buffer), count);
    return static_cast<ssize_t>(count);
}

int FakePosixDevice::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
    std::lock_guard lock(mutex_);
    log_.push_back("poll " + std::to_string(timeoutMs));
    if (count != 1)
        return Fail(EINVAL);
    FakeTty* t = ByFd(fds[0].fd);
    fds[0].revents = 0;
    // An unknown descriptor and a removed device both count as a ready entry with POLLNVAL, not as
    // a failed call.
    if (!t) {
        fds[0].revents = POLLNVAL;
        return 1;
    }
    Arrive(*t);
    auto ready = [&] {
        short r = 0;
        if ((fds[0].events & POLLIN) && !t->input.empty())
            r |= POLLIN;
        if (fds[0].events & POLLOUT)
            r |= POLLOUT;
        return r;
    };
    if (t->hungUp) {
        // POLLHUP is reported even if not asked for, as poll() does, while POLLIN appears only on
        // request.
        fds[0].revents = static_cast<short>(POLLHUP | (fds[0].events & POLLIN));
        return 1;
    }
    // POLLOUT is ready whenever it is requested, so such a poll returns here and the clock stands
    // still.
    if ((fds[0].revents = ready()) != 0)
        return 1;
    // Virtual time: jump to the next arrival, or to the end of the time-out.
    int64_t until = timeoutMs < 0 ? INT64_MAX : now + timeoutMs;
    // With now at 100 and a time-out of 50, until is 150: bytes due at 130 set the clock to 130
    // and end the poll early.
    if ((fds[0].events & POLLIN) && !t->arrivals.empty() && t->arrivals.front().first <= until) {
        now = std::max(now, t->arrivals.front().first);
        Arrive(*t);
        fds[0].revents = ready();
        return 1;
    }
    // Stands in for the missing line wait: each poll that finds no input applies one prepared line
    // word, which the next TIOCMGET sees.
    if (!t->hasModemWait && !t->modemChanges.empty()) {
        t->lines = t->modemChanges.front();
        t->modemChanges.erase(t->modemChanges.begin());
    }
    if (timeoutMs < 0)
        return Fail(EDEADLK); // nothing will ever come: a test that would hang fails instead
    now = until;
    return 0;
}

// Takes the front event, so the queue must not be empty. An explicit transition count goes to DSR
// alone, which lets a spike be counted though the level ends where it began.
void FakePosixDevice::ApplyLineEvent(FakeTty& t) {
    const LineEvent e = t.lineEvents.front();
    t.lineEvents.pop_front();
    constexpr int kInputs = TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CAR;
    // Compares old and new inputs: going from CTS to DSR changes both bits, so both counters grow
    // by one.
    const int changed = (t.lines ^ e.lines) & kInputs;
    if (e.transitions >= 0) {
        t.dsr += e.transitions;
    } else {
        t.cts += (changed & TIOCM_CTS) != 0;
        t.dsr += (changed & TIOCM_DSR) != 0;
        t.rng += (changed & TIOCM_RNG) != 0;
        t.dcd += (changed & TIOCM_CAR) != 0;
    }
    // The event replaces all four inputs, and a line it leaves out drops. DTR and RTS are kept.
    t.lines = (t.lines & ~kInputs) | (e.lines & kInputs);
}

void FakePosixDevice::LinesDue(FakeTty& t) {
    while (!t.lineEvents.empty() && t.lineEvents.front().atMs <= now)
        ApplyLineEvent(t);
}

int FakePosixDevice::InterruptibleIoctl(int fd, unsigned long request, void* arg) {
    std::lock_guard lock(mutex_);
    // Ioctl locks the mutex again, which works only because it is recursive.
    if (request != TIOCMIWAIT)
        return Ioctl(fd, request, arg);
    log_.push_back("ioctl-interruptible " + std::to_string(fd) + " TIOCMIWAIT " +
                   Hex(reinterpret_cast<unsigned long>(arg)));
    FakeTty* t = ByFd(fd);
    if (!t)
        return -1;
    if (!t->hasModemWait)
        return Fail(t->noModemWaitError);
    LinesDue(*t); // what came before the wait began is not what it waits for
    constexpr int64_t kNever = INT64_MAX;
    // Each round jumps to the earliest of a line change, the armed wake-up and a stray signal. On
    // a tie the change wins, then the stray signal.
    for (;;) {
        const int64_t change = t->lineEvents.empty() ? kNever : t->lineEvents.front().atMs;
        const int64_t wake = armed_ ? wakeAt_ : kNever;
        const int64_t stray = strayInterruptsAt.empty() ? kNever : strayInterruptsAt.front();
        const int64_t soonest = std::min({change, wake, stray});
        if (soonest == kNever)
            return Fail(EDEADLK); // nothing would ever end it: a test that would hang fails instead
        // An event time may already have passed; the maximum keeps the clock from running
        // backwards.
        now = std::max(now, soonest);
        if (soonest == change) {
            ApplyLineEvent(*t);
            return 0;
        }
        if (soonest == stray) {
            strayInterruptsAt.pop_front();
            return Fail(EINTR);
        }
        // A repeat of 0 makes the wake-up fire once. Armed with 50 and 1 and one wake-up to lose,
        // the expiry at 50 is swallowed and the one at 51 ends the wait with EINTR.
        armed_ = wakeRepeat_ > 0;
        wakeAt_ = wake + wakeRepeat_;
        if (lostWakeUps > 0) { // it came before the ioctl began
            --lostWakeUps;
            continue;
        }
        return Fail(EINTR);
    }
}

bool FakePosixDevice::ArmWakeUp(uint32_t firstMs, uint32_t repeatMs) {
    std::lock_guard lock(mutex_);
    log_.push_back("arm " + std::to_string(firstMs) + " " + std::to_string(repeatMs));
    // A refusal is logged but leaves any earlier arming as it was.
    if (!wakeUps)
        return false;
    armed_ = true;
    // Relative to the virtual clock at the moment of arming, so a test that sets now afterwards
    // also shifts how far away the expiry is.
    wakeAt_ = now + firstMs;
    wakeRepeat_ = repeatMs;
    return true;
}

void FakePosixDevice::DisarmWakeUp() {
    std::lock_guard lock(mutex_);
    log_.push_back("disarm");
    // Clearing the flag is enough: the stored time and repeat are ignored until the next arming
    // overwrites them.
    armed_ = false;
}

bool FakePosixDevice::CanWakeUp() {
    std::lock_guard lock(mutex_);
    return wakeUps;
}

bool FakePosixDevice::WakeArmed() const {
    std::lock_guard lock(mutex_);
    return armed_;
}

int64_t FakePosixDevice::NowMs() {
    std::lock_guard lock(mutex_);
    return now;
}

std::string FakePosixDevice::DeviceFolder() {
    std::lock_guard lock(mutex_);
    return folder;
}

} // namespace serial::testing
