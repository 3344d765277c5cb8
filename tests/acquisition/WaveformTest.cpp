// The line waveform: cell layout of a frame, options, determinism of the jitter.
#include "acquisition/LineWaveform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kTau = 8'200'000;

RxFrame Sample() {
    return MakeRxFrame({true, false, false, true, true, false, true, false, false, false, true, true},
                       {0x01, 0x80, 0xA5, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}, true);
}

// Level in the middle of cell c counted from the identifier start edge of frame 0.
bool Cell(const LineWaveform& w, int c) {
    return w.Level(w.IdentStartNs(0) + c * kTau + kTau / 2);
}

TEST(LineWaveform, LaysTheFrameOutInBitCells) {
    WaveformOptions o;
    o.StartNs = 50'000'000;
    const LineWaveform w({Sample()}, o);
    EXPECT_FALSE(w.Level(0)); // level 0 before the start
    EXPECT_TRUE(w.Level(o.StartNs));
    EXPECT_TRUE(w.Level(w.IdentStartNs(0) - 1)); // the gap
    EXPECT_EQ(w.IdentStartNs(0), o.StartNs + 15 * kTau);
    EXPECT_FALSE(Cell(w, 0)); // start bit
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(Cell(w, i), Sample().Ident[static_cast<size_t>(i - 1)]) << i;
    EXPECT_TRUE(Cell(w, 13));
    EXPECT_TRUE(Cell(w, 14));
    const int byte1 = 15, byte2 = byte1 + 11, byte3 = byte2 + 11, byte12 = byte1 + 11 * 11;
    EXPECT_FALSE(Cell(w, byte1));
    EXPECT_TRUE(Cell(w, byte1 + 1)); // 0x01: least significant bit first
    for (int j = 2; j <= 8; ++j)
        EXPECT_FALSE(Cell(w, byte1 + j));
    EXPECT_TRUE(Cell(w, byte1 + 9));
    EXPECT_TRUE(Cell(w, byte1 + 10));
    EXPECT_TRUE(Cell(w, byte2 + 8)); // 0x80: the last data bit
    EXPECT_FALSE(Cell(w, byte2 + 7));
    const bool a5[8] = {true, false, true, false, false, true, false, true};
    for (int j = 1; j <= 8; ++j)
        EXPECT_EQ(Cell(w, byte3 + j), a5[j - 1]) << j;
    EXPECT_FALSE(Cell(w, byte12 + 11)); // tail bit set: level 0 in cell 11 of byte 12
    EXPECT_EQ(w.FrameEndNs(0), w.IdentStartNs(0) + (byte12 + 12) * kTau);
    EXPECT_TRUE(w.Level(w.FrameEndNs(0)));
    EXPECT_TRUE(w.Level(w.FrameEndNs(0) + 100 * kTau)); // idle after the last frame
    EXPECT_EQ(w.FrameNs(), 163 * kTau);
    EXPECT_EQ(w.ModemWord(w.IdentStartNs(0)), 0u);
    EXPECT_EQ(w.ModemWord(o.StartNs), 0x20u);
}

TEST(LineWaveform, InversionStuckLineAndLoop) {
    WaveformOptions o;
    o.Loop = true;
    const LineWaveform plain({Sample(), Sample()}, o);
    o.Inverted = true;
    const LineWaveform inverted({Sample(), Sample()}, o);
    o.Inverted = false;
    o.StuckFromNs = 2 * plain.FrameNs() + 1;
    o.StuckLevel = false;
    const LineWaveform stuck({Sample(), Sample()}, o);
    for (int64_t t = 0; t < 3 * plain.CycleNs(); t += 1'234'567) {
        ASSERT_NE(plain.Level(t), inverted.Level(t)) << t;
        ASSERT_EQ(plain.Level(t), plain.Level(t + plain.CycleNs())) << t;
        if (t > 2 * plain.FrameNs()) {
            ASSERT_FALSE(stuck.Level(t)) << t;
        } else {
            ASSERT_EQ(stuck.Level(t), plain.Level(t)) << t;
        }
    }
}

