// The Windows half of PlatformClock.h: QueryPerformanceCounter, SwitchToThread, priority
// THREAD_PRIORITY_TIME_CRITICAL, and sleeps before deadlines on a waitable timer.
//
// Why sleep at all: a time-critical thread that polls without end takes a whole core (86-88 %
// while recording under Wine). Why a waitable timer: Sleep() rounds to the system tick (15.6 ms
// by default, 1 ms at best), while the receiver wants to wake shortly before a deadline 0.4 ms
// away. Windows 10 1803 and later have high-resolution waitable timers
// (CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, wake-ups well under a millisecond late); on an older
// system the timer runs on the tick, so the tick is raised to 1 ms (timeBeginPeriod, taken from
// winmm.dll when it is there, so that the programs keep importing only KERNEL32 and msvcrt) for as
// long as the thread runs.
//
// How late the wake-ups come is measured here, the same way the receiver measures its own: a
// mean over about the last 8 sleeps, each counted at most up to the 2 ms a sample may be late.
// The receiver sleeps that much less (its lead before a read, up to 2 ms, and before an
// expected start edge, up to 1 ms). When the mean passes kTooLate (1 ms), a lead can no longer
// absorb it: the clock tries ntdll's NtDelayExecution, the call behind Sleep() that takes 100 ns
// units (under Wine 8 it wakes within about 0.1 ms, while in dvg.exe the waitable timer woke
// about 2.2 ms after the call whatever was asked); when that too is late, it polls instead (SleepUntil spins
// on the counter, yielding) for kPollingSpell, then tries the delay again. Without a usable
// timer the thread polls throughout, as it always did.
#include "acquisition/PlatformClock.h"

#include <algorithm>
#include <mutex>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef Yield // an obsolete no-op macro of winbase.h

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

std::mutex reportLock;
PriorityReport lastReport;

void Keep(const PriorityReport& r) {
    std::lock_guard<std::mutex> hold(reportLock);
    lastReport = r;
}

int64_t CounterFrequency() {
    LARGE_INTEGER f;
    if (!QueryPerformanceFrequency(&f))
        return 0;
    return f.QuadPart;
}

int64_t CounterNow() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

using TimePeriodCall = UINT(WINAPI*)(UINT);
using DelayCall = LONG(NTAPI*)(BOOLEAN alertable, PLARGE_INTEGER interval);

// How the thread sleeps, in the order tried: the waitable timer, then ntdll's delay (Sleep's
// own call, which takes 100 ns units), then not at all.
enum class Sleeper { Timer, Delay, Polling };

// The sleeping state of one time-critical thread: its timer, whether it raised the system tick,
// and how late its wake-ups have come.
class ThreadTimer {
public:
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;
    ThreadTimer() = default;
    ~ThreadTimer() {
        if (timer_ != nullptr)
            CloseHandle(timer_);
        if (periodRaised_)
            timeEndPeriod_(1);
        if (winmm_ != nullptr)
            FreeLibrary(winmm_);
    }

