// The receiver body on a virtual clock: offsets, gap detection, decoding, polarity, stops,
// faulty lines and the timing of every sample.
#include "acquisition/Receiver.h"
#include "VirtualLine.h"
#include "acquisition/DisturbedClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

constexpr int64_t kColour = 3'579'545; // the classic PC counter frequency
constexpr int64_t kNano = 1'000'000'000;
constexpr int64_t kTauNs = 8'200'000;

RxFrame RandomFrame(uint32_t seed) {
    std::mt19937 rng(seed);
    std::array<bool, 12> ident{};
    for (bool& b : ident)
        b = (rng() & 1) != 0;
    std::array<uint8_t, 12> bytes{};
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(rng());
    return MakeRxFrame(ident, bytes, (rng() & 1) != 0);
}

std::vector<RxFrame> RandomFrames(int n, uint32_t seed) {
    std::vector<RxFrame> v;
    for (int i = 0; i < n; ++i)
        v.push_back(RandomFrame(seed * 100 + static_cast<uint32_t>(i)));
    return v;
}

WaveformOptions StartingAt(int64_t ns) {
    WaveformOptions o;
    o.StartNs = ns;
    return o;
}

bool Same(const RxFrame& a, const RxFrame& b) {
    return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
}

std::string Bits(const RxFrame& f) {
    std::string s;
    for (bool b : f.Ident)
        s += b ? '1' : '0';
    for (const auto& byte : f.Data) {
        s += ' ';
        for (bool b : byte)
            s += b ? '1' : '0';
    }
    s += f.TailBit ? " T1" : " T0";
    return s;
}

// The hand-over as the intake sees it: each frame copied out when the receiver notifies.
struct Harness {
    FrameQueue queue;
    SharedFlag idle{false};
    SharedFlag reduceCpuLoad{false};
    std::vector<RxFrame> frames;
    std::vector<int64_t> handOverTimes;
    std::vector<std::string> infos;
    std::vector<std::pair<int64_t, bool>> portLost; // (virtual time, lost)
    std::atomic<int> suspect{0};
    bool ended = false;
    int64_t endTime = 0;

    ReceiverLinks Links(VirtualClock& clock) {
        ReceiverLinks l;
        l.queue = &queue;
        l.idle = &idle;
        l.reduceCpuLoad = &reduceCpuLoad;
        l.suspectFrames = &suspect;
        l.portLost = [this, &clock](bool lost) { portLost.emplace_back(clock.Time(), lost); };
        l.notify = [this, &clock] {
            const std::optional<HandedFrame> handed = queue.Pop();
            ASSERT_TRUE(handed.has_value());
            EXPECT_TRUE(queue.Empty());
            frames.push_back(handed->Frame);
            handOverTimes.push_back(clock.Time());
        };
        l.info = [this](std::string_view t) { infos.emplace_back(t); };
        return l;
    }

    template <class Line> void Run(Polarity p, VirtualClock& clock, Line& line) {
        RunWith(p, clock, clock, line);
    }
    // The receiver on `clock`, a wrapper of the virtual clock `base`.
    template <class Clock, class Line>
    void RunWith(Polarity p, VirtualClock& base, Clock& clock, Line& line) {
        auto links = Links(base);
        Receiver(p, links).Execute(clock, line);
        ended = true;
        endTime = base.Time();
    }
};

// Raises Idle once the virtual time passes `ns`, and fails the run if it does not end soon after.
void StopAt(VirtualClock& clock, Harness& h, int64_t ns) {
    clock.At(clock.CountsOf(ns), [&h] { h.idle = true; });
    clock.SetLimit(clock.CountsOf(ns + 40 * kTauNs));
}

