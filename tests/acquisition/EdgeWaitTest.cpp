// The receiver's edge-wait path (acquisition/EdgeClock.h) on the adapter models' edge-wait
// (acquisition/AdapterModel.h), on virtual time: the same frames as the sampling path, noise
// immunity, the stop rule, the cost of a quiet line, and every fault of the driver's answers
// (a failed wait, counts that do not fit, a storm that fills the log, a stalled wake-up, a port
// that stops offering waits) marking its frame instead of passing a wrong one; wake-ups that came
// late by the thread's run-queue wait (the clock's RunDelayNs) marking theirs as well.
#include "AdapterRun.h"
#include "VirtualLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int64_t kTauNs = 8'200'000;

AdapterOptions Uart() {
    AdapterOptions a;
    a.EdgeWait = true;
    a.LatencyNs = 30'000;
    return a;
}

WaveformOptions Looping(int64_t jitterNs = 0, bool inverted = false, uint64_t seed = 1) {
    WaveformOptions o;
    o.StartNs = 2'000'000;
    o.Loop = true;
    o.JitterNs = jitterNs;
    o.Inverted = inverted;
    o.Seed = seed;
    return o;
}

struct SameFramesCase {
    const char* name;
    int64_t jitterNs;
    bool inverted;
    uint32_t seed;
    AdapterOptions adapter;
    int64_t wakeLateNs = 0; // every wake-up this late on the run queue
};

AdapterOptions UsbEdges() {
    AdapterOptions a = Uart();
    a.RefreshNs = 1'000'000;
    a.LatencyNs = 100'000;
    return a;
}

