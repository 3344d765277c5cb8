#pragma once
// The software receiver: the body Receiver runs for either cable polarity.
//
// The ECU sends a slow asynchronous frame on one wire that the cable brings to the port's DSR
// input: a level-1 gap of more than 13 bit times, a start bit and 12 identifier bits, then 12
// bytes (start bit, 8 data bits least significant first, stop level) and a tail cell. The port's
// UART is not used; the body polls the modem-status word against the high-resolution counter and
// samples every bit by the first counter reading after the middle of its cell. Bits are never
// corrected; a frame that may be damaged (a sample read 2 ms or more late, a stop cell at level
// 0, a failed status read, a start edge missed by a sleep) is handed over all the same, marked
// in RxFrame::Faults, and counted in ReceiverLinks::suspectFrames.
//
// Load. Under a real-time policy (Clock::SleepsBeforeDeadlines) every timed wait first sleeps
// until shortly before its deadline and polls the rest. With ReduceCpuLoad on it takes the low-load path:
//   - the lead before a deadline adapts to the wake-ups seen (AdaptiveLead, 750 µs to 1 ms)
//     instead of a fixed 1 ms, and passes do not yield (a yield returns at once there);
//   - the wait that ends the identifier or a byte is a plain sleep when the look-out for the next
//     start edge sleeps past it anyway (an ECU with more than one stop cell);
//   - the 13-bit-time gap watch samples the line every quarter bit time in sleeps and polls only
//     its last lead: it has to tell a longer level-1 run from a shorter one, and every level-0
//     run of a frame lasts at least three quarters of a cell;
//   - each look-out for a start edge sleeps through the level 1 before it up to shortly before the
//     earliest start this ECU has sent in that place: the shortest of the last 16 start-to-start
//     spans there (identifier to identifier, identifier to byte 1, byte to byte), less
//     max(τ/16, twice their spread), less the lead; then it polls. An ECU with one stop cell
//     leaves nothing to sleep in a byte; one that sends an edge earlier than ever before has it
//     taken at the look-out's first pass, the frame marked kFaultLateEdge and the spans dropped.
// With ReduceCpuLoad off these waits poll, as they do without a real-time policy (Windows, or Linux
// without permission), where a wake-up may come milliseconds late.
//
// Edge bound: a start edge (identifier or byte) that comes after its look-out has begun polling
// is taken by the pass that first reads level 0: the status read that first follows the edge
// comes at most one pass after it and T0 is taken at most one pass after that read (on the
// virtual clock of the tests: T0 within three counter steps of the edge); every sample of that
// byte moves by at most that. The polling begins at R(10) after the previous start for a byte,
// when the gap watch is over for the identifier, and on the low-load path at the later point
// above; an edge before it is taken at the first pass (and counts as suspect after a sleep).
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
// and optionally void Deadline(int64_t d), told every timed deadline before its wait, and
// void EdgeTaken(int64_t t0), told every start edge's T0 (tests, benchmarks).
// A Line provides bool GetModem(uint32_t* word).
//
// Threads: the body runs on the receiver thread. It reads Idle and ReduceCpuLoad afresh at every test,
// queues each frame (FrameQueue), raises the suspect count, and calls the notify, info and
// portLost callbacks on its own thread (the window thread must marshal them to itself).
#include "acquisition/RxTiming.h"
#include "handover/FrameQueue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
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

