#pragma once
// The software receiver: the body Receiver runs for either cable polarity.
//
// The ECU sends a slow asynchronous frame on one wire that the cable brings to the port's DSR
// input: a level-1 gap of more than 13 bit times, a start bit and 12 identifier bits, then 12
// bytes (start bit, 8 data bits least significant first, stop level) and a tail cell. The port's
// UART is not used; FrameReceiver polls the modem-status word against the high-resolution counter
// and samples every bit by the first counter reading after the middle of its cell. Bits are never
// corrected; a frame that may be damaged is handed over all the same, marked in RxFrame::Faults,
// and counted in ReceiverLinks::suspectFrames.
//
// Steps of a frame, one member function each: WaitForLevel (the line back at 1), WatchGap (more
// than 13 bit times at 1), LookOutForIdentifier and ReceiveIdentifier, LookOutForByte and
// ReceiveByte (12 times), ReceiveTail, HandOver.
//
// What a frame promises when it is not marked. Every sample was read less than 2 ms after the
// latest moment its cell middle can have been. A cell middle is placed from its start edge's T0;
// the edge itself lies between the last reading that still saw the old level (or, for a byte, the
// earliest moment the protocol allows: the previous start plus 10 cells, 14 for byte 1 after the
// identifier) and T0; that span is the edge's uncertainty, and it is added to every sample's own
// lateness. A cell is 8.2 ms, so a sample within 2 ms of its middle still lies in its cell with
// 2 ms to spare for the ECU's clock and the edges' slope. Whatever takes the processor away (a
// preemption between a status read and its counter reading, a sleep that wakes late, a host that
// stalls a virtual machine) shows up in these spans and marks the frame; no frame that differs from
// what was sent is handed over unmarked (proved on the virtual clock with injected preemptions).
// Also marked: a stop cell at level 0, a failed status read, and a look-out for a start edge that
// did not see the line for longer than kBlindCells of a cell (a whole start cell could have passed
// unseen, and a later edge inside the byte be taken for it). The gap watch, blind that long, starts
// its 13 bit times again: a level-0 cell may have passed unseen, so the run is not known to be a gap
// (on the low-load path, in the gap right after a frame handed over unmarked, it goes on instead
// and marks the next frame: see WatchGap).
//
// Load. Under a real-time policy (Clock::SleepsBeforeDeadlines) every timed wait first sleeps
// until shortly before its deadline and polls the rest. With ReduceCpuLoad on it takes the
// low-load path, which polls nowhere (each wake-up costs about 15 µs of processor time on the
// development machine, a polled millisecond a whole one):
//   - each sample's reads, the stop cells' and the tail's are each a sleep to the read's time
//     (less the typical wake-up latency beyond 0.1 ms), the status read on waking: a read comes
//     one wake-up latency late, well inside the ±2 ms a bit needs;
//   - every look for a start edge is a sleep and a read, where polling passes would be: every
//     kFineLook (0.1 ms) from kFineAhead (0.15 ms) before the earliest start this ECU has sent
//     there, every kWideLook (0.3 ms) before that. The bound held on T0: at most 0.1 ms plus one
//     wake-up latency after an edge that comes no earlier than that, at most 0.3 ms plus one
//     wake-up latency after an earlier one (the ECU's timing moved, or the previous edge was seen
//     late); the receiver measures it for each edge, from the last look at level 1, and adds it to
//     every sample's lateness. Where that earliest start is not known yet (the first frames) all
//     looks are fine ones. On a machine whose sleeps typically wake more than 0.2 ms late the
//     look-outs poll instead, as on the precise path;
//   - the wait that ends the identifier or a byte costs no wake-up when the look-out for the next
//     start edge sleeps past it anyway (an ECU with more than one stop cell);
//   - the 13-bit-time gap watch samples the line every half bit time in sleeps (every quarter
//     where a blind stretch would start it again, see WatchGap) and looks every kWideLook in its
//     last lead: it has to tell a longer level-1 run from a shorter one, and every level-0 run of a
//     frame lasts at least three quarters of a cell; the wait for level 1 before it (the tail
//     cell) looks every kWideLook as well, no T0 being taken there;
//   - each look-out for a start edge sleeps through the level 1 before it, looking every half bit
//     time, up to shortly before the earliest start this ECU has sent in that place: the shortest
//     of the last 16 start-to-start spans there (identifier to identifier, identifier to byte 1,
//     byte to byte), less max(τ/16, twice their spread), less the lead (AdaptiveLead, 750 µs to
//     1 ms, so that a sleep that wakes late still ends before the edge); then it looks as above.
//     An ECU with one stop cell leaves nothing to sleep in a byte; one that sends an edge earlier
//     than ever before has it taken at the look-out's first pass, the frame marked kFaultLateEdge
//     and the spans dropped.
//   - each sleeping look reads the counter on waking, so that the stretch a late wake-up left
//     unseen is measured as it was, not from before the sleep.
// With ReduceCpuLoad off these waits poll, as they do without a real-time policy (Windows, or Linux
// without permission), where a wake-up may come milliseconds late.
//
// A port whose status reads keep failing (a vanished adapter) is not spun on: once the reads have
// failed for longer than one gap (13 bit times) the level waits pause 5 ms between tries, which
// keeps every Idle test within the stop rule, and portLost(true) tells the window thread; the
// first read that succeeds again resumes normal polling and calls portLost(false).
//
// The clock and the modem-status read are parameters so that tests run the same body on a
// virtual clock (a 1.3 s frame decodes in microseconds). A Clock provides
//   int64_t Frequency();                counts per second, 0 when there is no counter
//   int64_t Now();                      one counter reading
//   void Yield();                       give up the rest of the time slice, continue at once
//   bool SleepsBeforeDeadlines();       block before known deadlines (Linux real-time policy)
//   void SleepUntil(int64_t t);         block until about counter value t
// and optionally void Deadline(int64_t d), told every timed deadline before its wait,
// void EdgeTaken(int64_t t0), told every start edge's T0 (tests, benchmarks), int64_t StampNs(),
// the completion time of a frame on the consumer's clock (default SteadyNowNs()), and
// bool HoldWhileFull(const FrameQueue&, const SharedFlag& idle), which a virtual clock uses to
// wait for the consumer instead of losing a frame (false: the reading was stopped with the queue
// still full, the frame goes nowhere).
// A Line provides bool GetModem(uint32_t* word).
//
// Threads: the body runs on the receiver thread. It reads Idle and ReduceCpuLoad afresh at every
// test, queues each frame (FrameQueue), raises the suspect count, and calls the notify, info and
// portLost callbacks on its own thread (the window thread must marshal them to itself).
#include "acquisition/RxTiming.h"
#include "handover/FrameQueue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

