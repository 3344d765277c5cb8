#include "acquisition/PlatformClock.h"

#include <mutex>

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

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef Yield // an obsolete no-op macro of winbase.h

bool RaiseThreadPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    PriorityReport r;
    r.Asked = true;
    Keep(r);
    return false; // Windows keeps the pure polling loops
}

PlatformClock::PlatformClock(bool) : sleeps_(false) {}

int64_t PlatformClock::Frequency() const {
    LARGE_INTEGER f;
    if (!QueryPerformanceFrequency(&f))
        return 0;
    return f.QuadPart;
}

int64_t PlatformClock::Now() const {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

void PlatformClock::Yield() const {
    SwitchToThread();
}

// Only the receiver's pause between the tries of a lost port sleeps here: the timed waits poll.
void PlatformClock::SleepUntil(int64_t t) const {
    const int64_t left = t - Now();
    const int64_t k = Frequency();
    if (left > 0 && k > 0)
        Sleep(static_cast<DWORD>(left * 1000 / k + 1));
}

#else
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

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
#endif
