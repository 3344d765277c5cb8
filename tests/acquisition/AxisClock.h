#pragma once
// A receiver clock on a serial::VirtualTime axis, for tests of the adapter models
// (acquisition/AdapterModel.h), whose blocking reads and waits move the same axis on. As
// VirtualLine.h's VirtualClock: every counter reading advances time by a fixed step, a sleep ends
// a fixed time late, events fire when time passes their moment, and a run that goes on past the
// time limit throws TimeLimitReached instead of hanging. Time moved on by the device fires events
// at the next reading. The thread's run-queue wait (RunDelayNs, as the kernel accounts it) grows
// only by Stall: the thread runnable but not running; a Jump is a stall it does not see (the whole
// machine held).
#include "VirtualLine.h"
#include "serial/VirtualPort.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class AxisClock {
public:
    AxisClock(serial::VirtualTime& time, int64_t stepNs) : time_(time), step_(stepNs) {}

    int64_t Frequency() const { return 1'000'000'000; }
    int64_t Now() {
        Advance(time_.NowNs() + step_);
        return time_.NowNs();
    }
    void Yield() { Advance(time_.NowNs() + yieldStep_); }
    bool SleepsBeforeDeadlines() const { return true; }
    void SleepUntil(int64_t t) {
        ++sleeps_;
        if (t + wakeLate_ > time_.NowNs())
            Advance(t + wakeLate_);
    }

    void SetWakeLate(int64_t ns) { wakeLate_ = ns; }
    void SetStep(int64_t ns) { step_ = ns; }
    void Jump(int64_t ns) { Advance(time_.NowNs() + ns); } // the processor taken away
    void Stall(int64_t ns) {                               // the thread kept waiting to run
        runDelay_ += ns;
        Jump(ns);
    }
    int64_t RunDelayNs() const { return runDelaySeen_ ? runDelay_ : -1; }
    void SetRunDelaySeen(bool seen) { runDelaySeen_ = seen; } // false: as without schedstat
    void SetYieldStep(int64_t ns) { yieldStep_ = ns; }
    void SetLimit(int64_t ns) { limit_ = ns; }
    void At(int64_t ns, std::function<void()> event) { events_.push_back({ns, std::move(event)}); }
    int64_t TimeNs() const { return time_.NowNs(); }
    int64_t SleepCalls() const { return sleeps_; }

private:
    void Advance(int64_t to) {
        time_.AdvanceTo(to);
        const int64_t now = time_.NowNs();
        for (auto& e : events_)
            if (e.fn && now >= e.at) {
                auto fn = std::move(e.fn);
                e.fn = nullptr;
                fn();
            }
        if (limit_ > 0 && now > limit_)
            throw TimeLimitReached();
    }

    struct Event {
        int64_t at;
        std::function<void()> fn;
    };
    serial::VirtualTime& time_;
    int64_t step_;
    int64_t yieldStep_ = 0;
    int64_t wakeLate_ = 0;
    int64_t limit_ = 0;
    int64_t sleeps_ = 0;
    int64_t runDelay_ = 0;
    bool runDelaySeen_ = true;
    std::vector<Event> events_;
};