template <class Clock, class Line>
void ReceiveFrames(Polarity polarity, Clock& clock, Line& line, const ReceiverLinks& links) {
    const int64_t k = clock.Frequency();
    if (k <= 0) {
        if (links.info)
            links.info(kNoCounterText);
        return;
    }
    const bool inverse = polarity == Polarity::Inverse;
    const bool naps = clock.SleepsBeforeDeadlines();
    const int64_t gapCounts = CeilOffset(k, 13);
    const int64_t lateLimit = MillisecondOffset(k, 2); // a sample this late may lie in the next cell
    const int64_t coarse = CeilOffset(k, 0.25L);       // the gap watch's sampling period
    const int64_t backoff = MillisecondOffset(k, 5);   // between the tries of a lost port
    const int64_t spanMargin = CeilOffset(k, 0.0625L); // the least margin before an expected edge

    auto idle = [&] { return links.idle->Load(); };
    auto reduceCpuLoad = [&] { return links.reduceCpuLoad != nullptr && links.reduceCpuLoad->Load(); };

    RxFrame frame;
    int64_t now = 0;
    int64_t t0 = 0;

    // A failed status read keeps the last word (a vanished USB adapter shows a frozen line). Before
    // the first successful read the word is 0: level 0 for the direct receiver, 1 for the inverse.
    uint32_t word = 0;
    bool failing = false, lost = false;
    int64_t failingSince = 0;
    auto level = [&]() -> bool {
        uint32_t w = 0;
        if (line.GetModem(&w)) {
            word = w;
            failing = false;
            if (lost) {
                lost = false;
                if (links.portLost)
                    links.portLost(false);
            }
        } else {
            frame.Faults |= kFaultFailedRead;
            if (!failing) {
                failing = true;
                failingSince = clock.Now(); // `now` may be older, or not yet read at all
            } else if (!lost && now - failingSince > gapCounts) {
                lost = true;
                if (links.portLost)
                    links.portLost(true);
            }
        }
        // The whole word counts, not just DSR: CTS, ring and carrier detect raise it as well.
        return inverse ? word == 0 : word != 0;
    };
    // Before each pass of a level wait: a lost port is tried again only every 5 ms.
    auto pauseIfLost = [&] {
        if (lost)
            clock.SleepUntil(now + backoff);
    };

    // The worst recent wake-up latency of the sleeps before deadlines, halving over about 22
    // sleeps, for the low-load path's lead.
    int64_t worstWake = 0;
    auto lowLoad = [&] { return naps && reduceCpuLoad(); };
    // ReduceCpuLoad's yield on every pass of a wait. Under a real-time policy a yield returns at once and
    // only costs a system call per pass, so there the low-load path sleeps instead.
    auto yieldPass = [&] {
        if (!naps && reduceCpuLoad())
            clock.Yield();
    };
    auto lead = [&] { return lowLoad() ? AdaptiveLead(k, worstWake) : k / 1000; };

    // A wait for a known deadline T0 + offset(): ends at the first reading strictly later. The
    // offset is recomputed on every pass, so a late pass never works from a stale value.
    auto waitPast = [&](auto offset) {
        if constexpr (requires { clock.Deadline(int64_t{}); })
            clock.Deadline(t0 + offset());
        int64_t wake = 0;
        if (naps) {
            wake = NapEndWithLead(t0 + offset(), now, lead());
            if (wake > now)
                clock.SleepUntil(wake);
            else
                wake = 0;
        }
        do {
            yieldPass();
            now = clock.Now();
            if (wake != 0) {
                worstWake = std::max(now - wake, worstWake - worstWake / 32);
                wake = 0;
            }
        } while (t0 + offset() >= now);
    };
    // The status read that follows a deadline, and a reading after it that tells how late it was.
    auto sample = [&](auto offset) {
        const bool l = level();
        const int64_t taken = clock.Now();
        if (taken - (t0 + offset()) >= lateLimit)
            frame.Faults |= kFaultLateSample;
        now = taken;
        return l;
    };
    auto sampleAt = [&](auto offset) {
        waitPast(offset);
        return sample(offset);
    };
    auto edgeTaken = [&] {
        if constexpr (requires { clock.EdgeTaken(int64_t{}); })
            clock.EdgeTaken(t0);
    };

    // Step 1 and 5, a wait for a level: each pass [yields with ReduceCpuLoad,] reads W, reads the
    // counter, tests Idle. False when Idle ended it.
    auto waitForLevel = [&](bool wanted) {
        for (;;) {
            pauseIfLost();
            yieldPass();
            const bool l = level();
            now = clock.Now();
            if (idle())
                return false;
            if (l == wanted)
                return true;
        }
    };

    // The low-load path's sleep before a start edge, until about `wake`: in steps of a quarter bit
    // time with a look at the line after each, so that no start cell can pass unseen however
    // far the ECU's timing moved. Edge: a look found level 0 (`now` is its reading).
    enum class Watch { Quiet, Edge, Idle };
    auto sleepWatching = [&](int64_t wake) {
        while (now < wake) {
            clock.SleepUntil(std::min(now + coarse, wake));
            const bool l = level();
            now = clock.Now();
            if (idle())
                return Watch::Idle;
            if (!l)
                return Watch::Edge;
        }
        return Watch::Quiet;
    };

    // Start-to-start spans: identifier to identifier (the frame period), identifier to byte 1,
    // byte to byte.
    SpanMemory periods, identSpans, byteSpans;

    // The wait that ends the identifier or a byte, T0 + offset(). On the low-load path, when the
    // look-out for the next start edge (whose spans are `next`) sleeps past this end anyway,
    // nothing is timed by it and a plain sleep does; otherwise it is a timed wait, so that the
    // look-out's polling begins right at its end.
    auto endCell = [&](auto offset, const SpanMemory* next) {
        if (next != nullptr && !lost && lowLoad()) {
            const int64_t earliest = next->Earliest(spanMargin);
            if (earliest != SpanMemory::kNone && earliest - lead() > offset()) {
                const int64_t end = t0 + offset();
                if (end > now) {
                    clock.SleepUntil(end);
                    now = clock.Now();
                    worstWake = std::max(now - end, worstWake - worstWake / 32);
                }
                return;
            }
        }
        waitPast(offset);
    };
    std::optional<int64_t> lastIdentT0;
    for (;;) {
        if (!waitForLevel(true))
            return;
        // Watch the gap; the timing is coarse here, so every pass yields.
        t0 = clock.Now();
        now = t0;
        clock.Yield();
        for (;;) {
            pauseIfLost();
            if (!lost && lowLoad()) {
                // Coarse samples up to the last lead before 13 bit times, then polling, so that a
                // level-0 run that starts before the end of the watch is seen before it.
                const int64_t fine = t0 + CeilOffset(k, 13) - lead();
                if (now < fine)
                    clock.SleepUntil(std::min(now + coarse, fine));
            }
            clock.Yield();
            const bool l = level();
            now = clock.Now();
            if (idle())
                return;
            if (!l || now > t0 + CeilOffset(k, 13))
                break;
        }
        if (now <= t0 + CeilOffset(k, 13))
            continue; // 13 bit times or less at level 1: part of a frame, not a gap

        // Identifier start edge: T0 is the reading of the pass that first sees level 0. The low-load
        // path first sleeps to shortly before the earliest frame start this ECU's frame period
        // allows.
        Watch watch = Watch::Quiet;
        if (!lost && lowLoad() && lastIdentT0) {
            const int64_t earliest = periods.Earliest(spanMargin);
            if (earliest != SpanMemory::kNone)
                watch = sleepWatching(*lastIdentT0 + earliest - lead());
        }
        if (watch == Watch::Idle || (watch == Watch::Quiet && !waitForLevel(false)))
            return;
        t0 = now;
        frame.Faults = 0;
        if (watch == Watch::Edge) {
            // The identifier began during the sleep: T0 is up to a quarter bit time late.
            frame.Faults |= kFaultLateEdge;
            periods.Forget();
            identSpans.Forget();
            byteSpans.Forget();
        } else if (lastIdentT0) {
            periods.Note(t0 - *lastIdentT0);
        }
        lastIdentT0 = t0;
        edgeTaken();
        for (int i = 1; i <= 12; ++i)
            frame.Ident[i - 1] = sampleAt([&] { return CeilOffset(k, i + 0.5L); });
        // Cell 13, the identifier's stop cell, read at its middle; cell 14 is not read.
        if (!sampleAt([&] { return CeilOffset(k, 13.5L); }))
            frame.Faults |= kFaultStopCell;
        endCell([&] { return CeilOffset(k, 14); }, &identSpans);

        for (int b = 1; b <= 12; ++b) {
            // The only re-synchronisation within a frame: each byte's own start edge. An edge that
            // came before this look-out began is taken as the look-out's first pass.
            SpanMemory& spans = b == 1 ? identSpans : byteSpans;
            const int64_t previous = t0;
            Watch watch = Watch::Quiet;
            if (!lost && lowLoad()) {
                const int64_t earliest = spans.Earliest(spanMargin);
                if (earliest != SpanMemory::kNone)
                    watch = sleepWatching(previous + earliest - lead());
            }
            if (watch == Watch::Idle)
                return;
            while (watch == Watch::Quiet) {
                pauseIfLost();
                const bool l = level();
                yieldPass();
                now = clock.Now();
                if (idle())
                    return;
                if (!l)
                    break;
            }
            t0 = clock.Now();
            now = t0;
            edgeTaken();
            if (watch == Watch::Edge) {
                // The edge came during the sleep: T0 and with it the samples up to a quarter bit
                // time late.
                frame.Faults |= kFaultLateEdge;
                periods.Forget();
                identSpans.Forget();
                byteSpans.Forget();
            } else {
                spans.Note(t0 - previous);
            }
            for (int j = 1; j <= 8; ++j)
                frame.Data[b - 1][j - 1] = sampleAt([&] { return CeilOffset(k, j + 0.5L); });
            // Cell 9, the stop cell, read at its middle before the wait that ends it.
            if (!sampleAt([&] { return CeilOffset(k, 9.5L); }))
                frame.Faults |= kFaultStopCell;
            endCell([&] { return RoundOffset(k, 10); }, b < 12 ? &byteSpans : nullptr);
            if (idle())
                return;
        }
        // Tail: the middle of cell 11 after the start of byte 12; level 0 there means tail bit 1.
        frame.TailBit = !sampleAt([&] { return RoundOffset(k, 11.5L); });

        // The completion time on the consumer's monotonic clock; a virtual clock gives its own.
        int64_t completedNs = 0;
        if constexpr (requires { clock.StampNs(); })
            completedNs = clock.StampNs();
        else
            completedNs = SteadyNowNs();
        // A virtual clock whose time does not pass while the consumer catches up holds here.
        if constexpr (requires { clock.HoldWhileFull(*links.queue, *links.idle); })
            clock.HoldWhileFull(*links.queue, *links.idle);
        if (frame.Suspect() && links.suspectFrames != nullptr)
            links.suspectFrames->fetch_add(1, std::memory_order_relaxed);
        links.queue->Push(frame, completedNs); // a full queue counts the frame lost
        if (links.notify)
            links.notify();
        clock.Yield();
        if (idle())
            return;
    }
}