// What the receiver shares with the window thread.
struct ReceiverLinks {
    FrameQueue* queue = &TheFrameQueue; // every completed frame goes here (a full one counts it lost)
    const SharedFlag* idle = &Idle;
    const SharedFlag* reduceCpuLoad = nullptr; // TheSettings.ReduceCpuLoad; nullptr counts as off
    // Raised by one for every suspect frame handed over (before it is queued); may be nullptr.
    std::atomic<int>* suspectFrames = nullptr;
    // Receiver thread, right after a frame was queued: ask the window thread for an intake
    // (start its one-shot 30 ms intake timer through a queued call).
    std::function<void()> notify;
    // Receiver thread: a text for the information field (only kNoCounterText).
    std::function<void(std::string_view)> info;
    // Receiver thread: true once the status reads have failed for longer than a gap (the port is
    // lost), false when a read succeeds again after that.
    std::function<void(bool lost)> portLost;
};

enum class Polarity : bool { Direct, Inverse };

// Text for the information field while the port's status cannot be read.
inline constexpr std::string_view kPortLostText = "порт потерян";

// The longest stretch, in cells, between two looks at the line that a look-out or the gap watch
// may leave unseen. Every level-0 run inside a frame (a start cell, a data 0) lasts a whole cell
// less the edges' jitter, at least three quarters of one, so looks closer than that see each
// one. The planned stretches are shorter: polling passes are microseconds apart and the
// low-load path's sleeping looks half a cell, which leaves a quarter of a cell (2 ms) for a
// wake-up that comes late.
inline constexpr long double kBlindCells = 0.75L;

// The low-load path's period of looks where a start edge is due, in place of polling: 0.1 ms.
// T0 then lies at most this plus one wake-up latency after the edge, a tenth of the 1 ms within
// which a sample should stay of its cell middle, leaving the rest to the sample's own wake-up.
// (0.2 ms would halve these looks, but a start edge known 0.2 ms late moves every read of its
// byte that much towards the cell's end, and the emulator's noise bursts, timed from the true
// edge, then meet different reads.)
inline constexpr int kFineLookMicroseconds = 100;

// Where the low-load path looks finely: from this long before the earliest start this ECU has
// sent in that place (the shortest of the spans kept) on. The spans are measured between T0s,
// each up to a fine look and a wake-up after its edge, so an edge can come a little before the
// shortest span. Measured on the development machine (idle and with every core loaded), T0 came
// from 0.05 ms before the shortest span to 0.25 ms after it; from 0.15 ms before it nearly every
// edge meets fine looks, and the few a little earlier meet the last wide look, which ends where
// the fine ones begin.
inline constexpr int kFineAheadMicroseconds = 150;

// The period of looks before that, from the end of the last long sleep (the lead and the margin
// before the earliest start, 1.3 ms or so): 0.3 ms, where looking finely all the way took a
// wake-up every 0.1 ms. An edge comes in this stretch only when it is earlier than any of the
// last 16 there (the ECU's timing moved, or the previous edge was seen late), or at its very end;
// its T0 then lies at most 0.3 ms plus one wake-up after it. Not longer: a look that finds an edge
// this far after the look before it, and wakes just under 1 ms late, still has to leave the
// byte's last majority read (0.4 ms after the middle) inside the 2 ms that mark a frame (0.5 ms
// did not). The lead itself still guards the long sleep against waking after the edge. Also the
// period of the looks that end a level-0 run before the gap watch and of those at the end of the
// gap watch, where no T0 is taken.
inline constexpr int kWideLookMicroseconds = 300;

// The last start-to-start spans seen in one place of the frame (identifier to byte 1, or byte to
// byte), in counts: where the next start edge there may come at the earliest.
class SpanMemory {
public:
    static constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
    static constexpr int kKept = 16;
    static constexpr int kNeeded = 4; // spans seen before the memory is trusted