// Clean and jittered lines (the ECU's edges moved up to 0.5 ms either way), both cable
// polarities, a UART and a USB adapter that reports the line every millisecond; and wake-ups that
// each wait tens of µs on the run queue, as a SCHED_FIFO thread's do: not late, nothing marked.
TEST(EdgeWait, GivesExactlyTheFramesOfTheSamplingPath) {
    const SameFramesCase cases[] = {
        {"clean", 0, false, 5, Uart()},
        {"jittered", 500'000, false, 11, Uart()},
        {"inverse cable", 300'000, true, 23, Uart()},
        {"usb 1 ms, jittered", 400'000, false, 31, UsbEdges()},
        {"clean, wake-ups 40 us late", 0, false, 5, Uart(), 40'000},
        {"usb 1 ms, jittered, wake-ups 60 us late", 400'000, false, 31, UsbEdges(), 60'000},
    };
    for (const SameFramesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LineWaveform wave(SeededFrames(20, c.seed), Looping(c.jitterNs, c.inverted, c.seed));
        AdapterRun run;
        run.adapter = c.adapter;
        run.polarity = c.inverted ? Polarity::Inverse : Polarity::Direct;
        run.frames = 32;
        const AdapterOutcome sampled = RunOnAdapter(wave, run);
        run.edges = true;
        const AdapterOutcome edges = RunOnAdapter(wave, run);
        EXPECT_EQ(sampled.right, 32) << sampled.Text();
        EXPECT_EQ(sampled.suspect, 0) << sampled.Text();
        EXPECT_EQ(edges.right, 32) << edges.Text();
        EXPECT_EQ(edges.suspect, 0) << edges.Text();
        EXPECT_FALSE(edges.fellBack);
        ASSERT_EQ(edges.got.size(), sampled.got.size());
        for (size_t i = 0; i < edges.got.size(); ++i) {
            EXPECT_EQ(edges.got[i].Ident, sampled.got[i].Ident) << i;
            EXPECT_EQ(edges.got[i].Data, sampled.got[i].Data) << i;
            EXPECT_EQ(edges.got[i].TailBit, sampled.got[i].TailBit) << i;
            EXPECT_EQ(edges.gotFrame[i], sampled.gotFrame[i]) << i;
        }
        // A wake-up per edge and per time-out, not one per read: a random frame has about 60
        // edges, and 1.34 s holds at most 34 time-outs of 40 ms.
        EXPECT_LT(edges.waits, 32 * 110) << edges.Text();
    }
}

// Ignition spikes at 20 and 50 a second (two per revolution at 600 and 1500 rpm), 400 frames:
// spikes shorter than the wake-up come as two counted changes, longer ones as short pulses that
// the majority reads outvote. With a wake-up of 300 µs every spike is such a burst.
TEST(EdgeWait, KeepsTheSamplingPathsNoiseImmunity) {
    struct Case {
        double rate;
        int64_t latencyNs;
    };
    for (const Case& c : {Case{20, 30'000}, Case{50, 30'000}, Case{50, 300'000}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " spikes/s, wake-up " + std::to_string(c.latencyNs) + " ns");
        WaveformOptions o = Looping(0, false, 7);
        o.SparksPerSecond = c.rate;
        o.SparkSeed = 7;
        const LineWaveform wave(SeededFrames(20, 7), o);
        AdapterRun run;
        run.adapter = Uart();
        run.adapter.LatencyNs = c.latencyNs;
        run.frames = 400;
        const AdapterOutcome sampled = RunOnAdapter(wave, run);
        run.edges = true;
        const AdapterOutcome edges = RunOnAdapter(wave, run);
        EXPECT_EQ(edges.wrongUnmarked, 0) << edges.Text();
        EXPECT_LE(edges.wrong + edges.lost, sampled.wrong + sampled.lost)
            << "edges: " << edges.Text() << "; sampled: " << sampled.Text();
        EXPECT_GE(edges.right, 400 * 95 / 100) << edges.Text();
        EXPECT_GT(edges.bursts, c.rate * 400 * 1.3 * (c.latencyNs > 100'000 ? 0.5 : 0.02)) << edges.Text();
    }
}

// Idle raised on a line held at 1, at 0, in the middle of a frame and in a gap: the receiver ends
// within 14 bit times (114.8 ms) of the axis, the wait under way included.
TEST(EdgeWait, AStopEndsTheReceiverWithinFourteenBitTimes) {
    const LineWaveform frames(SeededFrames(20, 3), Looping());
    WaveformOptions lateStart = Looping();
    lateStart.StartNs = 600'000'000'000; // level 0 until then
    const LineWaveform low(SeededFrames(1, 3), lateStart);
    const LineWaveform high({}, Looping()); // level 1 from 2 ms on
    struct Case {
        const char* name;
        const LineWaveform& wave;
        int64_t stopNs;
    };
    const int64_t byte6 = frames.IdentStartNs(3) + (15 + 5 * 11 + 4) * kTauNs + 1'234'567;
    const Case cases[] = {
        {"held at 1", high, 20'000'000'000},
        {"held at 0", low, 20'000'000'000},
        {"inside byte 6", frames, byte6},
        {"in a gap", frames, frames.FrameEndNs(4) + 7 * kTauNs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdapterRun run;
        run.adapter = Uart();
        run.edges = true;
        run.stopNs = c.stopNs;
        const AdapterOutcome r = RunOnAdapter(c.wave, run);
        EXPECT_GE(r.stopLateNs, 0);
        EXPECT_LE(r.stopLateNs, 14 * kTauNs) << r.stopLateNs;
        EXPECT_EQ(r.wrongUnmarked, 0) << r.Text();
        EXPECT_FALSE(r.fellBack);
    }
}

// Two minutes of a line held at 0 (the ignition off) or at 1 (an ECU that sends nothing) cost a
// wait per time-out, 25 a second; the first frames after it are decoded.
TEST(EdgeWait, AQuietLineCostsAWaitPerTimeOutAndTheFirstFrameAfterItIsDecoded) {
    constexpr int64_t kQuietNs = 120'000'000'000;
    WaveformOptions atZero;
    atZero.StartNs = kQuietNs; // level 0 before the first gap
    WaveformOptions atOne;
    atOne.StartNs = 2'000'000;
    atOne.GapNs = kQuietNs; // level 1 before each frame
    for (const WaveformOptions& o : {atZero, atOne}) {
        SCOPED_TRACE(o.StartNs == kQuietNs ? "held at 0" : "held at 1");
        const LineWaveform wave(SeededFrames(2, 9), o);
        AdapterRun run;
        run.adapter = Uart();
        run.edges = true;
        run.stopNs = wave.FrameEndNs(0) + 5 * kTauNs; // after the first frame
        const AdapterOutcome r = RunOnAdapter(wave, run);
        EXPECT_EQ(r.right, 1) << r.Text(); // marked or not: its edge is known only within a pause
        const int64_t timeOuts = *run.stopNs / (kWaitTimeoutMs * 1'000'000);
        EXPECT_LE(r.waits, timeOuts + 150) << r.Text(); // and about 60 edges of the frame
        EXPECT_GE(r.waits, timeOuts / 2) << r.Text();
    }
}

// A storm from `at` for `lengthNs`: wake-ups a microsecond apart, each with a toggle; then the
// driver's own answers again, its counts not fitting what was seen.
ChangeOverride Storm(int64_t at, int64_t lengthNs) {
    return [at, lengthNs, calls = 0](AdapterModel&, AxisClock& c,
                                     uint32_t) mutable -> std::optional<serial::LineChange> {
        const bool storming = c.TimeNs() >= at && c.TimeNs() < at + lengthNs;
        c.SetStep(storming ? 1'000 : 5'000);
        if (!storming)
            return std::nullopt;
        serial::LineChange r;
        r.result = serial::LineWait::Changed;
        r.word = ++calls % 2 == 0 ? 0x20u : 0u;
        r.changes = 1;
        return r;
    };
}

// Faults of the driver's answers injected once into byte 5 of the fourth frame: that frame is
// marked or not handed over, none is wrong and unmarked, the others arrive right.
TEST(EdgeWait, FaultsOfTheWaitsMarkTheirFrameAndNeverPassAWrongOne) {
    const LineWaveform wave(SeededFrames(20, 13), Looping());
    const int64_t at = wave.IdentStartNs(3) + (15 + 4 * 11 + 3) * kTauNs;
    struct Case {
        const char* name;
        ChangeOverride fault;
        bool fallsBack = false;
        bool smallLog = false; // a log of 8 changes, which the storm fills before it is seen as one
    };
    auto once = [at](std::function<serial::LineChange(AdapterModel&, AxisClock&, uint32_t)> f) {
        return [at, f, done = false](AdapterModel& m, AxisClock& c,
                                     uint32_t t) mutable -> std::optional<serial::LineChange> {
            if (done || c.TimeNs() < at)
                return std::nullopt;
            done = true;
            return f(m, c, t);
        };
    };
    const Case cases[] = {
        {"a failed wait", once([](AdapterModel&, AxisClock&, uint32_t) {
             serial::LineChange r;
             r.result = serial::LineWait::Failed;
             return r;
         })},
        {"changes that do not fit the levels", once([](AdapterModel& m, AxisClock&, uint32_t t) {
             serial::LineChange r = m.Wait(t);
             r.changes += 1;
             return r;
         })},
        {"a wake-up stalled by 3 ms", once([](AdapterModel& m, AxisClock& c, uint32_t t) {
             serial::LineChange r = m.Wait(t);
             while (r.result != serial::LineWait::Changed)
                 r = m.Wait(t);
             c.Jump(3'000'000); // the thread runs again only now, and stamps the edge this late
             return r;
         })},
        {"a storm of changes", Storm(at, 3'000'000)},
        {"a storm that fills the log", Storm(at, 3'000'000), false, true},
        {"the port stops offering waits",
         [at](AdapterModel&, AxisClock& c, uint32_t) -> std::optional<serial::LineChange> {
             if (c.TimeNs() < at)
                 return std::nullopt;
             return serial::LineChange{}; // Unsupported
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdapterRun run;
        run.adapter = Uart();
        run.edges = true;
        run.frames = 8;
        run.override = c.fault;
        run.smallLog = c.smallLog;
        const AdapterOutcome r = RunOnAdapter(wave, run);
        EXPECT_EQ(r.fellBack, c.fallsBack);
        EXPECT_EQ(r.wrongUnmarked, 0) << r.Text();
        for (size_t i = 0; i < r.got.size(); ++i) {
            const RxFrame& want = wave.Frames()[static_cast<size_t>(r.gotFrame[i])];
            const bool right = r.got[i].Ident == want.Ident && r.got[i].Data == want.Data &&
                               r.got[i].TailBit == want.TailBit;
            if (r.gotFrame[i] == 3) {
                EXPECT_TRUE(r.got[i].Suspect() || c.fallsBack) << "the disturbed frame passed unmarked";
            } else {
                EXPECT_TRUE(right) << "frame " << r.gotFrame[i];
                EXPECT_FALSE(r.got[i].Suspect() && r.gotFrame[i] != 4) << "frame " << r.gotFrame[i];
            }
        }
        EXPECT_GE(r.right, 7) << r.Text();
    }
}

// From `at` on, the first wake-up for an edge is answered late, the thread kept on the run queue:
// by a cell and 0.3 ms where the line then holds for two cells (the edge looks a whole cell later,
// on its block's grid), or by the one-cell pulse that follows and 1 ms more (the driver's read
// then counts both its edges with the level unchanged, as for a spike).
ChangeOverride LateForAnEdge(int64_t at, bool swallowPulse) {
    return [at, swallowPulse, done = false](AdapterModel& m, AxisClock& c,
                                            uint32_t t) mutable -> std::optional<serial::LineChange> {
        if (done || c.TimeNs() < at)
            return std::nullopt;
        const serial::LineChange r = m.Wait(t);
        if (r.result != serial::LineWait::Changed)
            return r;
        const int64_t now = c.TimeNs();
        const int64_t next = m.NextSeenChange(now, now + 3 * kTauNs);
        if (!swallowPulse) {
            if (next != LineWaveform::kNoChange && next - now < 2 * kTauNs)
                return r;
            done = true;
            return WokenLate(m, c, r, kTauNs + 300'000);
        }
        if (next == LineWaveform::kNoChange || next - now < kTauNs * 3 / 4 || next - now > kTauNs * 5 / 4)
            return r;
        const int64_t after = m.NextSeenChange(next, next + 3 * kTauNs);
        if (after != LineWaveform::kNoChange && after - next < 3'000'000)
            return r;
        done = true;
        return WokenLate(m, c, r, next - now + 1'000'000);
    };
}

// Late wake-ups that the edges' grid cannot tell, in byte 5 of the fourth frame: seen in the
// thread's run-queue wait they mark their frame; where that wait cannot be read (no schedstat) the
// same stall passes the frame wrong and unmarked, which is what the check closes.
TEST(EdgeWait, AWakeUpLateOnTheRunQueueMarksItsFrame) {
    const LineWaveform wave(SeededFrames(20, 13), Looping());
    const int64_t at = wave.IdentStartNs(3) + (15 + 4 * 11 + 3) * kTauNs;
    struct Case {
        const char* name;
        bool swallowPulse;
        bool seen;
    };
    const Case cases[] = {
        {"late by a cell, near the next boundary", false, true},
        {"late past the pulse that follows", true, true},
        {"late by a cell, run-queue wait not known", false, false},
        {"late past the pulse, run-queue wait not known", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdapterRun run;
        run.adapter = Uart();
        run.edges = true;
        run.frames = 8;
        run.override = LateForAnEdge(at, c.swallowPulse);
        run.runDelaySeen = c.seen;
        const AdapterOutcome r = RunOnAdapter(wave, run);
        EXPECT_FALSE(r.fellBack);
        bool disturbed = false;
        for (size_t i = 0; i < r.got.size(); ++i) {
            const RxFrame& want = wave.Frames()[static_cast<size_t>(r.gotFrame[i])];
            const bool right = r.got[i].Ident == want.Ident && r.got[i].Data == want.Data &&
                               r.got[i].TailBit == want.TailBit;
            if (r.gotFrame[i] == 3) {
                disturbed = true;
                if (c.seen) {
                    EXPECT_TRUE(r.got[i].Suspect()) << "the late wake-up's frame passed unmarked";
                } else {
                    EXPECT_TRUE(!right && !r.got[i].Suspect()) << "the stall did not damage the frame";
                }
            } else {
                EXPECT_TRUE(right) << "frame " << r.gotFrame[i];
                EXPECT_FALSE(r.got[i].Suspect()) << "frame " << r.gotFrame[i];
            }
        }
        EXPECT_TRUE(disturbed || c.seen);
        if (c.seen) {
            EXPECT_EQ(r.wrongUnmarked, 0) << r.Text();
        }
        EXPECT_GE(r.right, 7) << r.Text();
    }
}

// A wake-up late on the run queue that saw nothing change vouches for the line only up to where
// its driver's read may have been; a change that came after that read wakes the next wait at
// once, and the level is not known between the two.
TEST(EdgeWait, AChangeAfterALateQuietWakeUpIsNotDatedToItsStamp) {
    struct Step {
        int64_t wakeNs;  // the driver's read
        int64_t stallNs; // then the thread waits this long to run
        serial::LineWait result;
        uint32_t word;
        uint32_t changes;
    };
    struct Script {
        serial::VirtualTime& time;
        AxisClock& clock;
        std::vector<Step> steps;
        size_t next = 0;
        serial::LineChange WaitForLineChange(uint32_t timeoutMs) {
            serial::LineChange r;
            if (next == steps.size()) {
                time.AdvanceTo(time.NowNs() + timeoutMs * 1'000'000LL);
                r.result = serial::LineWait::TimedOut;
                r.word = 0u;
                return r;
            }
            const Step& s = steps[next++];
            time.AdvanceTo(std::max(time.NowNs(), s.wakeNs));
            clock.Stall(s.stallNs);
            r.result = s.result;
            r.word = s.word;
            r.changes = s.changes;
            return r;
        }
        bool GetModem(uint32_t* word) {
            *word = 0x20;
            return true;
        }
    };
    for (const bool seen : {true, false}) {
        SCOPED_TRACE(seen ? "run-queue wait seen" : "run-queue wait not known");
        serial::VirtualTime time;
        AxisClock clock(time, 1'000);
        clock.SetRunDelaySeen(seen);
        // A quiet time-out at 40 ms whose thread runs 3 ms late; the line falls at 41 ms,
        // meanwhile, so the next wait returns at once with it.
        Script script{time,
                      clock,
                      {{40'000'000, 3'000'000, serial::LineWait::TimedOut, 0x20u, 0},
                       {0, 0, serial::LineWait::Changed, 0u, 1}}};
        SharedFlag idle{false};
        EdgeClock<AxisClock, Script> edges(clock, script, idle);
        uint32_t word = 0xFF;
        auto readAt = [&](int64_t t) {
            edges.SleepUntil(t);
            return edges.GetModem(&word);
        };
        EXPECT_TRUE(readAt(30'000'000));
        EXPECT_EQ(word, 0x20u);
        if (seen) {
            EXPECT_FALSE(readAt(42'000'000)); // after the fall: unknown, not level 1
        } else {
            EXPECT_TRUE(readAt(42'000'000)); // the hole where the wait is not known
            EXPECT_EQ(word, 0x20u);
        }
        EXPECT_TRUE(readAt(45'000'000));
        EXPECT_EQ(word, 0u);
    }
}

// ReduceCpuLoad turned off during a reading: the precise path, sampling the status, from the next
// frame on; nothing is lost or wrong.
TEST(EdgeWait, ReduceCpuLoadTurnedOffGoesOverToSampling) {
    const LineWaveform wave(SeededFrames(20, 17), Looping());
    AdapterRun run;
    run.adapter = Uart();
    run.edges = true;
    run.frames = 8;
    run.onFrame = [](int64_t, SharedFlag& reduce) { reduce = false; };
    const AdapterOutcome r = RunOnAdapter(wave, run);
    EXPECT_TRUE(r.fellBack);
    EXPECT_EQ(r.right, 8) << r.Text();
    EXPECT_EQ(r.wrongUnmarked, 0) << r.Text();
}

// A storm of changes for a whole second (a floating line) is not followed wake-up by wake-up: a
// pause of 5 ms after every 16 quick wake-ups. Its frame is marked or not handed over.
TEST(EdgeWait, AStormCostsABoundedNumberOfWakeUps) {
    const LineWaveform wave(SeededFrames(20, 19), Looping());
    AdapterRun run;
    run.adapter = Uart();
    run.edges = true;
    run.frames = 8;
    run.override = Storm(wave.IdentStartNs(3) + 30 * kTauNs, 1'000'000'000);
    const AdapterOutcome r = RunOnAdapter(wave, run);
    EXPECT_EQ(r.wrongUnmarked, 0) << r.Text();
    EXPECT_GE(r.right, 6) << r.Text();
    // 8 frames cost about 650 waits; the second of storm at most 17 per 5 ms.
    EXPECT_LT(r.waits, 650 + 17 * 200 + 100) << r.Text();
}

// The log itself: a port that reports more changes than the log holds before the receiver reads
// on leaves the level unknown (the reads fail, which marks the frame) from the last change kept
// up to the latest wake-up, and known again from there.
TEST(EdgeWait, AFullLogLeavesTheLevelUnknownUpToTheLatestWakeUp) {
    struct Toggles {
        serial::VirtualTime& time;
        int calls = 0;
        serial::LineChange WaitForLineChange(uint32_t timeoutMs) {
            serial::LineChange r;
            if (++calls > 15) { // then a quiet line
                time.AdvanceTo(time.NowNs() + timeoutMs * 1'000'000LL);
                r.result = serial::LineWait::TimedOut;
                r.word = 0u;
                return r;
            }
            time.AdvanceTo(time.NowNs() + 200'000); // changes 0.2 ms apart: no storm
            r.result = serial::LineWait::Changed;
            r.word = calls % 2 == 0 ? 0x20u : 0u;
            r.changes = 1;
            return r;
        }
        bool GetModem(uint32_t* word) {
            *word = 0x20;
            return true;
        }
    };
    for (const bool small : {true, false}) {
        SCOPED_TRACE(small ? "a log of 4" : "the full log");
        serial::VirtualTime time;
        AxisClock clock(time, 1'000);
        Toggles toggles{time};
        SharedFlag idle{false};
        uint32_t word = 0xFF;
        auto readAt = [&](auto& edges, int64_t t) {
            edges.SleepUntil(t);
            return edges.GetModem(&word);
        };
        auto check = [&](auto& edges) {
            // 15 changes 0.2 ms apart from 0.2 ms on, the last (level 0) at about 3 ms.
            EXPECT_TRUE(readAt(edges, 100'000));
            EXPECT_EQ(word, 0x20u);
            EXPECT_EQ(readAt(edges, 2'500'000), !small);
            EXPECT_TRUE(readAt(edges, 50'000'000));
            EXPECT_EQ(word, 0u);
        };
        if (small) {
            EdgeClock<AxisClock, Toggles, 4> edges(clock, toggles, idle);
            check(edges);
        } else {
            EdgeClock<AxisClock, Toggles> edges(clock, toggles, idle);
            check(edges);
        }
    }
}

} // namespace