TEST(RxOffsets, ValuesAtTheClassicCounterFrequency) {
    EXPECT_EQ(CeilOffset(kColour, 13), 381'580);
    EXPECT_EQ(CeilOffset(kColour, 14), 410'932);
    EXPECT_EQ(CeilOffset(kColour, 1.5L), 44'029);
    EXPECT_EQ(RoundOffset(kColour, 10), 293'523);
    EXPECT_EQ(RoundOffset(kColour, 11.5L), 337'551);
    // Every sampling point against exact rational arithmetic: K·82·(2i+1) / 20000, ceiling.
    for (int i = 1; i <= 12; ++i) {
        const int64_t num = kColour * 82 * (2 * i + 1);
        EXPECT_EQ(CeilOffset(kColour, i + 0.5L), (num + 19'999) / 20'000) << i;
    }
}

TEST(RxOffsets, NanosecondCounter) {
    // At 1 GHz every offset is a whole number of counts: K·τ = 8,200,000 exactly.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(CeilOffset(kNano, i + 0.5L), 4'100'000 * (2 * i + 1)) << i;
    EXPECT_EQ(CeilOffset(kNano, 9.5L), 77'900'000);
    EXPECT_EQ(CeilOffset(kNano, 13), 106'600'000);
    EXPECT_EQ(CeilOffset(kNano, 13.5L), 110'700'000);
    EXPECT_EQ(CeilOffset(kNano, 14), 114'800'000);
    EXPECT_EQ(RoundOffset(kNano, 10), 82'000'000);
    EXPECT_EQ(RoundOffset(kNano, 11.5L), 94'300'000);
}

TEST(RxOffsets, RoundingIsHalfToEven) {
    // K·τ·m = 0.5 and 1.5 and 2.5 exactly for these frequencies and multipliers.
    EXPECT_EQ(RoundOffset(1000, 0.5L / (1000 * kBitTime)), 0);
    EXPECT_EQ(RoundOffset(10'000, 2.5L / (10'000 * kBitTime)), 2);
    EXPECT_EQ(MillisecondOffset(kColour, 1), 3580);
    EXPECT_EQ(MillisecondOffset(kColour, 1000), kColour);
}

TEST(RxOffsets, NapEndsOneMillisecondBeforeOrHalfWay) {
    EXPECT_EQ(NapEnd(kNano, 10'000'000, 0), 9'000'000);
    EXPECT_EQ(NapEnd(kNano, 1'000'000, 0), 500'000);
    EXPECT_EQ(NapEnd(kNano, 100, 100), 100); // nothing left: no sleep
    EXPECT_EQ(NapEnd(kNano, 100, 200), 200);
    // One count left: any sleep would end at the deadline, not before it.
    EXPECT_EQ(NapEnd(kNano, 101, 100), 100);
    EXPECT_EQ(NapEnd(kNano, 102, 100), 101);
    EXPECT_EQ(NapEnd(3'579'545, 1'000'001, 1'000'000), 1'000'000);
}

struct DecodeCase {
    int64_t k;
    int64_t step; // counts per reading
    Polarity polarity;
    bool reduceCpuLoad;
    bool sleeps;
};

class Decode : public testing::TestWithParam<DecodeCase> {};

std::string Name(const testing::TestParamInfo<DecodeCase>& i) {
    const DecodeCase& c = i.param;
    return std::string(c.k == kColour ? "Colour" : "Nano") +
           (c.polarity == Polarity::Direct ? "Direct" : "Inverse") + (c.reduceCpuLoad ? "LowCP" : "Full") +
           (c.sleeps ? "Naps" : "Polls");
}

// Frames arrive bit-identical, and every sample is taken by the first counter reading after its
// deadline, with the deadlines where the timeline puts them.
TEST_P(Decode, FramesArriveBitIdenticalAndSamplesAreOnTime) {
    const DecodeCase c = GetParam();
    WaveformOptions o;
    o.StartNs = 37'000'000;
    o.Inverted = c.polarity == Polarity::Inverse;
    const LineWaveform wave(RandomFrames(4, 7), o);
    VirtualClock clock(c.k, c.step);
    clock.SetSleeps(c.sleeps);
    VirtualLine line(clock, wave);
    Harness h;
    h.reduceCpuLoad = c.reduceCpuLoad;
    StopAt(clock, h, wave.FrameEndNs(3) + 5 * kTauNs);
    h.Run(c.polarity, clock, line);

    ASSERT_EQ(h.frames.size(), 4u);
    for (size_t n = 0; n < 4; ++n)
        EXPECT_TRUE(Same(h.frames[n], wave.Frames()[n])) << n << "\n"
                                                         << Bits(h.frames[n]) << "\n"
                                                         << Bits(wave.Frames()[n]);
    ASSERT_TRUE(h.infos.empty());

    for (const RxFrame& f : h.frames)
        EXPECT_EQ(f.Faults, 0) << "a clean line gives no suspect frame";

    // 12 identifier samples, its stop cell, end of identifier, 12 × (8 samples, stop cell, end
    // of byte), tail. On the low-load path the end of a byte whose next look-out sleeps past it
    // is a plain sleep, not a timed deadline: only those ends may be missing.
    constexpr size_t kPerFrame = 12 + 2 + 12 * 10 + 1;
    const bool lowLoad = c.reduceCpuLoad && c.sleeps;
    // The low-load path looks for a start edge every kFineLookMicroseconds, sleeping, instead of
    // polling: its T0 may come that much later. Where it has not yet seen four spans to the edge
    // (the identifier and byte 1 in these four frames, bytes 2 to 5 of the first frame: four
    // byte-to-byte spans) it looks every kWideLookMicroseconds.
    const int64_t look = lowLoad ? MillisecondOffset(c.k, 1) * kFineLookMicroseconds / 1000 + c.step : 0;
    const int64_t wideLook = lowLoad ? MillisecondOffset(c.k, 1) * kWideLookMicroseconds / 1000 + c.step : 0;
    const auto& d = clock.Deadlines();
    size_t at = 0, plainEnds = 0;
    std::vector<int64_t> ends; // the identifier's and the bytes' ends
    auto next = [&] { return at < d.size() ? d[at++] : int64_t{-1}; };
    for (size_t n = 0; n < 4; ++n) {
        const int64_t identEdge = clock.CountsOf(wave.IdentStartNs(n));
        ASSERT_LT(at, d.size());
        const int64_t t0 = d[at] - CeilOffset(c.k, 1.5L);
        EXPECT_GE(t0, identEdge);
        EXPECT_LE(t0, identEdge + 2 * c.step + wideLook);
        for (int i = 1; i <= 12; ++i)
            EXPECT_EQ(next(), t0 + CeilOffset(c.k, i + 0.5L));
        EXPECT_EQ(next(), t0 + CeilOffset(c.k, 13.5L));
        ends.push_back(t0 + CeilOffset(c.k, 14));
        EXPECT_EQ(next(), ends.back());
        int64_t byteT0 = 0;
        for (int b = 1; b <= 12; ++b) {
            ASSERT_LT(at, d.size());
            byteT0 = d[at] - CeilOffset(c.k, 1.5L);
            const int64_t edge = clock.CountsOf(wave.IdentStartNs(n) + (15 + (b - 1) * 11) * kTauNs);
            // The edge bound: the first status read at or after the edge comes within one counter
            // step of it, its pass's reading one step later, T0's own reading one more.
            EXPECT_GT(byteT0, edge) << b;
            const bool learned = b > 1 && (n > 0 || b > 5);
            EXPECT_LE(byteT0, edge + 3 * c.step + (learned ? look : wideLook)) << b; // (+1: whole counts)
            for (int j = 1; j <= 8; ++j)
                EXPECT_EQ(next(), byteT0 + CeilOffset(c.k, j + 0.5L));
            EXPECT_EQ(next(), byteT0 + CeilOffset(c.k, 9.5L));
            if (lowLoad && b < 12 && at < d.size() && d[at] != byteT0 + RoundOffset(c.k, 10))
                ++plainEnds;
            else
                EXPECT_EQ(next(), byteT0 + RoundOffset(c.k, 10));
            ends.push_back(byteT0 + RoundOffset(c.k, 10));
        }
        EXPECT_EQ(next(), byteT0 + RoundOffset(c.k, 11.5L));
    }
    EXPECT_EQ(at, d.size());
    if (lowLoad)
        EXPECT_GT(plainEnds, 11u * 3) << "from the first frame's middle on, every byte's end sleeps";
    else
        EXPECT_EQ(plainEnds, 0u);
    EXPECT_EQ(d.size(), 4u * kPerFrame - plainEnds);
    // Every deadline but the last byte's end is followed by a status read (the tail wait comes
    // straight after that one). With ReduceCpuLoad the tail's first read, 0.4 ms before its
    // middle, follows the last byte's end: it is no sample of that deadline.
    const int64_t endToTail = RoundOffset(c.k, 11.5L) - RoundOffset(c.k, 10);
    auto lastByteEnd = [&](int64_t deadline) {
        for (size_t i = 0; i + 1 < d.size(); ++i)
            if (d[i] == deadline && d[i + 1] - d[i] == endToTail)
                return true;
        return false;
    };
    ASSERT_EQ(line.Samples().size(), d.size() - (c.reduceCpuLoad ? 0 : 4));
    for (const SampleRead& s : line.Samples()) {
        if (c.reduceCpuLoad && lastByteEnd(s.deadline))
            continue;
        // On the low-load path the look-out after a cell's end first sleeps one fine look.
        if (lowLoad && std::find(ends.begin(), ends.end(), s.deadline) != ends.end())
            continue;
        ASSERT_GT(s.reading, s.deadline);  // strictly later than the deadline
        ASSERT_LE(s.previous, s.deadline); // and the first such reading: within one pass
        if (!c.reduceCpuLoad || c.sleeps) {
            ASSERT_EQ(s.yields, 0); // the timed parts poll without yielding (ReduceCpuLoad sleeps instead)
        } else {
            ASSERT_EQ(s.yields, s.passes); // one yield per pass
        }
        if (c.sleeps) {
            ASSERT_LE(s.passes * c.step, c.k / 1000 + c.step); // slept until ~1 ms before
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receiver, Decode,
                         testing::Values(DecodeCase{kColour, 36, Polarity::Direct, false, false},
                                         DecodeCase{kColour, 36, Polarity::Inverse, false, false},
                                         DecodeCase{kColour, 36, Polarity::Direct, true, false},
                                         DecodeCase{kColour, 36, Polarity::Inverse, true, true},
                                         DecodeCase{kNano, 10'000, Polarity::Direct, false, false},
                                         DecodeCase{kNano, 10'000, Polarity::Inverse, true, false},
                                         DecodeCase{kNano, 10'000, Polarity::Direct, false, true},
                                         DecodeCase{kNano, 10'000, Polarity::Inverse, true, true}),
                         Name);

// A frame whose level-1 runs inside it are all shorter than 13 bit times.
RxFrame ShortRunFrame() {
    return MakeRxFrame({true, false, true, true, false, false, true, false, true, true, true, false},
                       {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0x55, 0xAA, 0x01}, false);
}

struct GapCase {
    int64_t k;
    int64_t step;
    int64_t extraCounts; // added to exactly 13 bit times
    size_t frames;
};

class Gap : public testing::TestWithParam<GapCase> {};

TEST_P(Gap, OnlyARunLongerThanThirteenBitTimesStartsAFrame) {
    const GapCase c = GetParam();
    // Fine steps only around the gap; the rest of the frame at ~10 µs keeps the test quick.
    const int64_t coarse = c.k / 100'000;
    VirtualClock clock(c.k, coarse);
    WaveformOptions o;
    o.StartNs = 20'000'000;
    clock.At(clock.CountsOf(o.StartNs - 1'000'000), [&clock, &c] { clock.SetStep(c.step); });
    clock.At(clock.CountsOf(o.StartNs + 14 * kTauNs), [&clock, coarse] { clock.SetStep(coarse); });
    o.GapNs = 13 * kTauNs + static_cast<int64_t>(static_cast<long double>(c.extraCounts) * 1e9L / c.k);
    const LineWaveform wave({ShortRunFrame()}, o);
    VirtualLine line(clock, wave);
    Harness h;
    StopAt(clock, h, wave.FrameEndNs(0) + 20 * kTauNs);
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.frames.size(), c.frames);
    if (c.frames == 1) {
        EXPECT_TRUE(Same(h.frames[0], ShortRunFrame()));
    }
}

INSTANTIATE_TEST_SUITE_P(Receiver, Gap,
                         testing::Values(GapCase{kColour, 1, 0, 0}, GapCase{kColour, 1, -2000, 0},
                                         GapCase{kColour, 1, 4, 1}, GapCase{kColour, 7, 0, 0},
                                         GapCase{kColour, 7, 22, 1}, GapCase{kNano, 100, 0, 0},
                                         GapCase{kNano, 100, 400, 1}));

TEST(Receiver, AllOnesFrameWithTheLineStayingHighHasTailZero) {
    const RxFrame ff =
        MakeRxFrame({false, true, false, true, false, true, false, true, false, true, false, true},
                    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false);
    WaveformOptions o;
    o.StartNs = 1'000'000;
    const LineWaveform wave({ff}, o);
    VirtualClock clock(kColour, 36);
    VirtualLine line(clock, wave);
    Harness h;
    StopAt(clock, h, wave.FrameEndNs(0) + 30 * kTauNs);
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.frames.size(), 1u);
    for (const auto& byte : h.frames[0].Data)
        EXPECT_EQ(ByteValue(byte), 0xFF);
    EXPECT_FALSE(h.frames[0].TailBit);
    EXPECT_EQ(h.frames[0].Ident, ff.Ident);
}

TEST(Receiver, DirectAndInverseReceiversHandOverIdenticalFrames) {
    WaveformOptions o;
    o.StartNs = 3'000'000;
    o.JitterNs = 300'000;
    const LineWaveform wave(RandomFrames(3, 11), o);
    std::vector<RxFrame> got[2];
    for (int inverse = 0; inverse < 2; ++inverse) {
        VirtualClock clock(kColour, 36);
        VirtualLine line(clock, wave);
        line.SetInvertWord(inverse == 1);
        Harness h;
        StopAt(clock, h, wave.FrameEndNs(2) + 3 * kTauNs);
        h.Run(inverse ? Polarity::Inverse : Polarity::Direct, clock, line);
        got[inverse] = h.frames;
    }
    ASSERT_EQ(got[0].size(), 3u);
    ASSERT_EQ(got[1].size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_TRUE(Same(got[0][n], got[1][n])) << n;
        EXPECT_TRUE(Same(got[0][n], wave.Frames()[n])) << n;
    }
}

TEST(Receiver, AnyModemBitCountsAsLevelOne) {
    for (uint32_t high : {0x10u, 0x40u, 0x80u, 0xF0u}) {
        const LineWaveform wave(RandomFrames(1, 3), StartingAt(2'000'000));
        VirtualClock clock(kColour, 36);
        VirtualLine line(clock, wave);
        line.SetHighWord(high);
        Harness h;
        StopAt(clock, h, wave.FrameEndNs(0) + 3 * kTauNs);
        h.Run(Polarity::Direct, clock, line);
        ASSERT_EQ(h.frames.size(), 1u) << high;
        EXPECT_TRUE(Same(h.frames[0], wave.Frames()[0])) << high;
    }
}

class Jitter : public testing::TestWithParam<DecodeCase> {};

TEST_P(Jitter, OneMillisecondOnEveryEdgeStillDecodes) {
    const DecodeCase c = GetParam();
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        WaveformOptions o;
        o.StartNs = 5'000'000;
        o.JitterNs = 1'000'000;
        o.Seed = seed;
        const LineWaveform wave(RandomFrames(5, static_cast<uint32_t>(seed)), o);
        VirtualClock clock(c.k, c.step);
        clock.SetSleeps(c.sleeps);
        VirtualLine line(clock, wave);
        Harness h;
        h.reduceCpuLoad = c.reduceCpuLoad;
        StopAt(clock, h, wave.FrameEndNs(4) + 3 * kTauNs);
        h.Run(c.polarity, clock, line);
        ASSERT_EQ(h.frames.size(), 5u) << seed;
        for (size_t n = 0; n < 5; ++n)
            EXPECT_TRUE(Same(h.frames[n], wave.Frames()[n])) << seed << " " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Receiver, Jitter,
                         testing::Values(DecodeCase{kColour, 36, Polarity::Direct, false, false},
                                         DecodeCase{kNano, 10'000, Polarity::Direct, true, true}),
                         Name);

// Where the stop request comes, what the line does meanwhile, and whether the frame in flight is
// still handed over (only after its last byte's end-of-byte check).
struct StopCase {
    const char* name;
    int64_t stopNs;                 // relative to frame 0's identifier start edge
    std::optional<int64_t> stuckNs; // line stuck at StuckLevel from here (same reference)
    bool stuckLevel;
    bool noFrames; // the line never carries a frame (stays at level 1 after the start)
    size_t handedOver;
};

class Stop : public testing::TestWithParam<StopCase> {};

TEST_P(Stop, IdleEndsEveryWait) {
    const StopCase c = GetParam();
    for (bool sleeps : {false, true}) {
        WaveformOptions o;
        o.StartNs = 200'000'000; // level 0 before: the receiver waits for level 1 first
        const int64_t identStart = o.StartNs + o.GapNs;
        if (c.stuckNs) {
            o.StuckFromNs = identStart + *c.stuckNs;
            o.StuckLevel = c.stuckLevel;
        }
        const LineWaveform wave(c.noFrames ? std::vector<RxFrame>{} : RandomFrames(2, 5), o);
        VirtualClock clock(kNano, 10'000);
        clock.SetSleeps(sleeps);
        VirtualLine line(clock, wave);
        Harness h;
        h.reduceCpuLoad = true;
        const int64_t stop = identStart + c.stopNs;
        StopAt(clock, h, stop);
        h.Run(Polarity::Direct, clock, line);
        EXPECT_TRUE(h.ended);
        EXPECT_GE(h.endTime, stop) << c.name;
        // Idle is tested at most about 14 bit times apart.
        EXPECT_LE(h.endTime, stop + 15 * kTauNs) << c.name;
        EXPECT_EQ(h.frames.size(), c.handedOver) << c.name;
    }
}

constexpr int64_t kByte = 11 * kTauNs;
constexpr int64_t kByte1 = 15 * kTauNs; // start of byte 1 after the identifier start

INSTANTIATE_TEST_SUITE_P(
    Receiver, Stop,
    testing::Values(StopCase{"WaitingForLevelOne", -150'000'000, {}, false, false, 0},
                    StopCase{"WatchingTheGap", -60'000'000, {}, false, false, 0},
                    StopCase{"WaitingForTheIdentifierOnAnIdleLine", 500'000'000, {}, false, true, 0},
                    StopCase{"IdentifierBits", 40'000'000, {}, false, false, 0},
                    StopCase{"EndOfIdentifier", 110'000'000, {}, false, false, 0},
                    StopCase{"ByteStartWithTheLineHeldHigh", kByte1 + 3 * kByte + 200'000'000,
                             kByte1 + 3 * kByte - kTauNs, true, false, 0},
                    StopCase{"ByteStartWithTheLineHeldLow", kByte1 + 3 * kByte + 20'000'000,
                             kByte1 + 2 * kByte + 5 * kTauNs, false, false, 0},
                    StopCase{"DataBits", kByte1 + 4 * kByte + 30'000'000, {}, false, false, 0},
                    StopCase{"EndOfByte", kByte1 + 4 * kByte + 78'000'000, {}, false, false, 0},
                    StopCase{"LastByteBits", kByte1 + 11 * kByte + 50'000'000, {}, false, false, 0},
                    StopCase{"TailIsStillHandedOver", kByte1 + 11 * kByte + 88'000'000, {}, false, false, 1},
                    StopCase{"NextGap", kByte1 + 12 * kByte + 60'000'000, {}, false, false, 1}),
    [](const testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

TEST(Receiver, LineStuckLowMidFrameGivesZerosAndCompletes) {
    WaveformOptions o;
    o.StartNs = 10'000'000;
    const std::vector<RxFrame> sent = RandomFrames(1, 9);
    // Stuck in the middle of data bit 4 of byte 6 (cells start, 1..8: bit j is cell j).
    const int64_t byte6 = o.StartNs + o.GapNs + kByte1 + 5 * kByte;
    o.StuckFromNs = byte6 + 4 * kTauNs + kTauNs / 2 + 1'000'000;
    o.StuckLevel = false;
    const LineWaveform wave(sent, o);
    VirtualClock clock(kColour, 36);
    VirtualLine line(clock, wave);
    Harness h;
    StopAt(clock, h, wave.FrameEndNs(0) + 20 * kTauNs);
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.frames.size(), 1u);
    RxFrame want = sent[0];
    for (size_t j = 4; j < 8; ++j) // data bits 5..8 of byte 6
        want.Data[5][j] = false;
    for (size_t b = 6; b < 12; ++b)
        want.Data[b] = {};
    want.TailBit = true;
    EXPECT_TRUE(Same(h.frames[0], want)) << Bits(h.frames[0]) << "\n" << Bits(want);
    // The bytes after the stuck point took their start edge at once, one byte time apart.
    EXPECT_LT(h.handOverTimes[0], clock.CountsOf(wave.FrameEndNs(0)));
}

// A vanished USB adapter: GetModem fails from then on; the receiver keeps the last word.
TEST(Receiver, FailingStatusReadKeepsTheLastLevelAndAStopStillEnds) {
    WaveformOptions o;
    o.StartNs = 10'000'000;
    const std::vector<RxFrame> sent = RandomFrames(2, 21);
    const LineWaveform wave(sent, o);
    VirtualClock clock(kColour, 36);
    VirtualLine line(clock, wave);
    Harness h;
    // Fails during the start bit of byte 3 of frame 1: the rest of that frame reads level 0.
    const int64_t failAt = o.StartNs + o.GapNs + kByte1 + 2 * kByte + kTauNs / 2;
    clock.At(clock.CountsOf(failAt), [&line] { line.SetFailing(true); });
    StopAt(clock, h, wave.FrameEndNs(1) + 20 * kTauNs);
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.frames.size(), 1u);
    RxFrame want = sent[0];
    for (size_t b = 2; b < 12; ++b)
        want.Data[b] = {};
    want.TailBit = true;
    EXPECT_TRUE(Same(h.frames[0], want)) << Bits(h.frames[0]);
    EXPECT_TRUE(h.ended);
}

TEST(Receiver, PortThatNeverAnswersProducesNothingAndStops) {
    // Before the first successful read the word is 0: level 0 for a direct cable, level 1 for an inverting
    // one.
    for (Polarity p : {Polarity::Direct, Polarity::Inverse}) {
        const LineWaveform wave(RandomFrames(2, 1), WaveformOptions{});
        VirtualClock clock(kColour, 36);
        VirtualLine line(clock, wave);
        line.SetFailing(true);
        Harness h;
        StopAt(clock, h, 3'000'000'000);
        h.Run(p, clock, line);
        EXPECT_TRUE(h.ended);
        EXPECT_TRUE(h.frames.empty());
        EXPECT_LE(h.endTime, clock.CountsOf(3'000'000'000 + 15 * kTauNs));
    }
}

TEST(Receiver, NoCounterReportsAndEndsWithoutReading) {
    const LineWaveform wave(RandomFrames(1, 1), WaveformOptions{});
    VirtualClock clock(0, 36);
    VirtualLine line(clock, wave);
    Harness h;
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Однако не хотит:)");
    EXPECT_EQ(clock.Readings(), 0);
    EXPECT_EQ(line.Reads(), 0);
    EXPECT_TRUE(h.frames.empty());
}

// Naps replace most polling passes of the timed waits; the low-load path (ReduceCpuLoad on) also sleeps
// through the gap watch and the stop levels and polls a shorter lead. Counter readings stand for
// the CPU time a run costs.
TEST(Receiver, SleepBeforeDeadlinesCutsThePollingPasses) {
    struct Mode {
        bool sleeps, reduceCpuLoad;
        int64_t readings = 0, sleepCalls = 0;
    };
    Mode modes[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    constexpr size_t kFrames = 6;
    for (Mode& m : modes) {
        const LineWaveform wave(RandomFrames(kFrames, 4), StartingAt(1'000'000));
        VirtualClock clock(kNano, 1'000);
        clock.SetSleeps(m.sleeps);
        VirtualLine line(clock, wave);
        Harness h;
        h.reduceCpuLoad = m.reduceCpuLoad;
        StopAt(clock, h, wave.FrameEndNs(kFrames - 1) + kTauNs);
        h.Run(Polarity::Direct, clock, line);
        ASSERT_EQ(h.frames.size(), kFrames);
        for (size_t n = 0; n < kFrames; ++n)
            EXPECT_TRUE(Same(h.frames[n], wave.Frames()[n])) << n;
        m.readings = clock.Readings();
        m.sleepCalls = clock.SleepCalls();
    }
    const Mode &polls = modes[0], &pollsReducing = modes[1], &naps = modes[2], &lowLoad = modes[3];
    // Without a real-time policy ReduceCpuLoad only yields: nothing sleeps.
    EXPECT_EQ(polls.sleepCalls, 0);
    EXPECT_EQ(pollsReducing.sleepCalls, 0);
    // ReduceCpuLoad off: one sleep per deadline (135 a frame); polled are the edge waits (the gap and each
    // byte's last stop cell, ~230 ms of a 1.34 s frame) and the last millisecond before each
    // deadline.
    EXPECT_EQ(naps.sleepCalls, static_cast<int64_t>(kFrames) * 135);
    EXPECT_LT(naps.readings, polls.readings * 3 / 10);
    EXPECT_GT(naps.readings, polls.readings / 5);
    // ReduceCpuLoad on: the gap watch's coarse samples and the stop-level sleeps come on top, and a byte's
    // end is a plain sleep; what is left to poll is the 750 µs lead before each timed deadline
    // (three quarters of the total), the identifier's start (the gap's last 2 bit times here;
    // a real ECU's long gap is slept through) and the earliest-edge margins: about a tenth.
    EXPECT_GT(lowLoad.sleepCalls, naps.sleepCalls + static_cast<int64_t>(kFrames) * 40);
    EXPECT_LT(lowLoad.readings, polls.readings * 11 / 100);
    EXPECT_LT(lowLoad.readings, naps.readings / 2);
}

// The order of counter readings (C), status reads (W), yields (Y), timed deadlines (D) and
// sleeps (S) of a run, with every counter reading closing a pass: "YWC YWC C YYWC ...". A run of
// identical passes is written once with "+".
struct TraceClock {
    VirtualClock& clock;
    std::string ops;
    int64_t Frequency() { return clock.Frequency(); }
    int64_t Now() {
        ops += 'C';
        return clock.Now();
    }
    void Yield() {
        ops += 'Y';
        clock.Yield();
    }
    bool SleepsBeforeDeadlines() { return clock.SleepsBeforeDeadlines(); }
    void SleepUntil(int64_t t) {
        ops += 'S';
        clock.SleepUntil(t);
    }
    void Deadline(int64_t d) {
        ops += 'D';
        clock.Deadline(d);
    }
};

struct TraceLine {
    VirtualLine& line;
    std::string& ops;
    bool GetModem(uint32_t* w) {
        ops += 'W';
        return line.GetModem(w);
    }
};

// A passes string written by hand, with runs of identical passes merged as Passes merges them
// ("YC YC+" is "YC+").
std::string Collapsed(const std::string& passes) {
    std::vector<std::string> tokens;
    size_t from = 0;
    while (from < passes.size()) {
        size_t to = passes.find(' ', from);
        if (to == std::string::npos)
            to = passes.size();
        if (to > from)
            tokens.push_back(passes.substr(from, to - from));
        from = to + 1;
    }
    std::string out;
    for (size_t i = 0; i < tokens.size();) {
        auto base = [&](size_t k) {
            const std::string& t = tokens[k];
            return t.back() == '+' ? t.substr(0, t.size() - 1) : t;
        };
        size_t j = i;
        bool many = false;
        while (j < tokens.size() && base(j) == base(i)) {
            many = many || j > i || tokens[j].back() == '+';
            ++j;
        }
        out += (out.empty() ? "" : " ") + base(i) + (many ? "+" : "");
        i = j;
    }
    return out;
}

std::string Passes(const std::string& ops) {
    std::vector<std::string> passes;
    size_t from = 0;
    for (size_t at = ops.find('C'); at != std::string::npos; at = ops.find('C', from)) {
        passes.push_back(ops.substr(from, at + 1 - from));
        from = at + 1;
    }
    std::string out;
    for (size_t i = 0; i < passes.size();) {
        size_t j = i;
        while (j < passes.size() && passes[j] == passes[i])
            ++j;
        out += (out.empty() ? "" : " ") + passes[i] + (j - i > 1 ? "+" : "");
        i = j;
    }
    return out;
}

// The low-load path polls nowhere: every status read comes after a sleep to it (a sample's read
// straight after the sleep to its deadline, one counter reading, no polling pass), but for the
// first pass of a wait, which reads at once because the level may already be there; it yields
// only in the gap watch and after a hand-over. Over the two frames of the test below (two frames
// of 163 bit times, a stop in the next gap).
void ExpectLowLoadSleepsToEveryLook(const std::string& ops) {
    size_t deadlines = 0, sleeps = 0, reads = 0, yields = 0, unslept = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        switch (ops[i]) {
        case 'D':
            ++deadlines;
            EXPECT_EQ(ops.substr(i, 3), "DSC") << "at " << i;
            EXPECT_NE(i + 3 < ops.size() ? ops[i + 3] : 'W', 'C') << "a polling pass after deadline " << i;
            break;
        case 'S':
            ++sleeps;
            break;
        case 'Y':
            ++yields;
            break;
        case 'W':
            ++reads;
            // A read that follows a sleep has the sleep right before it (the quarter-bit looks),
            // or the sleep and a counter reading (every other look, and the samples).
            unslept += i < 2 || (ops[i - 1] != 'S' && ops.substr(i - 2, 2) != "SC");
            break;
        default:
            break;
        }
    }
    EXPECT_GT(deadlines, 2u * 120); // bits and stop cells, the identifier's end, some bytes' ends
    // Three reads a bit for the 157 bits and stop cells of a frame, two more looks at each start
    // cell, the quarter-bit looks of the gap watch and the fine looks before each edge: all well
    // under a thousand wake-ups a frame.
    EXPECT_GE(reads, 2u * 3 * 157);
    EXPECT_LE(sleeps, 2u * 1000);
    // The first passes: the wait for level 1, each look-out's (13 a frame) and the ends of the gap watch.
    EXPECT_LE(unslept, 2u * 20);
    EXPECT_LE(yields, 2u * 4);
}

// Which reads and yields each step makes, and in which order, over two frames and a stop in the
// next gap. The gap watch and the hand-over always yield; every other wait yields once per pass only
// with ReduceCpuLoad and without naps, in a byte's look-out between the status read and the counter
// reading; every
// sample's status read is followed by a counter reading that tells how late it was; without the
// low-load path a sleep comes only before a timed deadline. The low-load path (ReduceCpuLoad on, naps)
// yields nowhere else and also sleeps in the gap watch before every look at the line, and before
// a byte's look-out, in quarter bit times with a look after each, once four spans from one start
// edge to the next have been seen (from byte 6 of the first frame on; the identifier's spans, one
// a frame, are not trusted yet in two frames). The identifier's T0 is the reading of the edge
// pass, a byte's a new one.
TEST(Receiver, EachStepReadsAndYieldsInItsOrder) {
    for (const bool reduceCpuLoad : {false, true}) {
        for (const bool sleeps : {false, true}) {
            const bool lowLoad = reduceCpuLoad && sleeps;
            const std::string y =
                reduceCpuLoad && !sleeps ? "Y" : ""; // under naps ReduceCpuLoad sleeps instead
            // A timed wait: the deadline, the sleep, then polling passes.
            const std::string wait = (sleeps ? "DS" : "D") + y + "C " + y + "C+";
            // A wait that is not a deadline: the same without the announcement.
            const std::string unannounced = (sleeps ? "S" : "") + y + "C " + y + "C+";
            // A timed wait, then the sample's status read and the reading after it. With
            // ReduceCpuLoad each bit is the majority of three reads, 0.4 ms apart; only the middle
            // one is the timeline's deadline.
            const std::string one = " " + wait + " WC", spread = " " + unannounced + " WC";
            const std::string sampled = reduceCpuLoad ? spread + one + spread : one;
            // With ReduceCpuLoad a start cell is looked at again 0.4 and 0.8 ms after it was found.
            const std::string confirmed = reduceCpuLoad ? spread + spread : "";
            // The gap watch's first reading and yield, then its passes (and the identifier's look-out
            // with ReduceCpuLoad, which looks the same) until the identifier's start edge.
            const std::string gap =
                lowLoad ? " C YSYWC SYWC+ YWC+ WC+" : " C YYWC YWC+" + std::string(y.empty() ? " WC+" : "");
            auto frame = [&](int firstSleepingByte) {
                std::string f = confirmed;    // the identifier's start cell looked at again
                for (int i = 1; i <= 13; ++i) // bits 1..12, the stop cell
                    f += sampled;
                f += " " + wait; // the end of the identifier
                for (int b = 1; b <= 12; ++b) {
                    const bool sleepsFirst = lowLoad && b >= firstSleepingByte;
                    // The sleep in quarter bit times, each with a look at the line; the start
                    // edge's polls; a new T0.
                    f += std::string(sleepsFirst ? " SWC+" : "") + " W" + y + "C+ C" + confirmed;
                    for (int j = 1; j <= 9; ++j) // bits 1..8, the stop cell
                        f += sampled;
                    // The end of the byte; a plain sleep when the next look-out sleeps past it.
                    const bool plainEnd = lowLoad && b < 12 && b + 1 >= firstSleepingByte;
                    f += plainEnd ? " SC" : " " + wait;
                }
                return f + sampled + " Y" + y +
                       "WC"; // tail, hand-over, the wait for level 1 finds it at once
            };
            const std::string want =
                y + "WC+" + gap + frame(6) + gap + frame(2) + (lowLoad ? " C YSYWC SYWC+" : " C YYWC YWC+");

            RxFrame sent = RandomFrame(77);
            sent.TailBit = false; // the line stays at 1 after the frame
            const LineWaveform wave({sent, sent}, StartingAt(3'000'000));
            VirtualClock clock(kNano, 20'000);
            clock.SetSleeps(sleeps);
            VirtualLine line(clock, wave);
            Harness h;
            h.reduceCpuLoad = reduceCpuLoad;
            StopAt(clock, h, wave.FrameEndNs(1) + 2 * kTauNs);
            TraceClock trace{clock, {}};
            TraceLine traced{line, trace.ops};
            auto links = h.Links(clock);
            Receiver(Polarity::Direct, links).Execute(trace, traced);
            ASSERT_EQ(h.frames.size(), 2u);
            EXPECT_TRUE(Same(h.frames[1], sent));
            if (lowLoad) {
                ExpectLowLoadSleepsToEveryLook(trace.ops);
                continue;
            }
            EXPECT_EQ(Passes(trace.ops), Collapsed(want))
                << "ReduceCpuLoad " << reduceCpuLoad << ", sleeps " << sleeps;
        }
    }
}

// Suspect frames: what marks a frame, and that it is handed over with its bits as sampled.
struct SuspectCase {
    const char* name;
    int noiseEvery;              // LineWaveform::NoiseEvery
    int64_t stall;               // counts the first reading after deadline `stallAt` is held back
    int64_t stallAt;             // deadline number (0-based over the run), -1 for none
    std::vector<uint8_t> faults; // per frame
    bool bitsAsSent;             // every frame's bits equal the sent ones
};

class Suspect : public testing::TestWithParam<SuspectCase> {};

TEST_P(Suspect, FramesAreMarkedAndStillHandedOver) {
    const SuspectCase c = GetParam();
    {
        WaveformOptions o;
        o.StartNs = 2'000'000;
        o.NoiseEvery = c.noiseEvery;
        const LineWaveform wave(RandomFrames(3, 17), o);
        // One count a reading at the colour frequency: the lateness of a sample is stall + 3
        // counts exactly (the reading past the deadline is deadline + 1, the held-back one and
        // the one after the status read one count each), and its byte's start edge may lie 3
        // counts before T0 (after the reading before the last status read at level 1): a sample
        // is counted late by stall + 6, and the majority's read 0.4 ms after it, which comes at
        // once after a stall, by stall + 8.
        VirtualClock clock(kColour, 1);
        VirtualLine line(clock, wave);
        DisturbedClock<VirtualClock> disturbed(clock, c.stallAt >= 0 ? 1'000'000 : 0,
                                               std::max<int64_t>(c.stallAt, 0), c.stall);
        Harness h;
        h.reduceCpuLoad = true;
        StopAt(clock, h, wave.FrameEndNs(2) + 3 * kTauNs);
        h.RunWith(Polarity::Direct, clock, disturbed, line);
        ASSERT_EQ(h.frames.size(), 3u) << c.name;
        int suspect = 0;
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(h.frames[n].Faults, c.faults[n]) << c.name << " frame " << n;
            suspect += h.frames[n].Suspect();
            if (c.bitsAsSent) {
                EXPECT_TRUE(Same(h.frames[n], wave.Frames()[n])) << c.name << " frame " << n;
            }
        }
        EXPECT_EQ(h.suspect.load(), suspect) << c.name;
    }
}

constexpr int64_t kTwoMs = 7'159; // MillisecondOffset(kColour, 2)
constexpr int64_t kPerFrame = 135;

INSTANTIATE_TEST_SUITE_P(
    Receiver, Suspect,
    testing::Values(
        // Noise over data bit 8 and the stop cell of byte 6 in frames 0 and 2: both read level 0.
        SuspectCase{"NoiseBurst", 2, 0, -1, {kFaultStopCell, 0, kFaultStopCell}, false},
        // Data bit 3 of byte 2 of frame 1 taken 2 ms after the latest moment its cell middle can
        // have been: still inside its cell, but suspect.
        SuspectCase{"SampleTwoMillisecondsLate",
                    0,
                    kTwoMs - 6,
                    kPerFrame + 14 + 10 + 2,
                    {0, kFaultLateSample, 0},
                    true},
        SuspectCase{
            "SampleJustUnderTwoMilliseconds", 0, kTwoMs - 9, kPerFrame + 14 + 10 + 2, {0, 0, 0}, true},
        // The tail of frame 0 and the identifier's stop cell of frame 2 held back.
        SuspectCase{"TailLate", 0, 3 * kTwoMs, kPerFrame - 1, {kFaultLateSample, 0, 0}, true},
        SuspectCase{"IdentifierStopCellLate", 0, kTwoMs, 2 * kPerFrame + 12, {0, 0, kFaultLateSample}, true}),
    [](const testing::TestParamInfo<SuspectCase>& i) { return std::string(i.param.name); });

TEST(Receiver, NoisyFrameKeepsItsOtherBytes) {
    WaveformOptions o;
    o.StartNs = 2'000'000;
    o.NoiseEvery = 1;
    o.NoiseByte = 4;
    const std::vector<RxFrame> sent = RandomFrames(1, 23);
    const LineWaveform wave(sent, o);
    VirtualClock clock(kColour, 36);
    VirtualLine line(clock, wave);
    Harness h;
    StopAt(clock, h, wave.FrameEndNs(0) + 3 * kTauNs);
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.frames.size(), 1u);
    EXPECT_EQ(h.frames[0].Faults, kFaultStopCell);
    RxFrame want = sent[0];
    want.Data[3][7] = false; // the noise holds data bit 8 of byte 4 at level 0 at its middle
    want.Faults = kFaultStopCell;
    EXPECT_TRUE(Same(h.frames[0], want)) << Bits(h.frames[0]) << "\n" << Bits(want);
}

TEST(Receiver, ALineStuckLowMarksTheFrame) {
    WaveformOptions o;
    o.StartNs = 10'000'000;
    o.StuckFromNs = o.StartNs + o.GapNs + kByte1 + 5 * kByte + 4 * kTauNs;
    o.StuckLevel = false;
    const LineWaveform wave(RandomFrames(1, 9), o);
    VirtualClock clock(kColour, 36);
    VirtualLine line(clock, wave);
    Harness h;
    StopAt(clock, h, wave.FrameEndNs(0) + 20 * kTauNs);
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.frames.size(), 1u);
    EXPECT_EQ(h.frames[0].Faults, kFaultStopCell);
    EXPECT_EQ(h.suspect.load(), 1);
}

// A line made of two waveforms: `first` until `switchNs`, then `second` (which starts there).
struct SplicedLine {
    VirtualClock& clock;
    const LineWaveform& first;
    const LineWaveform& second;
    int64_t switchNs;
    bool GetModem(uint32_t* w) {
        const int64_t t = clock.TimeNs();
        *w = t < switchNs ? first.ModemWord(t) : second.ModemWord(t);
        return true;
    }
};

// The low-load path learns where start edges come. An ECU that suddenly sends its bytes one
// cell closer (one stop cell instead of two) has the first such edge missed by a sleep: that
// frame is marked, the learned spans are dropped, and the frames after it are clean again.
TEST(Receiver, AnEarlierStartEdgeThanEverSeenMarksOneFrame) {
    WaveformOptions two;
    two.StartNs = 2'000'000;
    const LineWaveform before(RandomFrames(5, 31), two);
    WaveformOptions one;
    one.StartNs = before.FrameEndNs(4);
    one.StopCells = 1;
    const std::vector<RxFrame> after = RandomFrames(3, 32);
    const LineWaveform later(after, one);
    VirtualClock clock(kNano, 10'000);
    clock.SetSleeps(true);
    SplicedLine line{clock, before, later, one.StartNs};
    Harness h;
    h.reduceCpuLoad = true;
    StopAt(clock, h, later.FrameEndNs(2) + 3 * kTauNs);
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.frames.size(), 8u);
    for (size_t n = 0; n < 5; ++n) {
        EXPECT_EQ(h.frames[n].Faults, 0) << n;
        EXPECT_TRUE(Same(h.frames[n], before.Frames()[n])) << n;
    }
    // The sleep ended after the edge: the byte's samples come most of a cell late.
    EXPECT_TRUE(h.frames[5].Faults & kFaultLateEdge);
    for (size_t n = 6; n < 8; ++n) {
        EXPECT_EQ(h.frames[n].Faults, 0) << n;
        EXPECT_TRUE(Same(h.frames[n], after[n - 5])) << n;
    }
    EXPECT_EQ(h.suspect.load(), 1);
}

// The same for the frame period: after frames with a long gap, a frame that comes 6 bit times
// earlier than ever has its identifier seen by a look during the sleep (at most a quarter bit
// time late, so its bits still lie in their cells, but every sample may be over 2 ms past its
// middle): marked, and the next frames are clean.
TEST(Receiver, AnEarlierFrameThanEverSeenIsMarkedButDecoded) {
    WaveformOptions slow;
    slow.StartNs = 2'000'000;
    slow.GapNs = 20 * kTauNs;
    const LineWaveform before(RandomFrames(6, 33), slow);
    WaveformOptions quick;
    quick.StartNs = before.FrameEndNs(5);
    quick.GapNs = 14 * kTauNs;
    const std::vector<RxFrame> after = RandomFrames(3, 34);
    const LineWaveform later(after, quick);
    VirtualClock clock(kNano, 10'000);
    clock.SetSleeps(true);
    SplicedLine line{clock, before, later, quick.StartNs};
    Harness h;
    h.reduceCpuLoad = true;
    StopAt(clock, h, later.FrameEndNs(2) + 3 * kTauNs);
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.frames.size(), 9u);
    for (size_t n = 0; n < 9; ++n) {
        EXPECT_EQ(h.frames[n].Faults, n == 6 ? kFaultLateEdge | kFaultLateSample : 0) << n;
        EXPECT_TRUE(Same(h.frames[n], n < 6 ? before.Frames()[n] : after[n - 6])) << n;
    }
    EXPECT_EQ(h.suspect.load(), 1);
}

// Sleeps that wake late: the low-load path's lead before a deadline follows the typical latency
// less 0.1 ms, so after the first few sleeps every sample is read again within 0.1 ms of its
// deadline; up to 1.5 ms late the first ones are still inside the 2 ms a sample may be late, and
// no start edge is missed (the look-outs poll where sleeps wake more than 0.2 ms late).
TEST(Receiver, TheLowLoadLeadFollowsLateWakeUps) {
    for (const int64_t wakeLate : {int64_t{0}, int64_t{300'000}, int64_t{900'000}, int64_t{1'500'000}}) {
        const LineWaveform wave(RandomFrames(4, 41), StartingAt(2'000'000));
        VirtualClock clock(kNano, 5'000);
        clock.SetSleeps(true);
        clock.SetWakeLate(wakeLate);
        VirtualLine line(clock, wave);
        Harness h;
        h.reduceCpuLoad = true;
        StopAt(clock, h, wave.FrameEndNs(3) + 3 * kTauNs);
        h.Run(Polarity::Direct, clock, line);
        ASSERT_EQ(h.frames.size(), 4u) << wakeLate;
        for (size_t n = 0; n < 4; ++n) {
            EXPECT_TRUE(Same(h.frames[n], wave.Frames()[n])) << wakeLate << " " << n;
            EXPECT_EQ(h.frames[n].Faults, 0) << wakeLate << " " << n;
        }
        int64_t worstAfterFirstFrame = 0, polledAfterFirstFrame = 0;
        const auto& d = clock.Deadlines();
        const int64_t endToTail = RoundOffset(kNano, 11.5L) - RoundOffset(kNano, 10);
        for (size_t i = static_cast<size_t>(kPerFrame); i < line.Samples().size(); ++i) {
            const SampleRead& s = line.Samples()[i];
            // The tail's first read (0.4 ms before its middle) follows the last byte's end.
            const auto at = std::find(d.begin(), d.end(), s.deadline);
            if (at != d.end() && at + 1 != d.end() && *(at + 1) - *at == endToTail)
                continue;
            worstAfterFirstFrame = std::max(worstAfterFirstFrame, s.reading - s.deadline);
            polledAfterFirstFrame = std::max(polledAfterFirstFrame, s.passes);
        }
        // The lead leaves up to a fine look (0.1 ms) of the latency: read within that and a
        // counter step or two of the deadline.
        EXPECT_LE(worstAfterFirstFrame, 110'000) << wakeLate << ": read within 0.1 ms after it"; // + a step
        // At most a few passes while the mean settles; where sleeps wake later than the 0.4 ms
        // between a bit's reads, those 0.4 ms are polled instead.
        EXPECT_LE(polledAfterFirstFrame, wakeLate < 350'000 ? 30 : 90) << wakeLate;
    }
}

// A vanished adapter: the status reads fail for a while, then succeed again.
TEST(Receiver, ALostPortIsToldPausedBetweenTriesAndPickedUpAgain) {
    for (const Polarity p : {Polarity::Direct, Polarity::Inverse}) {
        for (const bool sleeps : {false, true}) {
            SCOPED_TRACE(std::string(p == Polarity::Direct ? "direct" : "inverse") +
                         (sleeps ? " naps" : " polls"));
            WaveformOptions o;
            o.StartNs = 2'000'000;
            o.Loop = true;
            o.Inverted = p == Polarity::Inverse;
            const LineWaveform wave(RandomFrames(2, 51), o);
            VirtualClock clock(kNano, 10'000);
            clock.SetSleeps(sleeps);
            VirtualLine line(clock, wave);
            Harness h;
            h.reduceCpuLoad = true;
            // Lost in the middle of frame 1's byte 4, back 4 s later.
            const int64_t failNs = wave.IdentStartNs(1) + kByte1 + 3 * kByte + 3 * kTauNs;
            const int64_t backNs = failNs + 4'000'000'000;
            int64_t readsAtFail = 0, readsAtBack = 0;
            clock.At(clock.CountsOf(failNs), [&] {
                line.SetFailing(true);
                readsAtFail = line.Reads();
            });
            clock.At(clock.CountsOf(backNs), [&] {
                line.SetFailing(false);
                readsAtBack = line.Reads();
            });
            StopAt(clock, h, backNs + 3 * wave.FrameNs());
            h.Run(p, clock, line);

            ASSERT_EQ(h.portLost.size(), 2u);
            EXPECT_TRUE(h.portLost[0].second);
            EXPECT_FALSE(h.portLost[1].second);
            // Told once the reads have failed for longer than a gap (13 bit times), within a
            // frame's remaining timed waits at most; picked up by the first read that succeeds.
            const int64_t toldNs = h.portLost[0].first * kNano / clock.Frequency();
            EXPECT_GT(toldNs, failNs + 13 * kTauNs);
            EXPECT_LT(toldNs, failNs + 120 * kTauNs);
            EXPECT_LE(h.portLost[1].first * kNano / clock.Frequency(), backNs + 6'000'000);
            // While lost, the tries come 5 ms apart at least (the timed waits of the frame in
            // flight read as they always do): no spinning.
            EXPECT_LT(readsAtBack - readsAtFail, 4'000 / 5 + 200);
            // Frame 1 was handed over with the frozen level and marked; after the return whole
            // frames arrive again, clean.
            ASSERT_GE(h.frames.size(), 4u);
            EXPECT_TRUE(h.frames[1].Faults & kFaultFailedRead);
            const RxFrame& last = h.frames.back();
            EXPECT_EQ(last.Faults, 0);
            EXPECT_TRUE(Same(last, wave.Frames()[0]) || Same(last, wave.Frames()[1]));
        }
    }
}

TEST(Receiver, AShortFailureMarksTheFrameWithoutLosingThePort) {
    const LineWaveform wave(RandomFrames(2, 61), StartingAt(2'000'000));
    VirtualClock clock(kColour, 36);
    VirtualLine line(clock, wave);
    Harness h;
    const int64_t failNs = wave.IdentStartNs(0) + kByte1 + 2 * kByte + 2 * kTauNs + kTauNs / 2;
    clock.At(clock.CountsOf(failNs), [&] { line.SetFailing(true); });
    clock.At(clock.CountsOf(failNs + kTauNs / 4), [&] { line.SetFailing(false); });
    StopAt(clock, h, wave.FrameEndNs(1) + 3 * kTauNs);
    h.Run(Polarity::Direct, clock, line);
    ASSERT_EQ(h.frames.size(), 2u);
    EXPECT_EQ(h.frames[0].Faults, kFaultFailedRead);
    EXPECT_EQ(h.frames[1].Faults, 0);
    EXPECT_TRUE(Same(h.frames[1], wave.Frames()[1]));
    EXPECT_TRUE(h.portLost.empty());
}

} // namespace
