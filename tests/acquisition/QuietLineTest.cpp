// A line without frames for a long time (the ignition off, a cable on the wrong pins, a line
// stuck at one level) costs the low-load receiver next to nothing, the first frame after it is
// still decoded, a short level-0 pulse on the quiet line is not taken for a frame, and an ECU
// that stops in the middle of a frame does not have its next frame taken for that frame's bytes.
#include "VirtualLine.h"
#include "acquisition/ReceiverBody.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int64_t kNano = 1'000'000'000;
constexpr int64_t kTauNs = 8'200'000;
constexpr int64_t kQuietNs = 60'000'000'000; // a minute without frames

bool Same(const RxFrame& a, const RxFrame& b) {
    return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
}

// A line given as a level at every virtual time.
struct FunctionLine {
    VirtualClock& clock;
    std::function<bool(int64_t ns)> level;
    int64_t reads = 0, quietReads = 0; // all, and those from 10 s to 50 s
    bool GetModem(uint32_t* w) {
        ++reads;
        quietReads += clock.TimeNs() >= 10'000'000'000 && clock.TimeNs() < 50'000'000'000;
        *w = level(clock.TimeNs()) ? 0x20 : 0;
        return true;
    }
};

struct Outcome {
    std::vector<RxFrame> frames;
    int64_t sleeps = 0, readings = 0, reads = 0, quietReads = 0;
};

