// The Linux half of PlatformClock.h (Windows: PlatformClockWin32.cpp).
#include "acquisition/PlatformClock.h"

#include <cerrno>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

namespace {
std::mutex reportLock;
PriorityReport lastReport;

void Keep(const PriorityReport& r) {
    std::lock_guard<std::mutex> hold(reportLock);
    lastReport = r;
}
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

void PlatformClock::SleepUntil(int64_t t) const {
    timespec at{};
    at.tv_sec = static_cast<time_t>(t / 1'000'000'000);
    at.tv_nsec = static_cast<long>(t % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}
