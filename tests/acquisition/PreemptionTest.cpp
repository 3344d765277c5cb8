// No frame that differs from what was sent is handed over unmarked, wherever the processor is
// taken away and for how long: the receiver on the virtual clock, with one preemption injected
// at every point of a frame (a sweep in steps of about 0.8 bit times from before its gap to after
// its tail), of every length in the table, at each kind of place:
//
//   | kind             | where the time passes                                        |
//   |------------------|--------------------------------------------------------------|
//   | BeforeReading    | between a status read (or a yield) and the counter reading   |
//   |                  | after it: a start edge's T0 comes late, a sample looks early |
//   | BeforeStatusRead | between a counter reading and the status read after it: a    |
//   |                  | sample is read late, an edge passes unseen                   |
//   | LateWake         | a sleep wakes that much late (the sleeping paths only)       |
//
// for both cable polarities and every path: polling (Windows, or Linux without a real-time
// policy), polling with ReduceCpuLoad's yields, sleeps before deadlines with the fixed lead, and
// the low-load path. Short stalls (under 1 ms) mark nothing, and the receiver always finds the line
// again: the last of four frames arrives intact. (A stall long enough to put the receiver beside
// the line's cells makes it take the rest of that frame, marked, from whatever edges follow, and
// that may run into the next frame's start; the one after is then found through its gap.)
#include "VirtualLine.h"
#include "acquisition/ReceiverBody.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int64_t kNano = 1'000'000'000;
constexpr int64_t kTauNs = 8'200'000;

enum class Kind { BeforeReading, BeforeStatusRead, LateWake };

struct Preemption {
    Kind kind;
    int64_t atNs;  // the first place of its kind at or after this virtual time
    int64_t forNs; // how long the processor is away
};

// The virtual clock with one preemption.
struct PreemptedClock {
    VirtualClock& clock;
    Preemption p;
    bool done = false;

    void Fire(Kind kind) {
        if (!done && p.kind == kind && clock.TimeNs() >= p.atNs) {
            done = true;
            clock.Jump(clock.CountsOf(p.forNs));
        }
    }
    int64_t Frequency() { return clock.Frequency(); }
    int64_t Now() {
        Fire(Kind::BeforeReading);
        return clock.Now();
    }
    void Yield() { clock.Yield(); }
    bool SleepsBeforeDeadlines() { return clock.SleepsBeforeDeadlines(); }
    void SleepUntil(int64_t t) {
        clock.SleepUntil(t);
        Fire(Kind::LateWake);
    }
    int64_t StampNs() { return clock.TimeNs(); }
};

struct PreemptedLine {
    VirtualLine& line;
    PreemptedClock& clock;
    bool GetModem(uint32_t* w) {
        clock.Fire(Kind::BeforeStatusRead);
        return line.GetModem(w);
    }
};

bool Same(const RxFrame& a, const RxFrame& b) {
    return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
}

struct Path {
    const char* name;
    bool sleeps;        // a real-time policy: sleeps before deadlines
    bool reduceCpuLoad; // the low-load path with sleeps, yields on every pass without
    Kind kind;
    Polarity polarity;
};

class Preempted : public testing::TestWithParam<Path> {};

