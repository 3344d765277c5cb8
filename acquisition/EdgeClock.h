#pragma once
// The receiver's edge-wait path: for a port whose driver wakes a waiter on a modem-line change
// (serial/LineChange.h), the receiver sleeps between the line's edges instead of reading the
// status at every bit, and decodes each frame from the edges' times.
//
// EdgeClock is a Clock and a Line for the unchanged receiver body (ReceiverBody.h) over a base
// clock (PlatformClock, or VirtualTimeClock on the emulated port) and a change source (the port).
// It keeps a log of the changes the driver reported, each stamped with the base clock on waking,
// and gives the receiver a time axis of its own that runs behind real time: Now() steps 1 µs,
// SleepUntil jumps. Whenever the receiver needs time beyond what the log knows (the base clock's
// reading after the last wait returned), EdgeClock blocks in WaitForLineChange with a time-out of
// kWaitTimeoutMs and stamps the return; the receiver's status reads answer the level the log gives
// at its own time. So the receiver's low-load path (reads 0.4 ms apart for each bit's majority,
// confirmed start cells, looks every 0.1 ms for a start edge, span memory) runs on the log at no
// cost, and keeps its noise immunity, while a frame costs the processor one wake-up per edge plus
// one per time-out (about 60 and 30: some 0.1 % of a core) instead of one per read.
//
// Decoding rule: a cell's level is the log's level at the receiver's reads around its middle, i.e.
// the level between the edges around the middle. An edge is taken at its wake-up's stamp, which
// lies after it by the wake-up latency (tens of µs on a UART; up to the 1 ms interrupt period and
// that on a USB adapter). A wake-up whose counted changes are more than one (edges closer than the
// wake-up: a spike of ignition noise) is taken by its net change only: an even count with the level
// unchanged changes nothing, an odd one is one edge at the stamp; so spikes shorter than the
// wake-up cannot damage a frame. Spikes longer than the wake-up are logged as short pulses, which
// the receiver's majority reads outvote as they do on the sampling path.
//
// What a frame promises when it is not marked, beyond the receiver's own rules. Every edge of a
// block (the identifier's 14 cells, a byte's 10 and the next start), except the two edges of a
// pulse shorter than 1 ms (noise), lies within kGridToleranceUs of a cell boundary counted from the
// block's start edge (the receiver tells every start edge through EdgeTaken). An edge stamped late
// by a stall (the thread woke late) falls off that grid, and so do all edges of a block whose start
// edge was stamped late; a status read before such an edge (from the previous edge on) then fails,
// which marks the frame (kFaultFailedRead). The reads of a bit lie at least 2.9 ms from its cell's
// boundaries, so an edge within 1.5 ms of its boundary cannot change a bit. Also failing, and so
// marking: reads where the level is not known: within a wake-up whose counted changes do not fit
// the levels seen (odd with the level unchanged, even with it changed), after a failed wait until
// the next good one, and where the log overflowed.
//
// Late wake-ups. A thread that the driver woke but that waited on a run queue before it ran stamps
// its edge that much late; a delay that ends within 1.5 ms of a later cell boundary keeps the
// edge on the grid (whole cells late), and one longer than the pulse that follows lets the driver
// count both its edges with the level unchanged, like a spike. Neither shows in the stamps, so
// the base clock's optional int64_t RunDelayNs() (the kernel's account of the thread's run-queue
// wait, ns: PlatformClock on Linux reads /proc/thread-self/schedstat once per wake-up, about 1 µs)
// dates each wake-up's news: a wake-up whose wait grew by more than kLateWakeUpUs and that tells
// of a change (a wake, a counted change or a new level) leaves the level unknown from its stamp
// less the growth less kLateWakeUpUs (the wake-up's own path, which run_delay does not see) up to
// the stamp; so a pulse it may have swallowed is unknown, not a spike. A late one that tells of
// no change vouches for the line only up to there, and a change reported at once after it is
// unknown from there on (it may have come between that wake-up's driver read and its stamp).
// Reads in those spans fail and mark the frame; a late wake-up in a gap costs nothing. On time
// (a SCHED_FIFO thread waits tens of µs) nothing changes; a normal-policy thread on a busy machine,
// which waits milliseconds, has its frames marked instead of passed wrong. Where the base clock has no
// RunDelayNs or it answers -1 (Windows, a kernel without scheduler statistics, the virtual-time emulator)
// late wake-ups are not seen, as before this. Still not caught: a stall of the whole machine that delays the
// interrupt itself (the host of a virtual machine, an SMI): the thread was not runnable, so its run_delay
// does not grow; real hardware at SCHED_FIFO rarely has one. On this machine's measurements stalls of
// milliseconds come from the host of a virtual machine.
//
// Fall-backs: a wait that answers Unsupported, and ReduceCpuLoad turned off, switch the clock to
// the base clock and the status reads to the port for the rest of the reading (the sampling path;
// the jump of the receiver's time to real time is seen as a late read and marks a frame under way).
// With Idle raised, time passes freely without waits, so the receiver's next test ends it: a stop
// takes at most one time-out (40 ms) and the receiver's passes, within the 14 bit times (114.8 ms).
//
// Memory and time: the log holds kEdgeLogSize changes; entries behind the receiver's time are
// dropped as it reads on, and a log that fills anyway is level unknown from there to the latest
// stamp. A storm of changes (kStormWakeUps wake-ups in a row, each within kStormSpacingUs of the
// one before; a spike gives two) is not followed: the level is unknown from its start, and the
// next wait comes 5 ms later, so a storm costs at most about 3000 wake-ups a second.
//
// A Source provides serial::LineChange WaitForLineChange(uint32_t timeoutMs) and
// bool GetModem(uint32_t* word); the Base is a receiver Clock (ReceiverBody.h), optionally with
// int64_t RunDelayNs() (the calling thread's run-queue wait so far, ns; -1 when not known).
//
// Threads: the receiver thread only.
#include "handover/FrameQueue.h"
#include "handover/SharedFlag.h"
#include "serial/LineChange.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