TEST(LineWaveform, JitterIsBoundedAndRepeatable) {
    WaveformOptions o;
    const LineWaveform plain({Sample()}, o);
    o.JitterNs = 1'000'000;
    o.Seed = 42;
    const LineWaveform a({Sample()}, o), b({Sample()}, o);
    o.Seed = 43;
    const LineWaveform c({Sample()}, o);
    int differ = 0, differSeeds = 0;
    for (int64_t t = 0; t < plain.CycleNs(); t += 10'000) {
        ASSERT_EQ(a.Level(t), b.Level(t));
        differ += a.Level(t) != plain.Level(t);
        differSeeds += a.Level(t) != c.Level(t);
        // Away from the cell boundaries the jitter never shows.
        const int64_t inCell = (t - plain.IdentStartNs(0)) % kTau;
        if (t > plain.IdentStartNs(0) && inCell > 1'100'000 && inCell < kTau - 1'100'000) {
            ASSERT_EQ(a.Level(t), plain.Level(t)) << t;
        }
    }
    EXPECT_GT(differ, 0);
    EXPECT_GT(differSeeds, 0);
}

TEST(LineWaveform, TheLastEdgeBeforeATime) {
    WaveformOptions o;
    o.StartNs = 50'000'000;
    o.Loop = true;
    const LineWaveform w({Sample()}, o);
    const int64_t ident = w.IdentStartNs(0);
    EXPECT_EQ(w.LastEdgeAtOrBefore(ident), ident);
    EXPECT_EQ(w.LastEdgeAtOrBefore(ident + 5'000'000), ident);
    EXPECT_EQ(w.LastEdgeAtOrBefore(ident - 1), o.StartNs);           // the gap began at the start
    EXPECT_EQ(w.LastEdgeAtOrBefore(ident + kTau + 1), ident + kTau); // identifier bit 1 is 1
    // In the next cycle: the same edges one cycle later; the gap there began at the tail's end.
    EXPECT_EQ(w.LastEdgeAtOrBefore(ident + w.CycleNs() + 3), ident + w.CycleNs());
    EXPECT_EQ(w.LastEdgeAtOrBefore(o.StartNs + w.CycleNs() + 1), w.FrameEndNs(0));
    EXPECT_EQ(w.LastEdgeAtOrBefore(10), 10); // before the start
}

// The next change after a time, against a scan of the level at every microsecond (spikes last at
// least 10 µs): on a jittered looping line with spikes, across the end of a line that does not
// loop, before its start, and into a stuck line.
TEST(LineWaveform, TheNextChangeIsWhereTheLevelFirstChanges) {
    WaveformOptions sparks;
    sparks.StartNs = 3'000'000;
    sparks.Loop = true;
    sparks.JitterNs = 400'000;
    sparks.SparksPerSecond = 300;
    WaveformOptions once;
    once.StartNs = 3'000'000;
    WaveformOptions stuck = sparks;
    stuck.StuckFromNs = 5 * kTau;
    const std::vector<RxFrame> frames{Sample(), Sample()};
    const LineWaveform lines[] = {LineWaveform(frames, sparks), LineWaveform(frames, once),
                                  LineWaveform(frames, stuck)};
    for (const LineWaveform& w : lines) {
        const int64_t end = w.Options().Loop ? 3 * w.CycleNs() : w.CycleNs() + 40'000'000;
        for (int64_t t = -5'000'000; t < end; t += 9'876'543) {
            const int64_t until = t + 20'000'000;
            const int64_t c = w.NextChangeAfter(t, until);
            int64_t scanned = LineWaveform::kNoChange;
            for (int64_t u = t + 1'000; u <= until; u += 1'000)
                if (w.Level(u) != w.Level(t)) {
                    scanned = u;
                    break;
                }
            if (scanned == LineWaveform::kNoChange) {
                EXPECT_TRUE(c == LineWaveform::kNoChange || c > until - 1'000) << t;
                continue;
            }
            ASSERT_NE(c, LineWaveform::kNoChange) << t;
            EXPECT_GT(c, t);
            EXPECT_LE(c, scanned) << t;
            EXPECT_GT(c, scanned - 1'000) << t;
            EXPECT_NE(w.Level(c), w.Level(c - 1)) << t;
        }
    }
}

} // namespace
