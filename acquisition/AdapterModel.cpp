/*
 * Answers status reads and change waits by computing on a stored waveform in line time. Read moves
 * the clock on by the read's cost and looks the word up there. Wait searches for the next visible
 * change, moves the clock to the wake-up, then takes word and count at the time really reached.
 * Both rest on the same refresh grid and hold rules, and a wait starts where the previous one
 * returned.
 */
#include "acquisition/AdapterModel.h"

#include "handover/FrameQueue.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int64_t kNoChange = LineWaveform::kNoChange;

// Division truncates towards zero, so a negative t is shifted first: with period 1000, -1 gives
// -1000 and -1000 stays. The period must be above 0.
int64_t FloorTo(int64_t t, int64_t period) {
    const int64_t q = t >= 0 ? t / period : (t - period + 1) / period;
    return q * period;
}

} // namespace

AdapterModel::AdapterModel(const LineWaveform& wave, AdapterOptions options, serial::VirtualTime* time,
                           int64_t originNs, int64_t holdNs)
    : wave_(wave), options_(options), time_(time), originNs_(originNs),
      holdNs_(std::max<int64_t>(holdNs, 0)) {}

int64_t AdapterModel::Now() const {
    return time_ != nullptr ? time_->NowNs() : SteadyNowNs();
}

int64_t AdapterModel::MoveTo(int64_t t) {
    if (time_ != nullptr) {
        time_->AdvanceTo(std::min(t, time_->Limit()));
        return time_->NowNs();
    }
    const int64_t left = t - SteadyNowNs();
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    return SteadyNowNs();
}

uint32_t AdapterModel::WordOfLine(int64_t lineNs) const {
    return wave_.ModemWord(lineNs < 0 && lineNs >= -holdNs_ ? 0 : lineNs);
}

uint32_t AdapterModel::SeenWord(int64_t lineNs) const {
    return WordOfLine(options_.RefreshNs > 0 ? FloorTo(lineNs, options_.RefreshNs) : lineNs);
}

int64_t AdapterModel::NextSeenChange(int64_t lineNs, int64_t untilNs) const {
    // The line's own next change, the hold before 0 reading as the line at 0.
    auto next = [&](int64_t t) {
        if (holdNs_ > 0 && t < 0) {
            if (t < -holdNs_) {
                const int64_t c = wave_.NextChangeAfter(t, std::min(untilNs, -holdNs_ - 1));
                if (c != kNoChange)
                    return c;
                if (-holdNs_ > untilNs)
                    return kNoChange;
                // The waveform has no edge of its own where the hold begins, so a level step there
                // is found by comparing both sides.
                if (WordOfLine(-holdNs_) != WordOfLine(-holdNs_ - 1))
                    return -holdNs_;
            }
            if (untilNs <= 0)
                return kNoChange;
            t = 0;
        }
        return wave_.NextChangeAfter(t, untilNs);
    };
    const int64_t period = options_.RefreshNs;
    if (period <= 0)
        return next(lineNs);
    // The driver sees the line only at its refreshes: a change shows at the first refresh after
    // it, unless the line is back by then.
    for (int64_t from = FloorTo(lineNs, period);;) {
        const int64_t c = next(from);
        if (c == kNoChange)
            return kNoChange;
        // Rounds up to the grid: with a period of 1,000,000, a change at 2,300,000 shows at
        // 3,000,000, and one exactly at 3,000,000 shows there too.
        const int64_t g = FloorTo(c + period - 1, period);
        if (g > untilNs)
            return kNoChange;
        if (WordOfLine(g) != WordOfLine(g - period))
            return g;
        from = g;
    }
}

int64_t AdapterModel::CountChanges(int64_t fromLineNs, int64_t toLineNs) const {
    int64_t n = 0;
    // The cap bounds the loop over a long stretch of a busy line.
    for (int64_t t = fromLineNs; n < 1'000'000;) {
        t = NextSeenChange(t, toLineNs);
        if (t == kNoChange)
            break;
        ++n;
    }
    return n;
}

uint32_t AdapterModel::Read() {
    if (options_.ReadNs > 0)
        MoveTo(Now() + options_.ReadNs);
    return SeenWord(Now() - originNs_);
}

serial::LineChange AdapterModel::Wait(uint32_t timeoutMs) {
    serial::LineChange r;
    if (!options_.EdgeWait)
        return r; // Unsupported
    waits_.fetch_add(1, std::memory_order_relaxed);
    const int64_t nowLine = Now() - originNs_;
    // The first wait has no earlier return to count from, so changes before it are not reported.
    const int64_t from = waited_ ? lastReturnNs_ : nowLine;
    const int64_t deadline = nowLine + static_cast<int64_t>(timeoutMs) * 1'000'000;
    const int64_t change = NextSeenChange(from, deadline);
    int64_t wake = deadline;
    r.result = serial::LineWait::TimedOut;
    if (change != kNoChange && change + options_.LatencyNs <= deadline) {
        // A change that came between waits lies in the past; the wake-up is then now, not earlier.
        wake = std::max(nowLine, change + options_.LatencyNs);
        r.result = serial::LineWait::Changed;
    }
    const int64_t reached = MoveTo(wake + originNs_) - originNs_;
    if (reached < wake && r.result == serial::LineWait::Changed)
        r.result = serial::LineWait::TimedOut; // virtual time held at its limit
    r.word = SeenWord(reached);
    r.changes = static_cast<uint32_t>(CountChanges(from, reached));
    // The time reached, not the one planned, so the next wait neither skips nor recounts a change.
    lastReturnNs_ = reached;
    waited_ = true;
    return r;
}
