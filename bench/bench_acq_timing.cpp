// Timing-check figures on this machine: lateness of 1000 deadlines 1 ms apart as the receiver's
// waits meet them, with and without ReduceCpuLoad (a yield on every pass), on an idle machine and with
// every core loaded, under the real-time policy (when permitted) and under the normal one.
//
// Columns: average and largest lateness, deadlines 0.5 ms and 1 ms late or more, the latest
// return of a blocking sleep after the time asked for and how many returned 0.5 ms late or more,
// the check thread's CPU use, and how many sleeps ended only after the deadline they were for
// (a late deadline without one was a stall while polling, not a late wake-up).
//
// Usage: bench_acq_timing [runs per condition, default 5] [--realtime: skip the normal policy]
#include "acquisition/PlatformClock.h"
#include "acquisition/ReadingControl.h"
#include "acquisition/Receiver.h"
#include "acquisition/TimingCheck.h"
#include "bench_acq_hog.h"
#include "emulator/EcuEmulator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

namespace {

// CPU time of the calling thread, and the monotonic time, in seconds.
double Seconds(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The platform clock, noting how late each blocking sleep returns: tells a late wake-up apart
// from a stall while polling.
struct ProbeClock {
    PlatformClock& clock;
    int64_t worstWakeNs = 0;
    int lateWakes = 0; // woke 0.5 ms or more after the requested time
    int64_t deadline = 0;
    int wakesPastDeadline = 0; // the sleep itself ended after the deadline it was for
    void Deadline(int64_t d) { deadline = d; }
    int64_t Frequency() { return clock.Frequency(); }
    int64_t Now() { return clock.Now(); }
    void Yield() { clock.Yield(); }
    bool SleepsBeforeDeadlines() { return clock.SleepsBeforeDeadlines(); }
    void SleepUntil(int64_t t) {
        clock.SleepUntil(t);
        const int64_t late = clock.Now() - t;
        worstWakeNs = std::max(worstWakeNs, late);
        lateWakes += late >= 500'000;
        wakesPastDeadline += clock.Now() > deadline;
    }
};

struct Figures {
    bool realtime = false;
    double worstWakeUs = 0;
    int lateWakes = 0;
    int wakesPastDeadline = 0;
    double averageUs = 0, maxUs = 0;
    int over500us = 0, over1ms = 0;
    long double lastAverageMs = 0, lastMaxMs = 0;
    double cpuPercent = 0; // the check thread's CPU time over the wall time of its runs
};

Figures Measure(int runs, bool reduceCpuLoad, bool wantRealtime) {
    Figures f;
    double sumUs = 0;
    int n = 0;
    TimeCriticalThread t;
    t.Start([&](bool realtime) {
        if (!wantRealtime && realtime) {
            sched_param p{};
            pthread_setschedparam(pthread_self(), SCHED_OTHER, &p);
            realtime = false;
        }
        f.realtime = realtime;
        PlatformClock platform(realtime);
        ProbeClock clock{platform};
        PortLine line;
        const double cpu0 = Seconds(CLOCK_THREAD_CPUTIME_ID), wall0 = Seconds(CLOCK_MONOTONIC);
        for (int r = 0; r < runs; ++r) {
            const TimingRun run = MeasureDeadlines(clock, line, reduceCpuLoad);
            const double k = static_cast<double>(run.CountsPerSecond);
            for (int64_t e : run.Late) {
                const double us = static_cast<double>(e) / k * 1e6;
                sumUs += us;
                ++n;
                f.maxUs = std::max(f.maxUs, us);
                f.over500us += us >= 500;
                f.over1ms += us >= 1000;
            }
            const TimingFigures tf = TimingFiguresOf(run);
            f.lastAverageMs = tf.AverageMs;
            f.lastMaxMs = tf.MaxMs;
        }
        f.cpuPercent = 100 * (Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu0) / (Seconds(CLOCK_MONOTONIC) - wall0);
        f.worstWakeUs = static_cast<double>(clock.worstWakeNs) / 1000;
        f.lateWakes = clock.lateWakes;
        f.wakesPastDeadline = clock.wakesPastDeadline;
    });
    t.Join();
    f.averageUs = sumUs / n;
    return f;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool realtimeOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--realtime")
            realtimeOnly = true;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    RegisterEcuEmulator();
    if (!ChoosePort("SIM", false)) { // the status reads go to the emulated port, as in a real check
        std::fprintf(stderr, "cannot open SIM\n");
        return 1;
    }
    std::printf("timing check: %d × 1000 deadlines per condition, %u cores\n", runs,
                std::thread::hardware_concurrency());
    std::printf("%-8s %-7s %-6s %10s %10s %8s %8s %12s %9s %6s %9s   %s\n", "policy", "load", "LowCP",
                "avg µs", "max µs", ">=0.5ms", ">=1ms", "worst wake µs", "wakes>=.5", "CPU %", "woke past",
                "result text of the last run");
    for (bool loaded : {false, true}) {
        for (bool wantRealtime : {true, false}) {
            if (!wantRealtime && realtimeOnly)
                continue;
            for (bool reduceCpuLoad : {true, false}) {
                std::unique_ptr<CpuHog> hog;
                if (loaded)
                    hog = std::make_unique<CpuHog>(static_cast<unsigned>(runs * 2 + 30));
                const Figures f = Measure(runs, reduceCpuLoad, wantRealtime);
                hog.reset();
                std::printf("%-8s %-7s %-6s %10.2f %10.2f %8d %8d %12.1f %9d %6.1f %9d   %s\n",
                            f.realtime ? "FIFO" : "normal", loaded ? "loaded" : "idle",
                            reduceCpuLoad ? "on" : "off", f.averageUs, f.maxUs, f.over500us, f.over1ms,
                            f.worstWakeUs, f.lateWakes, f.cpuPercent, f.wakesPastDeadline,
                            TimingResultText({f.lastAverageMs, f.lastMaxMs}, ",").c_str());
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
