#pragma once
// A virtual counter and a line on it, for running the real receiver body deterministically.
//
// Every counter reading advances the virtual time by a fixed step; a modem-status read samples
// the waveform at the current virtual time. Events (raising Idle, a failing port) fire when the
// virtual time passes their moment. A run that goes on past the time limit throws, so a receiver
// that fails to end shows as a test failure instead of a hang.
#include "acquisition/LineWaveform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

// n frames of pseudo-random identifier bits, bytes and tail bits, the same for the same seed.
inline std::vector<RxFrame> SeededFrames(int n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<RxFrame> v;
    for (int i = 0; i < n; ++i) {
        std::array<bool, 12> ident{};
        for (bool& b : ident)
            b = (rng() & 1) != 0;
        std::array<uint8_t, 12> bytes{};
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(rng());
        v.push_back(MakeRxFrame(ident, bytes, (rng() & 1) != 0));
    }
    return v;
}

struct TimeLimitReached : std::runtime_error {
    TimeLimitReached() : std::runtime_error("virtual time limit reached") {}
};

class VirtualClock {
public:
    VirtualClock(int64_t frequency, int64_t step) : k_(frequency), step_(step) {}

    int64_t Frequency() { return k_; }
    int64_t Now() {
        ++readingsSince_;
        prev_ = last_;
        Advance(t_ + step_);
        last_ = t_;
        ++readings_;
        return t_;
    }
    void Yield() {
        ++yields_;
        ++yieldsSince_;
        Advance(t_ + yieldStep_);
    }
    bool SleepsBeforeDeadlines() { return sleeps_; }
    void SleepUntil(int64_t t) {
        ++sleeps_count_;
        if (t + wakeLate_ > t_)
            Advance(t + wakeLate_);
    }
    void Deadline(int64_t d) {
        deadlines_.push_back(d);
        pending_ = d;
        yieldsSince_ = 0;
        readingsSince_ = 0;
    }

    // Virtual time in counts and in nanoseconds.
    int64_t Time() const { return t_; }
    int64_t TimeNs() const { return static_cast<int64_t>(static_cast<long double>(t_) * 1e9L / k_); }
    int64_t CountsOf(int64_t ns) const {
        return static_cast<int64_t>(static_cast<long double>(ns) * k_ / 1e9L);
    }

    // The processor taken away: `counts` pass at once (a preemption, a stalled host).
    void Jump(int64_t counts) { Advance(t_ + counts); }

    void SetSleeps(bool on) { sleeps_ = on; }
    void SetStep(int64_t step) { step_ = step; }
    void SetYieldStep(int64_t s) { yieldStep_ = s; }
    void SetWakeLate(int64_t counts) { wakeLate_ = counts; } // every sleep ends this much late
    void SetLimit(int64_t counts) { limit_ = counts; }
    void At(int64_t counts, std::function<void()> event) { events_.push_back({counts, std::move(event)}); }

    // The deadline announced last, once: the status read that follows it takes it.
    std::optional<int64_t> TakePending() { return std::exchange(pending_, std::nullopt); }
    int64_t YieldsSinceDeadline() const { return yieldsSince_; }
    int64_t ReadingsSinceDeadline() const { return readingsSince_; }

    int64_t LastReading() const { return last_; }
    int64_t PreviousReading() const { return prev_; }
    const std::vector<int64_t>& Deadlines() const { return deadlines_; }
    int64_t Readings() const { return readings_; }
    int64_t Yields() const { return yields_; }
    int64_t SleepCalls() const { return sleeps_count_; }

private:
    void Advance(int64_t to) {
        t_ = to;
        for (auto& e : events_)
            if (e.fn && t_ >= e.at) {
                auto fn = std::move(e.fn);
                e.fn = nullptr;
                fn();
            }
        if (limit_ > 0 && t_ > limit_)
            throw TimeLimitReached();
    }

    struct Event {
        int64_t at;
        std::function<void()> fn;
    };
    int64_t k_, step_;
    int64_t yieldStep_ = 0;
    int64_t wakeLate_ = 0;
    int64_t t_ = 0, last_ = 0, prev_ = 0;
    bool sleeps_ = false;
    int64_t limit_ = 0;
    int64_t readings_ = 0, yields_ = 0, sleeps_count_ = 0;
    std::optional<int64_t> pending_;
    int64_t yieldsSince_ = 0, readingsSince_ = 0;
    std::vector<Event> events_;
    std::vector<int64_t> deadlines_;
};

// The first modem-status read after a timed deadline.
struct SampleRead {
    int64_t deadline;
    int64_t reading;  // the latest counter reading before the read
    int64_t previous; // the counter reading before that
    int64_t yields;   // yields and readings during the wait
    int64_t passes;
};

class VirtualLine {
public:
    VirtualLine(VirtualClock& clock, const LineWaveform& wave) : clock_(clock), wave_(wave) {}

    bool GetModem(uint32_t* word) {
        ++reads_;
        if (auto d = clock_.TakePending())
            samples_.push_back({*d, clock_.LastReading(), clock_.PreviousReading(),
                                clock_.YieldsSinceDeadline(), clock_.ReadingsSinceDeadline()});
        if (failing_) {
            *word = 0xDEAD; // garbage on failure must not be taken
            return false;
        }
        bool level = wave_.Level(clock_.TimeNs());
        if (invertWord_)
            level = !level;
        *word = level ? highWord_ : 0;
        return true;
    }

    void SetFailing(bool on) { failing_ = on; }
    void SetInvertWord(bool on) { invertWord_ = on; }
    void SetHighWord(uint32_t w) { highWord_ = w; }
    int64_t Reads() const { return reads_; }
    const std::vector<SampleRead>& Samples() const { return samples_; }

private:
    VirtualClock& clock_;
    const LineWaveform& wave_;
    bool failing_ = false;
    bool invertWord_ = false;
    uint32_t highWord_ = 0x20; // DSR
    int64_t reads_ = 0;
    std::vector<SampleRead> samples_;
};