// The waits' time-out. The receiver then lags real time by up to this much: a stop (Idle) is seen
// within it, and a line without edges costs 25 wake-ups a second.
inline constexpr uint32_t kWaitTimeoutMs = 40;
// Changes the log holds ahead of the receiver. A frame has at most about 120 edges in 1.34 s and
// the log runs at most one time-out ahead of the receiver's reads, so only a storm of noise fills it.
inline constexpr int kEdgeLogSize = 256;
// How far an edge may lie from its cell boundary: a USB adapter that reports the lines every 1 ms
// stamps two edges up to 1 ms apart from their true spacing, and the ECU's edges move a little.
inline constexpr int kGridToleranceUs = 1500;
// The two edges of a pulse shorter than this are noise, not cell boundaries.
inline constexpr int kShortPulseUs = 1000;

// A wake-up is late when its thread waited on a run queue longer than this over the wait (the base
// clock's RunDelayNs). An on-time stamp then lies after its edge by the wake-up latency (up to 1.1
// ms on a USB adapter) and at most this, 1.6 ms in all: inside the grid's 1.5 ms only for a UART,
// but well inside the 2.9 ms between a bit's reads and its cell's boundaries, and below the 2 ms
// at which the sampling path marks a late read. A SCHED_FIFO thread waits tens of µs.
inline constexpr int kLateWakeUpUs = 500;

// The wake-ups, each within kStormSpacingUs of the one before, that make a storm of changes.
inline constexpr int kStormWakeUps = 16;
inline constexpr int kStormSpacingUs = 100;

