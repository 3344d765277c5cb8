#pragma once
// A fake tty layer behind PosixCalls: devices by path, descriptors, flock and TIOCEXCL, modem
// lines, termios, queued input, a virtual millisecond clock that poll() advances, and a log of
// every call made. Tests of other modules can use it too (target dvg_serial_fake), with
// serial::UseSystemCalls(fake) from serial/PortModule.h.
//
// Threads: every call takes one mutex, so GetModem may come from another thread.
#include "serial/PosixCalls.h"

#include <cerrno>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace serial::testing {

// A change of the modem inputs at a time of the virtual clock, for the line-change wait.
struct LineEvent {
    int64_t atMs = 0;
    int lines = 0;        // TIOCM_CTS / DSR / RNG / CAR after the change
    int transitions = -1; // counted on DSR instead of the lines that changed (a spike: 2, ...)
};

struct FakeTty {
    bool charDevice = true;
    bool hasSerialInfo = true; // TIOCGSERIAL / TIOCSSERIAL
    int serialFlags = 0;
    bool hasCounters = true; // TIOCGICOUNT
    int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
    bool hasModemWait = true;               // TIOCMIWAIT
    bool modemReadable = true;              // TIOCMGET
    int lines = 0;                          // TIOCM_* bits, inputs and outputs
    std::vector<int> modemChanges;          // applied one per TIOCMIWAIT (or per 10 ms poll without it)
    int noCountersError = ENOTTY;           // TIOCGICOUNT without counters (a pty: EINVAL)
    int noModemWaitError = ENOTTY;          // TIOCMIWAIT without the wait
    int cts = 0, dsr = 0, rng = 0, dcd = 0; // modem transition counters, grown by lineEvents
    // Applied when the virtual clock reaches them: a TIOCMIWAIT through InterruptibleIoctl wakes
    // on the first one after it began, any other call sees those that are due.
    std::deque<LineEvent> lineEvents;
    bool breakOn = false, outputSuspended = false, exclusive = false;
    bool denied = false; // open() fails with EACCES: the user may not open it (not in dialout)
    bool hungUp = false; // read() gives end of file, poll() reports POLLIN | POLLHUP
    bool failTcgetattr = false, failTcsetattr = false, failModemSet = false;
    termios attr{};
    std::deque<uint8_t> input;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> arrivals; // (time ms, bytes), ascending
    std::string output;
    int lockedBy = -1; // descriptor holding flock(LOCK_EX)
    int flushes = 0;
};

class FakePosixDevice final : public PosixCalls {
public:
    FakePosixDevice();
    // Adds a device at folder/leaf (or at an absolute path when leaf starts with '/').
    FakeTty& Add(const std::string& leaf);
    FakeTty& Tty(const std::string& leaf);
    // The device goes away (an unplugged adapter); open descriptors then fail with EIO.
    void Remove(const std::string& leaf);
    bool IsOpen(int fd) const;
    int OpenCount() const;
    std::vector<std::string> TakeLog();
    std::string folder = "/fake/dev";
    bool root = false; // open() ignores TIOCEXCL, as the kernel does for root
    int64_t now = 0;
    // The calling thread's wake-up (one thread waits in these tests): whether it can be armed,
    // signals that reach the waiter at these times (another signal, a stop request), and how
    // many expiries come before the ioctl begins and are lost.
    bool wakeUps = true;
    std::deque<int64_t> strayInterruptsAt;
    int lostWakeUps = 0;
    bool WakeArmed() const;

    int Open(const char* path, int flags) override;
    int Close(int fd) override;
    int Fstat(int fd, struct stat* st) override;
    int Ioctl(int fd, unsigned long request, void* arg) override;
    int Tcgetattr(int fd, termios* t) override;
    int Tcsetattr(int fd, int action, const termios* t) override;
    int Tcflush(int fd, int queue) override;
    int Tcdrain(int fd) override;
    int Flock(int fd, int operation) override;
    ssize_t Read(int fd, void* buffer, size_t count) override;
    ssize_t Write(int fd, const void* buffer, size_t count) override;
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
    int64_t NowMs() override;
    std::string DeviceFolder() override;
    int InterruptibleIoctl(int fd, unsigned long request, void* arg) override;
    bool ArmWakeUp(uint32_t firstMs, uint32_t repeatMs) override;
    void DisarmWakeUp() override;
    bool CanWakeUp() override;

private:
    FakeTty* ByFd(int fd); // null with errno EBADF
    void Arrive(FakeTty& tty);
    void LinesDue(FakeTty& tty);
    void ApplyLineEvent(FakeTty& tty);
    bool armed_ = false;
    int64_t wakeAt_ = 0;
    int64_t wakeRepeat_ = 0;
    std::string Path(const std::string& leaf) const;
    mutable std::recursive_mutex mutex_;
    std::map<std::string, FakeTty> ttys_;
    std::map<int, std::string> fds_;
    int nextFd_ = 100;
    std::vector<std::string> log_;
};

} // namespace serial::testing
