// The Linux half of PlatformClock.h (Windows: PlatformClockWin32.cpp).
#include "acquisition/PlatformClock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {
std::mutex reportLock;
PriorityReport lastReport;

void Keep(const PriorityReport& r) {
    std::lock_guard<std::mutex> hold(reportLock);
    lastReport = r;
}

// The calling thread's scheduler statistics: "<on the CPU> <waiting on a run queue> <timeslices>",
// nanoseconds. /proc/thread-self is resolved when the file is opened, so each thread opens its own.
class ThreadSchedStat {
public:
    ~ThreadSchedStat() {
        if (file_ >= 0)
            close(file_);
    }
    int64_t RunDelayNs() {
        if (file_ == kUnopened)
            file_ = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        if (file_ < 0)
            return -1;
        char text[96];
        const ssize_t n = pread(file_, text, sizeof text - 1, 0);
        if (n <= 0)
            return GiveUp();
        text[n] = '\0';
        char* end = nullptr;
        std::strtoll(text, &end, 10);
        const long long delay = std::strtoll(end, &end, 10);
        const long long slices = std::strtoll(end, &end, 10);
        // A kernel without scheduler statistics answers "0 0 0": a running thread has had a slice.
        if (slices <= 0 || delay < 0)
            return GiveUp();
        return delay;
    }

private:
    static constexpr int kUnopened = -2;
    int64_t GiveUp() {
        close(file_);
        file_ = -1;
        return -1;
    }
    int file_ = kUnopened;
};
} // namespace

PriorityReport LastPriorityReport() {
    std::lock_guard<std::mutex> hold(reportLock);
    return lastReport;
}

bool RaiseThreadPriority() {
    PriorityReport r;
    r.Asked = true;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0)
        r.Limit = limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long long>(limit.rlim_cur);
    const int highest = sched_get_priority_max(SCHED_FIFO);
    for (const long long wanted : {static_cast<long long>(highest), r.Limit}) {
        if (wanted <= 0 || wanted > highest || (r.Error != 0 && wanted == highest))
            continue;
        sched_param p{};
        p.sched_priority = static_cast<int>(wanted);
        const int e = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
        if (e == 0) {
            r.Realtime = true;
            r.Priority = p.sched_priority;
            r.Error = 0;
            break;
        }
        r.Error = e;
    }
    if (!r.Realtime && r.Error == 0)
        r.Error = highest > 0 ? EPERM : EINVAL;
    Keep(r);
    return r.Realtime;
}

// A thread under the normal policy must not sleep: the wake-up may come milliseconds late when
// the core is busy, while polling keeps its share of the core.
PlatformClock::PlatformClock(bool realtime) : sleeps_(realtime) {}

int64_t PlatformClock::Frequency() const {
    timespec r{};
    if (clock_getres(CLOCK_MONOTONIC, &r) != 0)
        return 0;
    return 1'000'000'000;
}

int64_t PlatformClock::Now() const {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void PlatformClock::Yield() const {
    sched_yield();
}

int64_t PlatformClock::RunDelayNs() const {
    thread_local ThreadSchedStat stat;
    return stat.RunDelayNs();
}

void PlatformClock::SleepUntil(int64_t t) const {
    timespec at{};
    at.tv_sec = static_cast<time_t>(t / 1'000'000'000);
    at.tv_nsec = static_cast<long>(t % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}