    void Note(int64_t span) {
        spans_[static_cast<size_t>(next_)] = span;
        next_ = (next_ + 1) % kKept;
        seen_ = std::min(seen_ + 1, kKept);
    }
    void Forget() { seen_ = next_ = 0; }
    // The shortest span kept; kNone while fewer than kNeeded spans are kept.
    int64_t Shortest() const {
        if (seen_ < kNeeded)
            return kNone;
        return *std::min_element(spans_.begin(), spans_.begin() + seen_);
    }
    // The shortest span kept less max(minMargin, twice the spread of the spans kept); kNone while
    // fewer than kNeeded spans are kept.
    int64_t Earliest(int64_t minMargin) const {
        if (seen_ < kNeeded)
            return kNone;
        int64_t lo = kNone, hi = 0;
        for (int i = 0; i < seen_; ++i) {
            lo = std::min(lo, spans_[static_cast<size_t>(i)]);
            hi = std::max(hi, spans_[static_cast<size_t>(i)]);
        }
        return lo - std::max(minMargin, 2 * (hi - lo));
    }

private:
    std::array<int64_t, kKept> spans_{};
    int next_ = 0, seen_ = 0;
};

template <class Clock, class Line> class FrameReceiver {
public:
    FrameReceiver(Polarity polarity, Clock& clock, Line& line, const ReceiverLinks& links)
        : clock_(clock), line_(line), links_(links), inverse_(polarity == Polarity::Inverse),
          k_(clock.Frequency()), naps_(clock.SleepsBeforeDeadlines()), gapCounts_(CeilOffset(k_, 13)),
          lateLimit_(MillisecondOffset(k_, 2)), coarse_(CeilOffset(k_, 0.5L)),
          quarter_(CeilOffset(k_, 0.25L)), backoff_(MillisecondOffset(k_, 5)),
          spanMargin_(CeilOffset(k_, 0.0625L)), blindLimit_(CeilOffset(k_, kBlindCells)),
          quietAfter_(CeilOffset(k_, 250)), quietPeriod_(MillisecondOffset(k_, 4)),
          spread_(MillisecondOffset(k_, 1) * 2 / 5),
          fine_(MillisecondOffset(k_, 1) * kFineLookMicroseconds / 1000),
          fineAhead_(MillisecondOffset(k_, 1) * kFineAheadMicroseconds / 1000),
          wide_(MillisecondOffset(k_, 1) * kWideLookMicroseconds / 1000),
          slack_(MillisecondOffset(k_, 1) / 10) {}

    // The thread body: frames until Idle is raised; at once back without a counter.
    void Run() {
        if (k_ <= 0) {
            if (links_.info)
                links_.info(kNoCounterText);
            return;
        }
        bool gapSeen = false;    // a frame given up in a gap: its level 1 is the next frame's gap
        bool afterFrame = false; // the gap watch begins at the tail of a frame handed over
        for (;;) {
            if (!gapSeen) {
                if (!WaitForLevel(true) || !WatchGap(gap_, afterFrame))
                    return;
                afterFrame = false;
                if (!gap_)
                    continue; // 13 bit times or less at level 1: part of a frame, not a gap
            }
            gapSeen = false;
            const Look identifier = LookOutForIdentifier();
            if (identifier == Look::Stopped)
                return;
            if (identifier == Look::Spurious)
                continue;
            ReceiveIdentifier();
            for (int b = 1; b <= 12; ++b) {
                const Look start = LookOutForByte(b);
                if (start == Look::Stopped)
                    return;
                gapSeen = start == Look::Gap;
                if (gapSeen)
                    break;
                ReceiveByte(b);
                if (Idle())
                    return;
            }
            if (gapSeen)
                continue;
            ReceiveTail();
            HandOver();
            afterFrame = !frame_.Suspect(); // a marked frame may have ended elsewhere than its tail
            if (Idle())
                return;
        }
    }

private:
    enum class Watch { Quiet, Edge, Idle };
    // How a look-out for a start edge ended: the edge; Idle raised; a level-0 run too short to be
    // a start cell (the identifier after a quiet line); more than 13 bit times at level 1 where a
    // byte should have started (the ECU stopped in the middle of a frame: that frame is given up).
    enum class Look { Edge, Stopped, Spurious, Gap };

    bool Idle() const { return links_.idle->Load(); }
    bool ReduceCpuLoad() const { return links_.reduceCpuLoad != nullptr && links_.reduceCpuLoad->Load(); }
    bool LowLoad() const { return naps_ && ReduceCpuLoad(); }
    // ReduceCpuLoad's yield on every pass of a wait. Under a real-time policy a yield returns at
    // once and only costs a system call per pass, so there the low-load path sleeps instead.
    void YieldPass() {
        if (!naps_ && ReduceCpuLoad())
            clock_.Yield();
    }
    // Before an expected start edge: polling must already run when it comes, whatever the wake-up.
    int64_t Lead() const { return LowLoad() ? AdaptiveLead(k_, worstWake_) : k_ / 1000; }
    // Before a timed deadline (a sample, the end of a cell): on the low-load path the typical
    // wake-up latency less 0.1 ms, none on a machine whose sleeps wake within 0.1 ms. The sleep
    // goes (about) to the deadline itself and the status is read on waking, one wake-up latency
    // late (tens of microseconds, rarely some hundreds): a sample needs only to lie well inside
    // its cell, and its lateness is measured and marked at 2 ms all the same. Polling a lead
    // would buy microseconds no bit needs at the price of most of the receiver's processor time;
    // only where sleeps wake later than that is the rest taken off, so that reads still come
    // within about 0.1 ms of their time.
    int64_t DeadlineLead() const {
        return LowLoad() ? std::max<int64_t>(0, typicalWake_ - slack_) : k_ / 1000;
    }
    // Between two looks at the line where a start edge is due (the look-outs, the end of the gap
    // watch) on the low-load path: a sleep of kFineLook instead of polling, the line read on
    // waking. The edge, and with it T0, is then seen at most kFineLook plus one wake-up latency
    // after it came; that span is known for every edge (the reading before the last look at
    // level 1) and added to the lateness of each sample placed from it.
    // Where sleeps typically wake later than 0.2 ms, looks would lag the edge by more than that
    // again: the look-outs poll there as on the precise path.
    // Before fineFrom_ the looks are wide ones, the last of them ending there.
    void FineLook() {
        const int64_t target = now_ + (now_ < fineFrom_ ? std::clamp(fineFrom_ - now_, fine_, wide_) : fine_);
        clock_.SleepUntil(target);
        now_ = clock_.Now(); // the look is known to come after this, not after the sleep began
        NoteDeadlineWake(now_ - target);
    }
    bool FineLooks() const { return LowLoad() && !lost_ && typicalWake_ <= 2 * slack_; }
    // A pass of a level wait: on the low-load path a fine look, otherwise the ReduceCpuLoad yield.
    void LookPass() {
        if (FineLooks())
            FineLook();
        else
            YieldPass();
    }
    // Where the sleep before a timed read ends. The low-load path sleeps the whole lead it needs
    // or not at all: reads 0.4 ms apart on a machine whose sleeps wake later than that are polled.
    int64_t SleepEnd(int64_t deadline) const {
        if (!LowLoad())
            return NapEndWithLead(deadline, now_, DeadlineLead());
        const int64_t wake = deadline - DeadlineLead();
        return wake > now_ ? wake : now_;
    }
    void NoteWake(int64_t late) { worstWake_ = std::max(late, worstWake_ - worstWake_ / 32); }
    void NoteDeadlineWake(int64_t late) {
        NoteWake(late);
        // A mean over about the last 8 sleeps; a stall of milliseconds is not a wake-up latency.
        typicalWake_ += (std::clamp<int64_t>(late, 0, lateLimit_) - typicalWake_) / 8;
    }

    // One status read: the level, or after a failed read the level of the last good one (a
    // vanished USB adapter shows a frozen line). Before the first good read the word is 0: level 0
    // for the direct receiver, 1 for the inverse. Also keeps what the look-outs need to know how
    // well the line was seen: the reading before this read, and before the last read at level 1.
    bool Level() {
        uint32_t w = 0;
        const int64_t before = now_;
        if (line_.GetModem(&w)) {
            word_ = w;
            failing_ = false;
            spacingFrom_ = previousBefore_;
            previousBefore_ = before;
            if (lost_) {
                lost_ = false;
                if (links_.portLost)
                    links_.portLost(false);
            }
        } else {
            // A failed read sees nothing: the stretch since the last good one keeps growing.
            spacingFrom_ = previousBefore_;
            frame_.Faults |= kFaultFailedRead;
            if (!failing_) {
                failing_ = true;
                failingSince_ = clock_.Now(); // `now_` may be older, or not yet read at all
            } else if (!lost_ && now_ - failingSince_ > gapCounts_) {
                lost_ = true;
                if (links_.portLost)
                    links_.portLost(true);
            }
        }
        // The whole word counts, not just DSR: CTS, ring and carrier detect raise it as well.
        const bool level = inverse_ ? word_ == 0 : word_ != 0;
        if (level && !failing_)
            lastHighBefore_ = before;
        return level;
    }
    // After Level() and the counter reading that follows it: whether the line went unseen for
    // longer than kBlindCells before this read, counted from no earlier than `from`.
    bool Blind(int64_t from) const { return now_ - std::max(spacingFrom_, from) > blindLimit_; }

    // A line without a start edge for longer than a frame (the ignition off, a cable on the wrong
    // pins, a line stuck at one level) is looked at only every 4 ms on the low-load path,
    // sleeping in between, instead of being polled: 250 wake-ups a second, about 0.35 % of a core
    // on the development machine (every 1.5 ms cost 0.9 %). The first identifier edge after such a
    // pause lies somewhere in the 4 ms before the look that found it; T0 is put in the middle of
    // that span, so that the identifier's reads lie within 2.4 ms of their true cell middles
    // (inside the cell, whose half is 4.1 ms) and its bits come right, and the frame is marked
    // (its edge is known only within ±2 ms, the bound a sample may be late). The bytes after it
    // are timed from their own start edges, found as in any frame.
    bool QuietLine() const {
        return LowLoad() && !lost_ && lastEdgeT0_ != kNever && now_ - lastEdgeT0_ > quietAfter_;
    }

    // Before each pass of a level wait: a lost port is tried again only every 5 ms.
    void PauseIfLost() {
        if (lost_)
            clock_.SleepUntil(now_ + backoff_);
    }

    // A wait for a known deadline T0 + offset(): ends at the first reading strictly later. The
    // offset is recomputed on every pass, so a late pass never works from a stale value.
    template <class Offset> void WaitPast(Offset offset) {
        if constexpr (requires { clock_.Deadline(int64_t{}); })
            clock_.Deadline(t0_ + offset());
        int64_t wake = 0;
        if (naps_) {
            wake = SleepEnd(t0_ + offset());
            if (wake > now_)
                clock_.SleepUntil(wake);
            else
                wake = 0;
        }
        do {
            YieldPass();
            now_ = clock_.Now();
            if (wake != 0) {
                NoteDeadlineWake(now_ - wake);
                wake = 0;
            }
        } while (t0_ + offset() >= now_);
    }
    // The status read that follows a deadline, and a reading after it that tells how late it was,
    // counting the uncertainty of the start edge the deadline is placed from.
    // With ReduceCpuLoad (the paths a car's ignition noise is met on) the bit is the majority of
    // three reads: kSpread before the middle, at it and kSpread after it. A spike of ignition noise
    // lasts 10 to 300 µs, so one spike changes one read at most, and all three lie well inside the
    // ±2 ms around the middle that read the right bit.
    // When the three disagree, a spike hit one of them, or two spikes hit two and the majority is
    // wrong; the two cannot be told apart from three reads. Two more reads then follow, twice and
    // three times kSpread after the middle (still 2.8 ms or more inside the cell; the sample's
    // lateness counts them like any read), and the bit is the majority of five: a wrong bit that
    // is not marked would then need four spikes within 1.6 ms. A split of three against two marks
    // the frame (kFaultSplitReads): its bit may be wrong.
    template <class Offset> bool Sample(Offset offset) {
        if (!ReduceCpuLoad())
            return SampleAt(offset, 0);
        const int before = SampleAt(offset, -spread_);
        const int middle = SampleAt(offset, 0);
        const int after = SampleAt(offset, spread_);
        const int ones = before + middle + after;
        if (ones == 0 || ones == 3)
            return ones == 3;
        const int more = ones + SampleAt(offset, 2 * spread_) + SampleAt(offset, 3 * spread_);
        if (more == 2 || more == 3)
            frame_.Faults |= kFaultSplitReads;
        return more >= 3;
    }
    // One read at T0 + offset() + delta; only the middle read (delta 0) is the announced deadline.
    // Late when it may lie 2 ms or more after the middle.
    template <class Offset> bool SampleAt(Offset offset, int64_t delta) {
        if (delta == 0)
            WaitPast(offset);
        else
            WaitUntilPast(t0_ + offset() + delta);
        const bool l = Level();
        const int64_t taken = clock_.Now();
        if (taken - (t0_ + offset()) + edgeUncertainty_ >= lateLimit_)
            frame_.Faults |= kFaultLateSample;
        now_ = taken;
        return l;
    }
    // A wait that is not a deadline of the frame's timeline: sleeps where sleeps are taken, polls
    // otherwise, and ends at the first reading after t.
    void WaitUntilPast(int64_t t) {
        if (naps_) {
            const int64_t wake = SleepEnd(t);
            if (wake > now_)
                clock_.SleepUntil(wake);
        }
        do {
            YieldPass();
            now_ = clock_.Now();
        } while (t >= now_);
    }
    // With ReduceCpuLoad, a level 0 where a start edge may be is looked at twice more, kSpread and
    // twice kSpread later: a start cell stays at 0 for a whole cell, a spike of ignition noise is
    // over by then (at most 300 µs). Both at 0: a start. Both at 1: a spike. One of each (a spike
    // on the start cell, or two spikes in a level-1 run 0.4 ms apart, which would start a frame a
    // cell early and shift every bit): two more looks, three and four kSpread after the first, and
    // a start when three of the five see level 0; `split` then marks the edge's frame, as a bit
    // decided three to two is. What the first look told about the edge (the last level 1 before
    // it) stays as it was when the edge is taken, and also when a split refuses it: a real start
    // cell hit by two spikes is found again by the next look, and its edge is then known no better
    // than from before the first look (a late one marks the frame).
    bool ConfirmedLow(bool* split = nullptr) {
        if (split != nullptr)
            *split = false;
        if (!ReduceCpuLoad())
            return true;
        const int64_t from = now_;
        const int64_t lastHigh = lastHighBefore_, previous = previousBefore_, spacing = spacingFrom_;
        auto look = [&](int i) {
            WaitUntilPast(from + i * spread_);
            const bool low = !Level();
            now_ = clock_.Now();
            return low ? 1 : 0;
        };
        int lows = 1 + look(1) + look(2);
        bool splitLooks = false;
        if (lows == 2) {
            splitLooks = true;
            lows += look(3) + look(4);
        }
        const bool low = splitLooks ? lows >= 3 : lows == 3;
        if (low || splitLooks) {
            lastHighBefore_ = lastHigh;
            previousBefore_ = previous;
            spacingFrom_ = spacing;
        }
        if (split != nullptr)
            *split = low && splitLooks;
        return low;
    }
    void EdgeTaken() {
        if constexpr (requires { clock_.EdgeTaken(int64_t{}); })
            clock_.EdgeTaken(t0_);
    }
    // A start edge taken at T0: how well it is known. The edge came after the last read at level 1
    // and after `earliest` (what the protocol allows); a blind look-out may have missed it.
    void StartEdgeAt(int64_t earliest, bool blind) {
        lastEdgeT0_ = t0_;
        edgeUncertainty_ = t0_ - std::max(lastHighBefore_, earliest);
        if (blind || edgeUncertainty_ >= lateLimit_)
            frame_.Faults |= kFaultLateEdge;
    }
    void ForgetSpans() {
        periods_.Forget();
        identSpans_.Forget();
        byteSpans_.Forget();
    }

    // A wait for a level (the line at 1 before the gap watch, the identifier's start edge): each pass [yields
    // with ReduceCpuLoad,] reads W, reads the counter, tests Idle. False when Idle ended it. `blind`: a pass
    // saw the line only after a stretch longer than kBlindCells (counted from `from`). `afterPause`: the pass
    // that found the level came after a quiet line's pause. The first pass reads at once: the level may
    // already be there.
    bool WaitForLevel(bool wanted, int64_t from = 0, bool* blind = nullptr, bool* afterPause = nullptr) {
        if (wanted)
            fineFrom_ = kForever; // the end of a level-0 run only starts the gap watch: no T0 is taken
        for (bool first = true;;) {
            PauseIfLost();
            const bool pause = QuietLine();
            if (pause) {
                clock_.SleepUntil(now_ + quietPeriod_);
                now_ = clock_.Now(); // the look is known to come after this, not after the sleep began
            } else if (!first) {
                LookPass();
            } else {
                YieldPass();
            }
            first = false;
            const bool l = Level();
            now_ = clock_.Now();
            if (lastEdgeT0_ == kNever)
                lastEdgeT0_ = now_; // the line is watched from the receiver's start
            if (blind != nullptr && Blind(from))
                *blind = true;
            if (Idle())
                return false;
            if (l == wanted) {
                if (afterPause != nullptr)
                    *afterPause = pause;
                return true;
            }
        }
    }

    // The gap watch: the line at 1 for more than 13 bit times (gap true) or a level 0 sooner (gap
    // false). The timing is coarse here, so every pass yields. False when Idle ended it.
    // A stretch unseen for longer than kBlindCells starts the 13 bit times again, except on the
    // low-load path when the watch began at the tail of a frame handed over unmarked: the ECU
    // keeps the line at 1 for more than 13 bit times after a frame, so nothing else can come
    // within the watch, and starting again would lose the next frame whenever the ECU's gap is
    // shorter than 13 bit times after the stretch (a wake-up a few milliseconds late under load,
    // which the polling path, looking all the time, rides out). The frame that follows is marked
    // all the same (kFaultLateEdge): its start is then not known to follow a gap.
    // Elsewhere (the first watch of a reading, or one after a level-1 run too short for a gap),
    // the line may be inside a frame, so a blind stretch does start the watch again, and the
    // low-load path looks every quarter cell there: that rides out a wake-up up to 4 ms late.
    bool WatchGap(bool& gap, bool afterFrame) {
        t0_ = clock_.Now();
        now_ = t0_;
        gapBlind_ = false;
        fineFrom_ = kForever; // a level 0 near the end of the watch only decides the gap
        clock_.Yield();
        for (;;) {
            PauseIfLost();
            if (!lost_ && LowLoad()) {
                // Coarse samples up to the last lead before 13 bit times, then wide looks, so that
                // a level-0 run that starts before the end of the watch is seen before it.
                const int64_t fine = t0_ + CeilOffset(k_, 13) - Lead() - typicalWake_;
                if (now_ < fine)
                    CoarseSleep(fine, afterFrame ? coarse_ : quarter_);
                else if (FineLooks())
                    FineLook();
            } else {
                clock_.Yield();
            }
            const bool l = Level();
            now_ = clock_.Now();
            if (Idle())
                return false;
            if (Blind(0)) {
                if (afterFrame && LowLoad())
                    gapBlind_ = true;
                else
                    t0_ = now_; // a level-0 cell may have passed unseen: the run is known from here on
            }
            if (!l && !ConfirmedLow())
                continue; // a spike of noise, not the end of the level-1 run
            if (!l || now_ > t0_ + CeilOffset(k_, 13))
                break;
        }
        gap = now_ > t0_ + CeilOffset(k_, 13);
        return true;
    }

    // One sleep between the low-load path's looks at the line, half a bit time apart, less the
    // typical wake-up latency, so that the looks stay that close together on a machine whose
    // sleeps wake late; and never past `until` (which the caller has moved forward by that
    // latency as well). The counter is read on waking: the look that
    // follows is known to come after that reading, not just after the sleep began, so that the
    // stretch a late wake-up leaves unseen is measured as it was.
    void CoarseSleep(int64_t until, int64_t period) {
        const int64_t target = std::min(now_ + period - typicalWake_, until);
        clock_.SleepUntil(target);
        now_ = clock_.Now();
        NoteDeadlineWake(now_ - target);
    }

    // The low-load path's sleep before a start edge, until about `wake`: in steps of half a bit
    // time with a look at the line after each, so that no start cell can pass unseen however
    // far the ECU's timing moved. Edge: a look found level 0 (`now_` is its reading).
    Watch SleepWatching(int64_t wake, int64_t from, bool& blind) {
        wake -= typicalWake_; // so that the last sleep, typically late, still wakes about at `wake`
        while (now_ < wake) {
            CoarseSleep(wake, coarse_);
            const bool l = Level();
            now_ = clock_.Now();
            blind = blind || Blind(from);
            if (Idle())
                return Watch::Idle;
            if (!l)
                return Watch::Edge;
        }
        return Watch::Quiet;
    }

    // Where a look-out's fine looks begin: kFineAhead before the earliest start this ECU has sent
    // after `previous` (the last start edge there). While that is not known (the first frames of
    // a reading, after an edge earlier than ever) there is nothing to look finely ahead of: the
    // whole look-out looks every kWideLook, where fine looks would cost a wake-up every 0.1 ms for
    // up to 20 ms before an identifier and 8 ms before a byte; its T0 then lies at most 0.3 ms
    // plus one wake-up after the edge.
    int64_t FineFrom(int64_t previous, const SpanMemory& spans) const {
        const int64_t shortest = spans.Shortest();
        if (previous == kNever || shortest == SpanMemory::kNone)
            return kForever;
        return previous + shortest - fineAhead_;
    }

    // The identifier's start edge: T0 is the reading of the pass that first sees level 0.
    // The low-load path first sleeps to shortly before the earliest frame start this ECU's frame
    // period allows. After a quiet line's pause the level 0 is looked at again a quarter bit time
    // later, still inside the start cell: a spike of ignition noise is not taken for a frame.
    Look LookOutForIdentifier() {
        Watch watch = Watch::Quiet;
        bool blind = gapBlind_, afterPause = false;
        fineFrom_ = FineFrom(lastIdentT0_, periods_);
        if (!lost_ && LowLoad() && lastIdentT0_ != kNever) {
            const int64_t earliest = periods_.Earliest(spanMargin_);
            if (earliest != SpanMemory::kNone)
                watch = SleepWatching(lastIdentT0_ + earliest - Lead(), 0, blind);
        }
        if (watch == Watch::Idle || (watch == Watch::Quiet && !WaitForLevel(false, 0, &blind, &afterPause)))
            return Look::Stopped;
        // A spike of noise in the gap: the look-out goes on, the gap stays a gap. T0 is the
        // reading of the look that found the start cell, not of the looks that confirmed it.
        int64_t found = now_;
        bool split = false;
        while (!afterPause && !ConfirmedLow(&split)) {
            watch = Watch::Quiet;
            if (!WaitForLevel(false, 0, &blind, &afterPause))
                return Look::Stopped;
            found = now_;
        }
        t0_ = found;
        if (afterPause) {
            const int64_t edgeSeenBefore = lastHighBefore_;
            clock_.SleepUntil(t0_ + quarter_);
            const bool l = Level();
            now_ = clock_.Now();
            if (Idle())
                return Look::Stopped;
            if (l)
                return Look::Spurious;
            lastHighBefore_ = edgeSeenBefore; // the confirming look does not move the edge
            // The edge came between the last look at level 1 and the look that found level 0,
            // up to a pause apart: T0 in the middle. StartEdgeAt measures the half span and marks
            // the frame when it reaches the 2 ms a sample may be late.
            t0_ = found - (found - edgeSeenBefore) / 2;
        }
        frame_.Faults = split ? kFaultSplitReads : 0;
        StartEdgeAt(0, blind);
        if (watch == Watch::Edge) {
            // The identifier began during the sleep: T0 is up to half a bit time late.
            frame_.Faults |= kFaultLateEdge;
            ForgetSpans();
        } else if (lastIdentT0_ != kNever) {
            periods_.Note(t0_ - lastIdentT0_);
        }
        lastIdentT0_ = t0_;
        EdgeTaken();
        return Look::Edge;
    }

    // The 12 identifier bits at their cell middles, the stop cell (13) read at its
    // middle, then the end of cell 14.
    void ReceiveIdentifier() {
        for (int i = 1; i <= 12; ++i)
            frame_.Ident[static_cast<size_t>(i - 1)] = Sample([&] { return CeilOffset(k_, i + 0.5L); });
        if (!Sample([&] { return CeilOffset(k_, 13.5L); }))
            frame_.Faults |= kFaultStopCell;
        EndCell([&] { return CeilOffset(k_, 14); }, &identSpans_);
        // Byte 1 cannot start before the identifier's 14 cells are over.
        earliestStart_ = t0_ - edgeUncertainty_ + CeilOffset(k_, 14);
    }

    // The wait that ends the identifier or a byte, T0 + offset(). On the low-load path, when the
    // look-out for the next start edge (whose spans are `next`) sleeps past this end anyway,
    // nothing is timed by it and no wake-up is spent on it: the look-out's first sleeping look
    // comes half a cell after the stop cell's reads, about at this end; otherwise it is a timed
    // wait, so that the look-out's looks begin right at its end.
    template <class Offset> void EndCell(Offset offset, const SpanMemory* next) {
        if (next != nullptr && !lost_ && LowLoad()) {
            const int64_t earliest = next->Earliest(spanMargin_);
            if (earliest != SpanMemory::kNone && earliest - Lead() > offset())
                return;
        }
        WaitPast(offset);
    }

    // The start edge of byte b, the only re-synchronisation within a frame. An edge that
    // came before this look-out began is taken as the look-out's first pass. T0 is a new reading
    // after the pass that saw level 0.
    Look LookOutForByte(int b) {
        SpanMemory& spans = b == 1 ? identSpans_ : byteSpans_;
        const int64_t previous = t0_;
        Watch watch = Watch::Quiet;
        bool blind = false, split = false;
        fineFrom_ = FineFrom(previous, spans);
        if (!lost_ && LowLoad()) {
            const int64_t earliest = spans.Earliest(spanMargin_);
            if (earliest != SpanMemory::kNone)
                watch = SleepWatching(previous + earliest - Lead(), earliestStart_, blind);
        }
        if (watch == Watch::Idle)
            return Look::Stopped;
        for (bool first = true;;) {
            while (watch == Watch::Quiet) {
                PauseIfLost();
                // The first pass reads at once: an edge before the look-out began is taken there.
                if (!first && FineLooks())
                    FineLook();
                first = false;
                const bool l = Level();
                YieldPass();
                now_ = clock_.Now();
                blind = blind || Blind(earliestStart_);
                if (Idle())
                    return Look::Stopped;
                if (!l)
                    break;
                // Level 1 since the previous byte's stop cell for more than 13 bit times: a gap.
                // The rest of this frame never came; the next frame begins after this gap.
                if (now_ > earliestStart_ + gapCounts_)
                    return Look::Gap;
            }
            t0_ = clock_.Now();
            now_ = t0_;
            if (ConfirmedLow(&split))
                break;
            watch = Watch::Quiet; // a spike of noise: the look-out goes on
        }
        StartEdgeAt(earliestStart_, blind);
        if (split)
            frame_.Faults |= kFaultSplitReads;
        EdgeTaken();
        if (watch == Watch::Edge) {
            // The edge came during the sleep: T0 and with it the samples up to half a bit
            // time late.
            frame_.Faults |= kFaultLateEdge;
            ForgetSpans();
        } else {
            spans.Note(t0_ - previous);
        }
        return Look::Edge;
    }

    // Data bits 1..8 of byte b at their cell middles, the stop cell (9) read at
    // its middle, then the end of cell 10.
    void ReceiveByte(int b) {
        std::array<bool, 8>& bits = frame_.Data[static_cast<size_t>(b - 1)];
        for (int j = 1; j <= 8; ++j)
            bits[static_cast<size_t>(j - 1)] = Sample([&] { return CeilOffset(k_, j + 0.5L); });
        if (!Sample([&] { return CeilOffset(k_, 9.5L); }))
            frame_.Faults |= kFaultStopCell;
        EndCell([&] { return RoundOffset(k_, 10); }, b < 12 ? &byteSpans_ : nullptr);
        // The next byte cannot start before this one's 10 cells are over.
        earliestStart_ = t0_ - edgeUncertainty_ + RoundOffset(k_, 10);
    }

    // The tail: the middle of cell 11 after the start of byte 12; level 0 there means tail bit 1.
    void ReceiveTail() {
        frame_.TailBit = !Sample([&] { return RoundOffset(k_, 11.5L); });
    }

    // The hand-over: the frame into the queue with its completion time, then the notify.
    void HandOver() {
        int64_t completedNs = 0;
        if constexpr (requires { clock_.StampNs(); })
            completedNs = clock_.StampNs();
        else
            completedNs = SteadyNowNs();
        // A virtual clock whose time does not pass while the consumer catches up holds here.
        if constexpr (requires { clock_.HoldWhileFull(*links_.queue, *links_.idle); })
            if (!clock_.HoldWhileFull(*links_.queue, *links_.idle))
                return;
        if (frame_.Suspect() && links_.suspectFrames != nullptr)
            links_.suspectFrames->fetch_add(1, std::memory_order_relaxed);
        links_.queue->Push(frame_, completedNs); // a full queue counts the frame lost
        if (links_.notify)
            links_.notify();
        clock_.Yield();
    }

    static constexpr int64_t kNever = std::numeric_limits<int64_t>::min();
    static constexpr int64_t kForever = std::numeric_limits<int64_t>::max();

    Clock& clock_;
    Line& line_;
    const ReceiverLinks& links_;
    const bool inverse_;
    const int64_t k_;
    const bool naps_;
    const int64_t gapCounts_;
    const int64_t lateLimit_;   // a sample this late may lie in the next cell
    const int64_t coarse_;      // the low-load path's period of sleeping looks at the line: half a cell
    const int64_t quarter_;     // a quarter cell: looks where a watch starts again when blind
    const int64_t backoff_;     // between the tries of a lost port
    const int64_t spanMargin_;  // the least margin before an expected edge
    const int64_t blindLimit_;  // kBlindCells in counts
    const int64_t quietAfter_;  // no start edge for this long (2 s, over a frame): a quiet line
    const int64_t quietPeriod_; // between the looks at a quiet line
    const int64_t spread_;      // 0.4 ms: between the reads of a bit, and of a start cell's confirmation
    const int64_t fine_;        // kFineLook in counts
    const int64_t fineAhead_;   // kFineAhead in counts
    const int64_t wide_;        // kWideLook in counts
    const int64_t slack_;       // 0.1 ms: how late a sample's read may come where sleeps wake late

    RxFrame frame_;
    int64_t now_ = 0; // the latest counter reading
    int64_t t0_ = 0;  // the reference reading of the current step
    bool gap_ = false;
    bool gapBlind_ = false; // the gap watch went blind in the known gap and went on

    // The line as seen: the last good word, and the readings that bound when it was seen.
    uint32_t word_ = 0;
    bool failing_ = false, lost_ = false;
    int64_t failingSince_ = 0;
    int64_t previousBefore_ = 0; // the reading before the last good read
    int64_t spacingFrom_ = 0;    // the reading before the good read before that
    int64_t lastHighBefore_ = 0; // the reading before the last good read at level 1

    // From here on the looks at the line are fine ones, wide ones before (kFineAhead, kWideLook).
    int64_t fineFrom_ = 0;

    // The current start edge: how far before T0 it may lie, and where the next one may come first.
    int64_t edgeUncertainty_ = 0;
    int64_t lastEdgeT0_ = kNever; // the last start edge taken (the receiver's start before one)
    int64_t earliestStart_ = 0;

    // The worst recent wake-up latency of the sleeps before deadlines, halving over about 22
    // sleeps, for the low-load path's lead.
    int64_t worstWake_ = 0;
    // The typical wake-up latency of those sleeps, for the lead before a deadline.
    int64_t typicalWake_ = 0;
    // Start-to-start spans: identifier to identifier (the frame period), identifier to byte 1,
    // byte to byte.
    SpanMemory periods_, identSpans_, byteSpans_;
    int64_t lastIdentT0_ = kNever;
};

template <class Clock, class Line>
void ReceiveFrames(Polarity polarity, Clock& clock, Line& line, const ReceiverLinks& links) {
    FrameReceiver<Clock, Line>(polarity, clock, line, links).Run();
}
