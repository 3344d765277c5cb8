#include "serial/DeviceMap.h"
#include "serial/PosixCalls.h"

#include <cerrno>
#include <fcntl.h>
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
};

} // namespace

PosixCalls& RealPosixCalls() {
    static Real real;
    return real;
}

} // namespace serial