    // Makes the timer; true when the thread can sleep on it.
    bool Open() {
        k_ = CounterFrequency();
        if (k_ <= 0)
            return false;
        timer_ =
            CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (timer_ == nullptr) {
            // Before Windows 10 1803 the flag is refused: a plain timer on a 1 ms tick.
            winmm_ = LoadLibraryW(L"winmm.dll");
            if (winmm_ != nullptr) {
                const auto begin = reinterpret_cast<TimePeriodCall>(
                    reinterpret_cast<void*>(GetProcAddress(winmm_, "timeBeginPeriod")));
                timeEndPeriod_ = reinterpret_cast<TimePeriodCall>(
                    reinterpret_cast<void*>(GetProcAddress(winmm_, "timeEndPeriod")));
                periodRaised_ = begin != nullptr && timeEndPeriod_ != nullptr && begin(1) == 0;
            }
            timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        delay_ = reinterpret_cast<DelayCall>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDelayExecution")));
        tooLate_ = k_ / 1'000;       // kTooLate: 1 ms
        lateBound_ = k_ * 2 / 1'000; // a sample's bound, 2 ms
        pollingSpell_ = k_ * 30;     // kPollingSpell: 30 s
        return timer_ != nullptr;
    }

    bool Usable() const { return timer_ != nullptr; }

    void SleepUntil(int64_t t) {
        int64_t now = CounterNow();
        if (t <= now)
            return;
        if (sleeper_ == Sleeper::Polling) {
            if (now < pollingUntil_) {
                Poll(t);
                return;
            }
            Use(delay_ != nullptr ? Sleeper::Delay : Sleeper::Timer); // the spell is over: try again
        }
        // A negative interval is relative, in units of 100 ns.
        LARGE_INTEGER due;
        due.QuadPart = -std::max<int64_t>(1, (t - now) * 10'000'000 / k_);
        const bool slept = sleeper_ == Sleeper::Timer
                               ? SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) &&
                                     WaitForSingleObject(timer_, INFINITE) == WAIT_OBJECT_0
                               : delay_(FALSE, &due) >= 0;
        if (!slept) {
            Poll(t);
            return;
        }
        now = CounterNow();
        typicalLate_ += (std::clamp<int64_t>(now - t, 0, lateBound_) - typicalLate_) / 8;
        if (++sleeps_ < 8 || typicalLate_ <= tooLate_)
            return;
        // Too late for the leads (the timer under Wine 8, see above): the next way to sleep.
        if (sleeper_ == Sleeper::Timer && delay_ != nullptr) {
            Use(Sleeper::Delay);
        } else {
            Use(Sleeper::Polling);
            pollingUntil_ = now + pollingSpell_;
        }
    }

private:
    void Use(Sleeper sleeper) {
        sleeper_ = sleeper;
        typicalLate_ = 0;
        sleeps_ = 0;
    }
    void Poll(int64_t t) const {
        while (CounterNow() < t)
            SwitchToThread();
    }

    HANDLE timer_ = nullptr;
    HMODULE winmm_ = nullptr;
    TimePeriodCall timeEndPeriod_ = nullptr;
    DelayCall delay_ = nullptr;
    Sleeper sleeper_ = Sleeper::Timer;
    bool periodRaised_ = false;
    int64_t k_ = 0;
    int64_t tooLate_ = 0, lateBound_ = 0, pollingSpell_ = 0;
    int64_t typicalLate_ = 0; // counts
    int sleeps_ = 0;
    int64_t pollingUntil_ = 0; // while polling: the counter reading until which it polls
};

// One per thread: the PlatformClock of a thread is used by that thread alone.
ThreadTimer& TimerOfThisThread() {
    thread_local ThreadTimer timer;
    return timer;
}

} // namespace

PriorityReport LastPriorityReport() {
    std::lock_guard<std::mutex> hold(reportLock);
    return lastReport;
}

bool RaiseThreadPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    PriorityReport r;
    r.Asked = true;
    Keep(r);
    ThreadTimer& timer = TimerOfThisThread();
    return timer.Usable() || timer.Open();
}

PlatformClock::PlatformClock(bool realtime) : sleeps_(realtime) {}

int64_t PlatformClock::Frequency() const {
    return CounterFrequency();
}

int64_t PlatformClock::Now() const {
    return CounterNow();
}

void PlatformClock::Yield() const {
    SwitchToThread();
}

// Windows keeps no account of a thread's time waiting to run.
int64_t PlatformClock::RunDelayNs() const {
    return -1;
}

void PlatformClock::SleepUntil(int64_t t) const {
    ThreadTimer& timer = TimerOfThisThread();
    if (sleeps_ && timer.Usable()) {
        timer.SleepUntil(t);
        return;
    }
    // A thread without the timer sleeps only for the pause between the tries of a lost port,
    // whose whole milliseconds do not matter.
    const int64_t left = t - Now();
    const int64_t k = Frequency();
    if (left > 0 && k > 0)
        Sleep(static_cast<DWORD>(left * 1000 / k + 1));
}
