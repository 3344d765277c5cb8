#pragma once
// The receivers' and the timing check's clock on this platform, and the thread priority they
// run at.
//
// Windows (PlatformClockWin32.cpp): QueryPerformanceCounter/Frequency, SwitchToThread as the yield,
// priority THREAD_PRIORITY_TIME_CRITICAL, and sleeps before deadlines on a high-resolution
// waitable timer (or a plain one on a 1 ms tick), which it gives up for polling while its
// wake-ups come too late.
// Linux: CLOCK_MONOTONIC in nanoseconds (frequency 1e9), sched_yield. Measured on these machines,
// a SCHED_FIFO thread that polls without ever sleeping is cut off by the kernel for ~50 ms in
// every second (deadlines then come milliseconds late), while a normal thread that polls is
// excellent on a free core but reaches milliseconds when it shares one. So: SCHED_FIFO at the
// highest priority where permitted, and then every wait for a known deadline first blocks in
// clock_nanosleep(TIMER_ABSTIME) until about 1 ms before it and polls the rest; without
// permission the normal policy and pure polling.
// RunDelayNs: how long the calling thread has been runnable but not running, from the kernel's own
// account (Linux /proc/thread-self/schedstat, opened once per thread and read with pread); -1
// where it cannot be read (Windows, no such file, a kernel without scheduler statistics).
//
// Threads: RaiseThreadPriority acts on the calling thread; a PlatformClock is used by the thread
// that made it.
#include <cstdint>

// Gives the calling thread time-critical priority. True when it now sleeps before deadlines: on
// Linux under SCHED_FIFO, on Windows with a waitable timer for the thread; false where the policy
// was refused (the thread then keeps the normal policy; LastPriorityReport says why) or Windows
// has no timer.
bool RaiseThreadPriority();

// What the last RaiseThreadPriority of this process got, for the user (dvg timing): the policy
// decides how precisely the receiver meets its deadlines, and a refusal is otherwise silent.
// Linux asks SCHED_FIFO at the highest priority and, when that is refused, at the RLIMIT_RTPRIO
// limit (what /etc/security/limits.d grants an ordinary user).
struct PriorityReport {
    bool Asked = false;    // a time-critical thread has started
    bool Realtime = false; // it runs under SCHED_FIFO (Linux)
    int Priority = 0;      // the SCHED_FIFO priority it got
    int Error = 0;         // errno of the refusal (0: none, or Windows)
    long long Limit = 0;   // RLIMIT_RTPRIO soft limit then (-1: unlimited)
};
PriorityReport LastPriorityReport();

class PlatformClock {
public:
    // realtime: the result of RaiseThreadPriority on this thread.
    explicit PlatformClock(bool realtime);

    int64_t Frequency() const; // counts per second; 0 when the platform has no counter
    int64_t Now() const;
    void Yield() const;
    bool SleepsBeforeDeadlines() const { return sleeps_; }
    void SleepUntil(int64_t t) const; // blocks until about counter value t
    // The calling thread's total wait on a run queue so far, in ns (-1: not known here). Its growth
    // over a blocking call is how late the thread ran after it was woken (the edge-wait path,
    // EdgeClock.h). About 1 µs a call.
    int64_t RunDelayNs() const;

private:
    bool sleeps_;
};