Outcome Receive(bool reduceCpuLoad, const std::function<bool(int64_t)>& level, int64_t stopNs) {
    VirtualClock clock(kNano, 2'000);
    clock.SetSleeps(true);
    FunctionLine line{clock, level};
    FrameQueue queue;
    SharedFlag idle{false}, reduce{reduceCpuLoad};
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduce;
    clock.At(clock.CountsOf(stopNs), [&idle] { idle = true; });
    clock.SetLimit(clock.CountsOf(stopNs + 14 * kTauNs)); // the stop rule holds throughout
    ReceiveFrames(Polarity::Direct, clock, line, links);
    Outcome r;
    while (const std::optional<HandedFrame> f = queue.Pop())
        r.frames.push_back(f->Frame);
    r.sleeps = clock.SleepCalls();
    r.readings = clock.Readings();
    r.reads = line.reads;
    r.quietReads = line.quietReads;
    return r;
}

// A minute at one level, then three frames. Held at 1 the first frame's gap follows the minute
// without a break; held at 0 the line rises only where the first gap begins.
TEST(QuietLine, AMinuteAtEitherLevelIsLookedAtEvery4MsAndTheNextFrameIsDecoded) {
    for (const bool high : {true, false}) {
        WaveformOptions o;
        o.StartNs = kQuietNs;
        const LineWaveform wave(SeededFrames(3, 5), o);
        auto level = [&](int64_t ns) { return ns < kQuietNs ? high : wave.Level(ns); };
        const Outcome r = Receive(true, level, wave.FrameEndNs(2) + 2 * kTauNs);
        ASSERT_EQ(r.frames.size(), 3u) << "held at " << high;
        for (size_t n = 0; n < 3; ++n)
            EXPECT_TRUE(Same(r.frames[n], wave.Frames()[n])) << high << " " << n;
        // The first frame's edge is known only within the 4 ms between two looks: right (T0 in
        // the middle of them) but marked. The next ones are found as in any reading.
        EXPECT_NE(r.frames[0].Faults & kFaultLateEdge, 0) << high;
        EXPECT_EQ(r.frames[1].Faults, 0) << high;
        EXPECT_EQ(r.frames[2].Faults, 0) << high;
        // Once the line has been quiet for 2 s: one sleep and one look per 4 ms (the 40 s from
        // 10 s to 50 s: 10,000 looks, where polling at 2 µs a pass would make 20 million).
        EXPECT_NEAR(static_cast<double>(r.quietReads), 40e9 / 4e6, 40e9 / 4e6 * 0.02) << high;
        EXPECT_GT(r.sleeps, (kQuietNs - 2'000'000'000) / 4'000'000) << high;
    }
}

// Wherever the quiet line's 4 ms looks meet the identifier's start edge, T0 lies within 2 ms of
// it and the frame is decoded right, and marked.
TEST(QuietLine, TheFirstFrameIsRightWhereverTheLooksMeetItsEdge) {
    for (int64_t shift = 0; shift < 4'000'000; shift += 500'000) {
        WaveformOptions o;
        o.StartNs = 10'000'000'000 + shift;
        const LineWaveform wave(SeededFrames(1, 11), o);
        auto level = [&](int64_t ns) { return ns < o.StartNs || wave.Level(ns); };
        const Outcome r = Receive(true, level, wave.FrameEndNs(0) + 2 * kTauNs);
        ASSERT_EQ(r.frames.size(), 1u) << shift;
        EXPECT_TRUE(Same(r.frames[0], wave.Frames()[0])) << shift;
        EXPECT_TRUE(r.frames[0].Suspect()) << shift;
    }
}

TEST(QuietLine, WithReduceCpuLoadOffTheLineIsPolledAsBefore) {
    WaveformOptions o;
    o.StartNs = 5'000'000'000;
    const LineWaveform wave(SeededFrames(2, 6), o);
    const Outcome r = Receive(
        false, [&](int64_t ns) { return wave.Level(ns); }, wave.FrameEndNs(1) + 2 * kTauNs);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_GT(r.reads, 5'000'000'000 / 2'000 * 9 / 10) << "every pass reads the line";
}

// Level-0 pulses of 1.6 ms on a quiet line (spikes of ignition noise, far longer than real ones),
// a second and 0.4 ms apart so that the 4 ms looks meet some of them: each one found is looked at
// again a quarter bit time later, found gone and not taken for a frame; the frames that follow
// are decoded.
TEST(QuietLine, APulseOnAQuietLineIsNotTakenForAFrame) {
    constexpr int64_t kPulsesFromNs = 20'000'000'000, kPulseEveryNs = 1'000'400'000, kPulseNs = 1'600'000;
    WaveformOptions o;
    o.StartNs = kQuietNs;
    const LineWaveform wave(SeededFrames(2, 7), o);
    int pulseLooks = 0;
    auto level = [&](int64_t ns) {
        if (ns < kQuietNs) {
            const int64_t k = (ns - kPulsesFromNs) / kPulseEveryNs;
            const bool inPulse =
                ns >= kPulsesFromNs && k < 20 && ns - kPulsesFromNs - k * kPulseEveryNs < kPulseNs;
            pulseLooks += inPulse;
            return !inPulse;
        }
        return wave.Level(ns);
    };
    const Outcome r = Receive(true, level, wave.FrameEndNs(1) + 2 * kTauNs);
    EXPECT_GT(pulseLooks, 0) << "no look met a pulse: the test shows nothing";
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_TRUE(Same(r.frames[0], wave.Frames()[0]));
    EXPECT_TRUE(Same(r.frames[1], wave.Frames()[1]));
}

// The ECU stops after byte 5 of a frame and the line stays at 1 for 5 s, then it sends frames
// again. The broken frame is given up once the level 1 has lasted longer than 13 bit times where
// a byte should have started; the next frames are decoded, not taken for its missing bytes.
TEST(QuietLine, AnECUThatStopsInTheMiddleOfAFrameDoesNotMixTwoFrames) {
    for (const bool reduceCpuLoad : {false, true}) {
        WaveformOptions first;
        first.StartNs = 2'000'000;
        const LineWaveform before(SeededFrames(2, 8), first);
        // Byte 5 of frame 1 ends after its stop cells: identifier start + 15 + 5 * 11 cells.
        const int64_t cut = before.IdentStartNs(1) + (15 + 5 * 11) * kTauNs;
        WaveformOptions second;
        second.StartNs = cut + 5'000'000'000;
        const LineWaveform after(SeededFrames(2, 9), second);
        auto level = [&](int64_t ns) {
            if (ns < cut)
                return before.Level(ns);
            return ns < second.StartNs || after.Level(ns);
        };
        const Outcome r = Receive(reduceCpuLoad, level, after.FrameEndNs(1) + 2 * kTauNs);
        ASSERT_EQ(r.frames.size(), 3u) << reduceCpuLoad;
        EXPECT_TRUE(Same(r.frames[0], before.Frames()[0])) << reduceCpuLoad;
        EXPECT_TRUE(Same(r.frames[1], after.Frames()[0])) << reduceCpuLoad;
        EXPECT_TRUE(Same(r.frames[2], after.Frames()[1])) << reduceCpuLoad;
    }
}

} // namespace
