#pragma once
// The narrow table of system calls through which the POSIX port backend reaches the device.
//
// Production uses RealPosixCalls(); tests put a fake device behind the same table and check
// which calls, flags and modem bits the port operations produce. The methods mirror the system
// calls one to one (same arguments, same results: -1 and errno on failure), so the backend's
// logic is the same whichever table it runs on. ioctl arguments that the kernel takes by value
// (TIOCMIWAIT, TCXONC) travel in the pointer-sized slot, as they do at the system call.
//
// Threads: the table itself holds no state; a fake must accept GetModem's ioctl from the
// receiver thread while the window thread uses the others.
#include <cstdint>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

namespace serial {

class PosixCalls {
public:
    virtual ~PosixCalls() = default;
    virtual int Open(const char* path, int flags) = 0;
    virtual int Close(int fd) = 0;
    virtual int Fstat(int fd, struct stat* st) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual int Tcgetattr(int fd, termios* t) = 0;
    virtual int Tcsetattr(int fd, int action, const termios* t) = 0;
    virtual int Tcflush(int fd, int queue) = 0;
    virtual int Tcdrain(int fd) = 0;
    virtual int Flock(int fd, int operation) = 0;
    virtual ssize_t Read(int fd, void* buffer, size_t count) = 0;
    virtual ssize_t Write(int fd, const void* buffer, size_t count) = 0;
    virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
    // Monotonic milliseconds, for the read and write time-outs and the line-change wait.
    virtual int64_t NowMs() = 0;

    // The line-change wait (PosixPort::WaitForLineChange). TIOCMIWAIT has no time-out of its own:
    // a timer of the calling thread interrupts it with a signal whose handler does nothing and is
    // installed without SA_RESTART, so the ioctl ends with EINTR.
    //
    // As Ioctl, but a signal ends the call with EINTR instead of restarting it.
    virtual int InterruptibleIoctl(int fd, unsigned long request, void* arg) {
        return Ioctl(fd, request, arg);
    }
    // Arms the calling thread's wake-up: its signal first after firstMs, then every repeatMs until
    // DisarmWakeUp. The repeat is what keeps a wait from blocking for good when the first signal
    // came before the ioctl began. False when this thread can have no wake-up (no timer, or the
    // signal has another handler); a table without wake-ups (a fake that needs none) says false.
    virtual bool ArmWakeUp(uint32_t /*firstMs*/, uint32_t /*repeatMs*/) { return false; }
    virtual void DisarmWakeUp() {}
    // Whether ArmWakeUp can work in this process (its signal is ours); cheap, any thread.
    virtual bool CanWakeUp() { return false; }
    // The folder in which COMn names find their devices.
    virtual std::string DeviceFolder() = 0;
};

// The real system calls; the device folder from DVIGATRON_DEV_DIR (default /dev).
PosixCalls& RealPosixCalls();

} // namespace serial
