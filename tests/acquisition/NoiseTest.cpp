// Ignition noise on the line (spikes of 10 to 300 µs at the opposite level): the receiver with
// ReduceCpuLoad takes each bit as the majority of three reads and looks at a start cell again
// before taking it, and so gets far fewer frames wrong than one read per bit; a clean line gives
// every frame exactly. On the virtual clock, the same spikes every run.
#include "NoiseRun.h"

#include <gtest/gtest.h>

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
