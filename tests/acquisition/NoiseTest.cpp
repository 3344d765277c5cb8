// Ignition noise on the line (spikes of 10 to 300 µs at the opposite level): the receiver with
// ReduceCpuLoad takes each bit as the majority of three reads and looks at a start cell again
// before taking it, and so gets far fewer frames wrong than one read per bit; a clean line gives
// every frame exactly. On the virtual clock, the same spikes every run.
#include "NoiseRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

TEST(Noise, TheMajorityOfThreeReadsGetsATwentiethOfTheBadFramesOfOneRead) {
    // 2 spikes a second: a single read per bit gets about a quarter of the frames wrong or loses
    // them (a spike in the gap is taken for a frame start).
    const NoiseOutcome single = RunThroughNoise(2, 200, false);
    const NoiseOutcome majority = RunThroughNoise(2, 200, true);
    ASSERT_GT(single.sent, 190);
    EXPECT_GE(single.BadRate(), 0.05) << single.Text();
    EXPECT_LE(single.BadRate(), 0.5) << single.Text();
    EXPECT_LE(majority.BadRate() * 20, single.BadRate()) << majority.Text() << " against " << single.Text();
    EXPECT_LE(majority.lost, majority.sent / 50) << majority.Text();
}

TEST(Noise, ACleanLineGivesEveryFrameExactlyEitherWay) {
    for (const bool reduceCpuLoad : {false, true}) {
        const NoiseOutcome clean = RunThroughNoise(0, 40, reduceCpuLoad);
        EXPECT_EQ(clean.right, clean.sent) << clean.Text();
        EXPECT_EQ(clean.suspect, 0) << clean.Text();
    }
}

} // namespace

namespace {

// The line with spikes placed by hand: each window [from, to) ns reads the opposite level.
struct SpikedLine {
    VirtualClock& clock;
    VirtualLine& line;
    std::vector<std::pair<int64_t, int64_t>> spikes;
    bool GetModem(uint32_t* word) {
        const bool ok = line.GetModem(word);
        const int64_t t = clock.TimeNs();
        for (const auto& [from, to] : spikes)
            if (t >= from && t < to)
                *word = *word != 0 ? 0 : 0x20;
        return ok;
    }
};

struct PlacedSpikes {
    const char* name;
    // Where the spikes are aimed, in bit times from frame 2's identifier start edge. Each lasts
    // 300 µs (the longest ignition spike) from 0.1 ms before that moment: the reads come up to a
    // fine look (0.1 ms) after their nominal time, as T0 does after its edge.
    std::vector<double> at;
    bool marked; // frame 2 comes out right either way; marked when its reads split
};

// Two spikes 0.4 ms apart are what the majority of three cannot tell from one: on a bit they
// outvote the third read, in the gap they confirm a start cell a cell early (every bit of the
// frame shifted). The reads that follow a split keep such frames right, and mark them.
TEST(Noise, TwoSpikesThatWouldDecideABitOrAStartAreOutvotedAndMarkTheFrame) {
    constexpr double kRead = 0.4 / 8.2; // 0.4 ms in bit times
    const PlacedSpikes cases[] = {
        {"one spike on a bit's first read", {3.5 - kRead}, false},
        {"two spikes on a bit's first and middle reads", {3.5 - kRead, 3.5}, true},
        {"two spikes on a byte bit's middle and last reads", {15 + 4.5, 15 + 4.5 + kRead}, true},
        {"two spikes in the gap a cell before the identifier", {-1.0, -1.0 + kRead}, false},
        {"two spikes in a stop cell before a byte", {14 + 10 + 0.3, 14 + 10 + 0.3 + kRead}, false},
    };
    for (const PlacedSpikes& c : cases) {
        const std::vector<RxFrame> sent = SeededFrames(3, 11);
        WaveformOptions o;
        o.StartNs = 2'000'000;
        const LineWaveform wave(sent, o);
        constexpr int64_t kNano = 1'000'000'000, kTauNs = 8'200'000;
        VirtualClock clock(kNano, 20'000);
        clock.SetSleeps(true);
        VirtualLine plain(clock, wave);
        SpikedLine line{clock, plain, {}};
        for (double cells : c.at) {
            const int64_t mid = wave.IdentStartNs(1) + static_cast<int64_t>(cells * kTauNs);
            line.spikes.push_back({mid - 100'000, mid + 200'000});
        }
        FrameQueue queue;
        SharedFlag idle{false}, reduce{true};
        ReceiverLinks links;
        links.queue = &queue;
        links.idle = &idle;
        links.reduceCpuLoad = &reduce;
        std::vector<RxFrame> got;
        links.notify = [&] {
            while (const std::optional<HandedFrame> f = queue.Pop())
                got.push_back(f->Frame);
        };
        const int64_t stopNs = wave.FrameEndNs(2) + 2 * kTauNs;
        clock.At(clock.CountsOf(stopNs), [&idle] { idle = true; });
        clock.SetLimit(clock.CountsOf(stopNs + 40 * kTauNs));
        ReceiveFrames(Polarity::Direct, clock, line, links);

        ASSERT_EQ(got.size(), 3u) << c.name;
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(got[n].Ident, sent[n].Ident) << c.name << " frame " << n;
            EXPECT_EQ(got[n].Data, sent[n].Data) << c.name << " frame " << n;
            EXPECT_EQ(got[n].TailBit, sent[n].TailBit) << c.name << " frame " << n;
            EXPECT_EQ(got[n].Faults, n == 1 && c.marked ? kFaultSplitReads : 0) << c.name << " frame " << n;
        }
    }
}

TEST(Noise, EveryWrongFrameOfTheMajorityIsMarkedEvenInHeavyNoise) {
    // 50 spikes a second (1500 rpm): frames with two spikes close together are common.
    const NoiseOutcome heavy = RunThroughNoise(50, 600, true);
    EXPECT_EQ(heavy.wrongUnmarked, 0) << heavy.Text();
    EXPECT_GT(heavy.right, heavy.sent * 9 / 10) << heavy.Text();
}

} // namespace
