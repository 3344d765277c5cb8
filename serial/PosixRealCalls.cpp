#include "serial/DeviceMap.h"
#include "serial/PosixCalls.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

namespace serial {
namespace {

// Interrupted calls are restarted here so that the port logic never sees EINTR.
template <class F> auto Retry(F f) {
    for (;;) {
        auto r = f();
        if (!(r == -1 && errno == EINTR))
            return r;
    }
}

// The line-change wait's wake-up signal. A real-time signal, so that none of the program's own
// (the stop signals of process/StopSignals.h, SIGPIPE, SIGTTOU) is touched and the kernel queues
// it for the one thread it names. SIGRTMIN + 4 keeps clear of the first ones, which ad-hoc code
// and examples take, and of SIGRTMAX, which valgrind reserves. Its default action would end the
// process, so a timer is only ever armed while our handler is in place.
int WakeSignal() {
    return SIGRTMIN + 4;
}

// Does nothing: its only purpose is that the interrupted ioctl returns EINTR.
extern "C" void OnWakeSignal(int) {}

bool WakeHandlerIsOurs() {
    struct sigaction now {};
    return sigaction(WakeSignal(), nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 &&
           now.sa_handler == OnWakeSignal;
}

// Installs the handler once for the process, unless the signal already has another one (then
// no wait is ever bounded here, and the port says it cannot wait).
bool InstallWakeHandler() {
    static const bool installed = [] {
        struct sigaction old {};
        if (sigaction(WakeSignal(), nullptr, &old) != 0)
            return false;
        if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == OnWakeSignal)
            return true;
        if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)
            return false;
        struct sigaction sa {};
        sa.sa_handler = OnWakeSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0; // no SA_RESTART: the ioctl must end with EINTR
        return sigaction(WakeSignal(), &sa, nullptr) == 0;
    }();
    return installed && WakeHandlerIsOurs();
}

// The calling thread's timer, made at its first wait and deleted when the thread ends. It sends
// the wake signal to this thread only (SIGEV_THREAD_ID), so another thread's call is never cut.
class ThreadWakeTimer {
public:
    ThreadWakeTimer() = default;
    ThreadWakeTimer(const ThreadWakeTimer&) = delete;
    ThreadWakeTimer& operator=(const ThreadWakeTimer&) = delete;
    ~ThreadWakeTimer() {
        if (made_)
            timer_delete(id_);
    }
    bool Arm(uint32_t firstMs, uint32_t repeatMs) {
        if (!InstallWakeHandler() || !Make())
            return false;
        itimerspec expiry{};
        expiry.it_value = Span(firstMs == 0 ? 1 : firstMs);
        expiry.it_interval = Span(repeatMs);
        return timer_settime(id_, 0, &expiry, nullptr) == 0;
    }
    void Disarm() {
        if (!made_)
            return;
        const itimerspec off{};
        timer_settime(id_, 0, &off, nullptr);
    }

private:
    static timespec Span(uint32_t ms) {
        return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000L};
    }
    bool Make() {
        if (made_)
            return true;
        // A launcher (or a library's thread) may have left the signal blocked: this thread takes it.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, WakeSignal());
        if (pthread_sigmask(SIG_UNBLOCK, &set, nullptr) != 0)
            return false;
        sigevent ev{};
        ev.sigev_notify = SIGEV_THREAD_ID;
        ev.sigev_signo = WakeSignal();
        ev._sigev_un._tid = gettid();
        made_ = timer_create(CLOCK_MONOTONIC, &ev, &id_) == 0;
        return made_;
    }
    timer_t id_{};
    bool made_ = false;
};

ThreadWakeTimer& WakeTimer() {
    thread_local ThreadWakeTimer timer;
    return timer;
}

class Real final : public PosixCalls {
public:
    int Open(const char* path, int flags) override {
        return Retry([&] { return ::open(path, flags); });
    }
    int Close(int fd) override { return ::close(fd); }
    int Fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
    int Ioctl(int fd, unsigned long request, void* arg) override {
        return Retry([&] { return ::ioctl(fd, request, arg); });
    }
    int Tcgetattr(int fd, termios* t) override { return ::tcgetattr(fd, t); }
    int Tcsetattr(int fd, int action, const termios* t) override {
        return Retry([&] { return ::tcsetattr(fd, action, t); });
    }
    int Tcflush(int fd, int queue) override { return ::tcflush(fd, queue); }
    int Tcdrain(int fd) override {
        return Retry([&] { return ::tcdrain(fd); });
    }
    int Flock(int fd, int operation) override {
        return Retry([&] { return ::flock(fd, operation); });
    }
    ssize_t Read(int fd, void* buffer, size_t count) override {
        return Retry([&] { return ::read(fd, buffer, count); });
    }
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        return Retry([&] { return ::write(fd, buffer, count); });
    }
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override { return ::poll(fds, count, timeoutMs); }
    int64_t NowMs() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    std::string DeviceFolder() override { return DeviceFolderFromEnvironment(); }
    int InterruptibleIoctl(int fd, unsigned long request, void* arg) override {
        return ::ioctl(fd, request, arg);
    }
    bool ArmWakeUp(uint32_t firstMs, uint32_t repeatMs) override {
        return WakeTimer().Arm(firstMs, repeatMs);
    }
    void DisarmWakeUp() override { WakeTimer().Disarm(); }
    bool CanWakeUp() override { return InstallWakeHandler(); }
};

} // namespace

PosixCalls& RealPosixCalls() {
    static Real real;
    return real;
}

} // namespace serial
