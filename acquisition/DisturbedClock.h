#pragma once
// A receiver clock that forces late samples, for the emulated ECU's disturbed runs (end-to-end
// test, benchmark): it wraps any receiver Clock (ReceiverBody.h) and, at every `every`-th timed
// deadline counted from deadline number `first` (0-based), holds back the first counter reading
// past that deadline by `stall` counts, as a machine whose CPU is taken away at the worst moment
// does. The receiver then takes that sample late and must count its frame as suspect.
//
// Threads: used by the receiver thread that owns it, like the clock it wraps.
#include <cstdint>

template <class Clock> class DisturbedClock {
public:
    DisturbedClock(Clock& inner, int64_t every, int64_t first, int64_t stall)
        : inner_(inner), every_(every), first_(first), stall_(stall) {}

    int64_t Frequency() { return inner_.Frequency(); }
    int64_t Now() {
        int64_t t = inner_.Now();
        if (armed_ && t > deadline_) {
            armed_ = false;
            inner_.SleepUntil(t + stall_);
            while ((t = inner_.Now()) < deadline_ + stall_) {
            }
            ++stalls_;
        }
        return t;
    }
    void Yield() { inner_.Yield(); }
    bool SleepsBeforeDeadlines() { return inner_.SleepsBeforeDeadlines(); }
    void SleepUntil(int64_t t) { inner_.SleepUntil(t); }
    void Deadline(int64_t d) {
        if constexpr (requires { inner_.Deadline(d); })
            inner_.Deadline(d);
        deadline_ = d;
        armed_ = every_ > 0 && count_ >= first_ && (count_ - first_) % every_ == 0;
        ++count_;
    }
    void EdgeTaken(int64_t t0) {
        if constexpr (requires { inner_.EdgeTaken(t0); })
            inner_.EdgeTaken(t0);
    }

    int64_t Stalls() const { return stalls_; }

private:
    Clock& inner_;
    int64_t every_, first_, stall_;
    int64_t deadline_ = 0, count_ = 0, stalls_ = 0;
    bool armed_ = false;
};