TEST_P(Preempted, NoWrongFrameIsHandedOverUnmarked) {
    const Path path = GetParam();
    const std::vector<RxFrame> sent = SeededFrames(4, 20261226);
    WaveformOptions o;
    o.StartNs = 2'000'000;
    o.Inverted = path.polarity == Polarity::Inverse; // an inverting cable, read by the inverse receiver
    const LineWaveform wave(sent, o);
    int runs = 0, marked = 0, disturbed = 0;
    for (const int64_t forNs :
         {300'000LL, 900'000LL, 2'500'000LL, 6'000'000LL, 20'000'000LL, 150'000'000LL}) {
        // From the gap before frame 0 to just after its tail, in steps that fall on every part of a cell.
        for (int64_t at = wave.IdentStartNs(0) - 16 * kTauNs; at < wave.FrameEndNs(0) + kTauNs;
             at += kTauNs * 4 / 5 + 37'000) {
            VirtualClock clock(kNano, 50'000); // 50 µs a reading
            clock.SetSleeps(path.sleeps);
            VirtualLine line(clock, wave);
            PreemptedClock preempted{clock, {path.kind, at, forNs}};
            PreemptedLine preemptedLine{line, preempted};
            FrameQueue queue;
            SharedFlag idle{false}, reduceCpuLoad{path.reduceCpuLoad};
            ReceiverLinks links;
            links.queue = &queue;
            links.idle = &idle;
            links.reduceCpuLoad = &reduceCpuLoad;
            clock.At(clock.CountsOf(wave.FrameEndNs(3) + 2 * kTauNs), [&idle] { idle = true; });
            clock.SetLimit(clock.CountsOf(wave.FrameEndNs(3) + 40 * kTauNs));
            ReceiveFrames(path.polarity, preempted, preemptedLine, links);
            ++runs;

            const std::string where = std::string(path.name) + ": " + std::to_string(forNs / 1000) +
                                      " µs at " + std::to_string(at / 1000) + " µs";
            size_t next = 0; // unmarked frames come in the order sent
            bool lastArrived = false;
            bool anyMarked = false;
            while (const std::optional<HandedFrame> handed = queue.Pop()) {
                const RxFrame& got = handed->Frame;
                if (got.Suspect()) {
                    anyMarked = true;
                    continue;
                }
                size_t k = next;
                while (k < sent.size() && !Same(got, sent[k]))
                    ++k;
                ASSERT_LT(k, sent.size()) << where << ": a wrong frame handed over unmarked";
                next = k + 1;
                lastArrived = k == sent.size() - 1;
            }
            EXPECT_TRUE(lastArrived) << where << ": the last frame is lost or marked";
            if (forNs < 1'000'000) {
                EXPECT_FALSE(anyMarked) << where << ": a stall under 1 ms marks nothing";
            }
            marked += anyMarked;
            disturbed += preempted.done;
        }
    }
    // The sweep reached the receiver (the preemption fired) and long stalls did mark frames.
    EXPECT_GT(disturbed, runs * 9 / 10);
    EXPECT_GT(marked, runs / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Receiver, Preempted,
    testing::Values(Path{"PollingBeforeReading", false, false, Kind::BeforeReading, Polarity::Direct},
                    Path{"PollingBeforeStatusRead", false, false, Kind::BeforeStatusRead, Polarity::Direct},
                    Path{"YieldingBeforeReading", false, true, Kind::BeforeReading, Polarity::Direct},
                    Path{"YieldingBeforeStatusRead", false, true, Kind::BeforeStatusRead, Polarity::Inverse},
                    Path{"NapsBeforeReading", true, false, Kind::BeforeReading, Polarity::Inverse},
                    Path{"NapsBeforeStatusRead", true, false, Kind::BeforeStatusRead, Polarity::Direct},
                    Path{"NapsLateWake", true, false, Kind::LateWake, Polarity::Direct},
                    Path{"LowLoadBeforeReading", true, true, Kind::BeforeReading, Polarity::Direct},
                    Path{"LowLoadBeforeStatusRead", true, true, Kind::BeforeStatusRead, Polarity::Inverse},
                    Path{"LowLoadLateWake", true, true, Kind::LateWake, Polarity::Direct},
                    Path{"LowLoadLateWakeInverse", true, true, Kind::LateWake, Polarity::Inverse}),
    [](const testing::TestParamInfo<Path>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// A stall in the gap after a frame, the wake-up of a few milliseconds late that a loaded machine
// gives now and then: the polling path rides it out (it looks all the time); the low-load path,
// looking every half cell, must not lose the next frame either, whose start then comes less than
// 13 bit times after the stretch it left unseen. That frame may be marked (its start is then not
// known to follow a gap), but it arrives with the bits sent, and so do all the others.
TEST(PreemptedGap, AStallAfterAFrameLosesNoFrame) {
    const std::vector<RxFrame> sent = SeededFrames(4, 20261227);
    WaveformOptions o;
    o.StartNs = 2'000'000;
    const LineWaveform wave(sent, o);
    for (const Kind kind : {Kind::LateWake, Kind::BeforeStatusRead, Kind::BeforeReading}) {
        for (const int64_t forNs : {2'500'000LL, 5'000'000LL}) {
            for (const bool reduceCpuLoad : {false, true}) {
                // From the end of frame 1 over its gap, in steps that fall on every part of a cell.
                for (int64_t at = wave.FrameEndNs(1); at < wave.IdentStartNs(2); at += kTauNs / 3 + 11'000) {
                    VirtualClock clock(kNano, 50'000);
                    clock.SetSleeps(true);
                    VirtualLine line(clock, wave);
                    PreemptedClock preempted{clock, {kind, at, forNs}};
                    PreemptedLine preemptedLine{line, preempted};
                    FrameQueue queue;
                    SharedFlag idle{false}, reduce{reduceCpuLoad};
                    ReceiverLinks links;
                    links.queue = &queue;
                    links.idle = &idle;
                    links.reduceCpuLoad = &reduce;
                    clock.At(clock.CountsOf(wave.FrameEndNs(3) + 2 * kTauNs), [&idle] { idle = true; });
                    clock.SetLimit(clock.CountsOf(wave.FrameEndNs(3) + 40 * kTauNs));
                    ReceiveFrames(Polarity::Direct, preempted, preemptedLine, links);
                    const std::string where = std::string(reduceCpuLoad ? "low-load" : "naps") + ", kind " +
                                              std::to_string(static_cast<int>(kind)) + ": " +
                                              std::to_string(forNs / 1000) + " µs at " +
                                              std::to_string((at - wave.FrameEndNs(1)) / 1000) +
                                              " µs after the tail of frame 1";
                    size_t n = 0;
                    while (const std::optional<HandedFrame> handed = queue.Pop()) {
                        ASSERT_LT(n, sent.size()) << where;
                        EXPECT_TRUE(Same(handed->Frame, sent[n])) << where << ": frame " << n;
                        if (n != 2) {
                            EXPECT_FALSE(handed->Frame.Suspect()) << where << ": frame " << n;
                        }
                        ++n;
                    }
                    EXPECT_EQ(n, sent.size()) << where << ": a frame lost";
                }
            }
        }
    }
}

} // namespace