template <class Base, class Source, int LogSize = kEdgeLogSize> class EdgeClock {
public:
    EdgeClock(Base& base, Source& source, const SharedFlag& idle, const SharedFlag* reduceCpuLoad = nullptr)
        : base_(base), source_(source), idle_(idle), reduceCpuLoad_(reduceCpuLoad), k_(base.Frequency()),
          step_(std::max<int64_t>(1, k_ / 1'000'000)),
          tau_(static_cast<int64_t>(static_cast<long double>(k_) * 0.0082L)),
          tolerance_(k_ * kGridToleranceUs / 1'000'000), shortPulse_(k_ * kShortPulseUs / 1'000'000),
          failPause_(k_ / 200), quickReturn_(k_ / 1000 * kWaitTimeoutMs / 4),
          stormSpacing_(k_ * kStormSpacingUs / 1'000'000), lateWakeUp_(k_ * kLateWakeUpUs / 1'000'000) {
        if constexpr (requires { base_.RunDelayNs(); })
            runDelayNs_ = base_.RunDelayNs();
        uint32_t w = 0;
        current_.known = source_.GetModem(&w);
        current_.word = w;
        known_ = base_.Now();
        v_ = known_;
        lastReturn_ = known_;
    }

    // Clock.
    int64_t Frequency() const { return k_; }
    int64_t Now() {
        if (sampling_)
            return base_.Now();
        v_ += step_;
        Reach(v_);
        return v_;
    }
    void Yield() {
        if (sampling_)
            base_.Yield();
        else
            Now();
    }
    // The receiver's time is virtual: a sleep wakes exactly when asked (its low-load path).
    bool SleepsBeforeDeadlines() const { return true; }
    void SleepUntil(int64_t t) {
        if (sampling_) {
            base_.SleepUntil(t);
            return;
        }
        v_ = std::max(v_, t);
        Reach(v_);
    }
    // A start edge taken at t0: its block's grid counts from the logged edge nearest to t0 within
    // half a cell (t0 is the look that first saw the start cell, or after a quiet line's pause the
    // middle of the span before that look; any other edge is a cell or more away).
    void EdgeTaken(int64_t t0) {
        int64_t edge = kNone;
        for (int64_t e : recentEdges_)
            if (e != kNone && std::abs(e - t0) <= tau_ / 2 &&
                (edge == kNone || std::abs(e - t0) < std::abs(edge - t0)))
                edge = e;
        blockStart_ = edge != kNone ? edge : t0;
        if constexpr (requires { base_.EdgeTaken(t0); })
            base_.EdgeTaken(t0);
    }
    int64_t StampNs() {
        if constexpr (requires { base_.StampNs(); })
            return base_.StampNs();
        else
            return SteadyNowNs();
    }
    bool HoldWhileFull(const FrameQueue& queue, const SharedFlag& idle) requires
        requires(Base& b, const FrameQueue& q, const SharedFlag& f) {
        b.HoldWhileFull(q, f);
    }
    { return base_.HoldWhileFull(queue, idle); }

    // Line: the level at the receiver's time, from the log.
    bool GetModem(uint32_t* word) {
        if (sampling_)
            return source_.GetModem(word);
        while (count_ > 0 && At(0).t <= v_)
            Consume();
        if (!current_.known)
            return false;
        if (NextEdgeOffGrid())
            return false;
        *word = current_.word;
        return true;
    }

    // Whether the clock fell back to the sampling path, and the waits so far (tests, benchmarks).
    bool Sampling() const { return sampling_; }
    int64_t Waits() const { return waits_; }
    int64_t Bursts() const { return bursts_; }

private:
    static constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    struct Entry {
        int64_t t = 0;     // from this time on (base counts)
        bool known = true; // false: the level is not known
        uint32_t word = 0;
    };

    Entry& At(int i) { return log_[static_cast<size_t>((head_ + i) % LogSize)]; }
    bool Level(const Entry& e) const { return e.word != 0; }
    const Entry& Last() { return count_ > 0 ? At(count_ - 1) : current_; }

    void Append(const Entry& e) {
        if (overflowed_) {
            pending_ = e; // the level after the unknown stretch, known from its stamp
            return;
        }
        if (count_ == LogSize) {
            // Full: from the newest entry on the level is not known, up to the latest stamp.
            At(count_ - 1).known = false;
            overflowed_ = true;
            pending_ = e;
            return;
        }
        At(count_) = e;
        ++count_;
    }
    void Consume() {
        const Entry e = At(0);
        head_ = (head_ + 1) % LogSize;
        --count_;
        if (e.known && current_.known && Level(e) != Level(current_))
            NoteEdge(e.t);
        current_ = e;
        if (overflowed_ && count_ < LogSize) {
            overflowed_ = false;
            At(count_) = pending_;
            ++count_;
        }
    }
    void NoteEdge(int64_t t) {
        previousEdge_ = t;
        recentEdges_[static_cast<size_t>(nextRecent_)] = t;
        nextRecent_ = (nextRecent_ + 1) % static_cast<int>(recentEdges_.size());
    }

    // The next logged edge after the receiver's time, when it belongs to the current block and is
    // not part of a short pulse, lies off the block's cell grid.
    bool NextEdgeOffGrid() {
        if (blockStart_ == kNone || count_ == 0 || tau_ <= 0)
            return false;
        const Entry& next = At(0);
        if (!next.known || !current_.known || Level(next) == Level(current_) || next.t <= blockStart_ ||
            next.t - blockStart_ > 14 * tau_ + tolerance_)
            return false;
        if (previousEdge_ != kNone && next.t - previousEdge_ < shortPulse_)
            return false;
        // Whether another edge follows within a short pulse.
        Reach(next.t + shortPulse_);
        if (count_ > 1 && At(1).t - next.t < shortPulse_)
            return false;
        const int64_t rel = (next.t - blockStart_) % tau_;
        return std::min(rel, tau_ - rel) > tolerance_;
    }

    // Waits until the log knows the line up to t.
    void Reach(int64_t t) {
        while (!sampling_ && known_ < t) {
            if (idle_.Load()) {
                known_ = t; // time passes freely: the receiver's next test ends it
                return;
            }
            if (reduceCpuLoad_ != nullptr && !reduceCpuLoad_->Load()) {
                sampling_ = true; // the precise path samples the status
                return;
            }
            WaitOnce();
        }
    }
    void WaitOnce() {
        const serial::LineChange r = source_.WaitForLineChange(kWaitTimeoutMs);
        ++waits_;
        const int64_t stamp = base_.Now();
        const int64_t late = RunQueueWait(); // after the stamp: a wait before it is counted
        const int64_t lastReturn = lastReturn_;
        lastReturn_ = stamp;
        switch (r.result) {
        case serial::LineWait::Unsupported:
            sampling_ = true;
            return;
        case serial::LineWait::Failed:
            // Not known from the last good wake-up on; a port that keeps failing is not spun on.
            if (Last().known)
                Append({known_ + 1, false, 0});
            base_.SleepUntil(stamp + failPause_);
            known_ = std::max(stamp, base_.Now());
            return;
        case serial::LineWait::Changed:
        case serial::LineWait::TimedOut: {
            // Where a late wake-up's news may begin: its run-queue wait and the wake-up's own path
            // before the stamp. A change that came while the previous wake-up was held off (after
            // its driver read, before its stamp) wakes this wait at once, so a wake-up that comes
            // within that much of a previous one that was left unvouched may bring news from as
            // early as where the log stopped vouching.
            int64_t newsFrom = kNone;
            if (late > lateWakeUp_)
                newsFrom = std::max(known_ + 1, stamp - late - lateWakeUp_);
            if (unvouched_ && stamp - lastReturn <= late + lateWakeUp_)
                newsFrom = known_ + 1;
            unvouched_ = false;
            const bool news = Reports(r);
            Note(stamp, r, news ? newsFrom : kNone);
            if ((r.changes > 0 || r.result == serial::LineWait::Changed) && stamp - known_ < stormSpacing_) {
                if (quickWakeUps_++ == 0)
                    stormFrom_ = known_;
            } else {
                quickWakeUps_ = 0;
            }
            if (quickWakeUps_ >= kStormWakeUps) {
                // A storm of changes (a floating line, a broken cable): not followed at the highest
                // priority. The line is not known from the storm's first wake-up to the first one
                // after a pause.
                quickWakeUps_ = 0;
                while (!overflowed_ && count_ > 0 && At(count_ - 1).t > stormFrom_)
                    --count_;
                Append({stormFrom_ + 1, false, 0});
                base_.SleepUntil(stamp + failPause_);
                known_ = std::max(stamp, base_.Now());
                return;
            }
            if (r.result == serial::LineWait::TimedOut && r.changes == 0 && stamp - known_ < quickReturn_) {
                // A time-out that came at once (a driver that does not block, a virtual line held
                // still): not spun on. A change meanwhile is reported by the next wait.
                known_ = stamp;
                base_.SleepUntil(stamp + failPause_ / 5);
                known_ = std::max(stamp, base_.Now());
                return;
            }
            if (late > lateWakeUp_ && !news) {
                // Nothing changed up to the driver's read, which may lie as far before the stamp
                // as the thread waited to run: the log vouches for the line up to there only.
                known_ = std::max(known_, stamp - late - lateWakeUp_);
                unvouched_ = true;
                return;
            }
            known_ = std::max(known_, stamp);
            return;
        }
        }
    }
    // The wait's answer tells of a change: a wake-up, a counted change, or a level other than the
    // log's (a driver that neither wakes nor counts).
    bool Reports(const serial::LineChange& r) {
        return r.result == serial::LineWait::Changed || r.changes > 0 ||
               (Last().known && (r.word != 0) != Level(Last()));
    }
    // How long the thread waited on a run queue since the previous wake-up (counts; 0 where the
    // base clock does not know).
    int64_t RunQueueWait() {
        if constexpr (requires { base_.RunDelayNs(); }) {
            if (runDelayNs_ < 0)
                return 0;
            const int64_t now = base_.RunDelayNs();
            if (now < 0) {
                runDelayNs_ = -1; // no longer readable: as where it never was
                return 0;
            }
            const int64_t grown = std::max<int64_t>(0, now - runDelayNs_);
            runDelayNs_ = now;
            return static_cast<int64_t>(static_cast<long double>(grown) * static_cast<long double>(k_) /
                                        1e9L);
        } else {
            return 0;
        }
    }
    // newsFrom: where a change this wake-up reports may have come, when earlier than the on-time
    // allowance (kNone: on time). A late wake-up that reports a change leaves the level unknown
    // from there to the stamp: one edge, or a pulse whose two edges the delay swallowed (an even
    // count with the level unchanged is a spike only when the wake-up was on time).
    void Note(int64_t stamp, const serial::LineChange& r, int64_t newsFrom) {
        const Entry& last = Last();
        const bool level = r.word != 0;
        if (!last.known) {
            Append({stamp, true, r.word}); // known again from this wake-up
            return;
        }
        const bool flipped = level != Level(last);
        if (r.changes >= 2)
            ++bursts_;
        // A driver that counts: the count's parity must fit the levels seen.
        if (r.changes > 0 && (r.changes % 2 == 1) != flipped) {
            Append({known_ + 1, false, 0});
            Append({stamp, true, r.word});
            return;
        }
        if (newsFrom != kNone) {
            Append({newsFrom, false, 0});
            Append({stamp, true, r.word});
            return;
        }
        if (flipped)
            Append({stamp, true, r.word});
    }

    Base& base_;
    Source& source_;
    const SharedFlag& idle_;
    const SharedFlag* reduceCpuLoad_;
    const int64_t k_, step_, tau_, tolerance_, shortPulse_;
    const int64_t failPause_;   // 5 ms between the tries of a failing port
    const int64_t quickReturn_; // a time-out sooner than a quarter of kWaitTimeoutMs came at once
    const int64_t stormSpacing_;
    const int64_t lateWakeUp_; // kLateWakeUpUs: the run-queue wait that makes a wake-up late

    bool sampling_ = false;
    int64_t v_ = 0;     // the receiver's time
    int64_t known_ = 0; // the log knows the line up to here
    Entry current_;     // the level at v_
    std::array<Entry, LogSize> log_{};
    int head_ = 0, count_ = 0;
    bool overflowed_ = false;
    Entry pending_;

    int64_t blockStart_ = kNone, previousEdge_ = kNone;
    std::array<int64_t, 4> recentEdges_{kNone, kNone, kNone, kNone};
    int nextRecent_ = 0;
    int64_t waits_ = 0, bursts_ = 0;
    int64_t runDelayNs_ = -1; // the thread's run-queue wait at the last wake-up (-1: not known)
    int64_t lastReturn_ = 0;  // the previous wake-up's stamp
    bool unvouched_ = false;  // the previous wake-up, late, left the log short of its stamp
    int quickWakeUps_ = 0;    // wake-ups in a row, each soon after the one before
    int64_t stormFrom_ = 0;   // where the log knew the line before the first of them
};
