// The receiver behind models of USB serial adapters (acquisition/AdapterModel.h), on virtual
// time: a status the driver answers from a value it refreshes only every P ms (PL2303, CH340:
// cached from the interrupt endpoint), a status read that blocks for a USB round trip (FTDI,
// CP210x), and the edge-wait path over an adapter that reports the lines every P ms. What matters
// on every model: no frame that differs from what was sent is handed over unmarked.
#include "AdapterRun.h"
#include "VirtualLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

AdapterOutcome ThroughAdapter(int64_t refreshNs, int64_t readNs, bool reduceCpuLoad, int frames,
                              bool edges = false) {
    WaveformOptions o;
    o.StartNs = 2'000'000;
    o.Loop = true;
    const LineWaveform wave(SeededFrames(20, 5), o);
    AdapterRun run;
    run.adapter.RefreshNs = refreshNs;
    run.adapter.ReadNs = readNs;
    run.adapter.EdgeWait = edges;
    run.adapter.LatencyNs = 100'000; // the USB transfer after the interrupt endpoint's report
    run.edges = edges;
    run.reduceCpuLoad = reduceCpuLoad;
    run.frames = frames;
    return RunOnAdapter(wave, run);
}

TEST(AdapterModels, AStatusRefreshedEveryMillisecondGivesEveryFrameClean) {
    for (const bool reduceCpuLoad : {false, true}) {
        const AdapterOutcome r = ThroughAdapter(1'000'000, 0, reduceCpuLoad, 30);
        EXPECT_EQ(r.right, 30) << reduceCpuLoad << ": " << r.Text();
        EXPECT_EQ(r.suspect, 0) << reduceCpuLoad << ": " << r.Text();
    }
}

TEST(AdapterModels, ReadsThatBlockUpToAMillisecondStillGiveEveryFrameRight) {
    for (const bool reduceCpuLoad : {false, true}) {
        const AdapterOutcome tenth = ThroughAdapter(0, 100'000, reduceCpuLoad, 30);
        EXPECT_EQ(tenth.right, 30) << tenth.Text();
        EXPECT_EQ(tenth.suspect, 0) << tenth.Text();
        // A 1 ms round trip: the bits are right, but every edge is known only within two reads
        // (over 2 ms), so every frame is marked.
        const AdapterOutcome whole = ThroughAdapter(0, 1'000'000, reduceCpuLoad, 30);
        EXPECT_EQ(whole.right, 30) << whole.Text();
        EXPECT_EQ(whole.wrongUnmarked, 0) << whole.Text();
    }
}

TEST(AdapterModels, AStatusRefreshedEvery16MsIsNoLineToDecodeButNothingWrongPassesUnmarked) {
    for (const bool reduceCpuLoad : {false, true}) {
        const AdapterOutcome r = ThroughAdapter(16'000'000, 0, reduceCpuLoad, 30);
        EXPECT_EQ(r.right, 0) << r.Text(); // a cell is 8.2 ms: half the bits are never seen
        EXPECT_EQ(r.wrongUnmarked, 0) << r.Text();
    }
}

// The edge-wait path over a USB adapter: edges stamped on its 1 ms reports decode every frame
// clean; on 16 ms reports every edge is off its cell boundary and every frame handed over is
// marked.
TEST(AdapterModels, EdgeWaitsOnMillisecondReportsDecodeAndOn16MsReportsMarkEveryFrame) {
    const AdapterOutcome usb1 = ThroughAdapter(1'000'000, 0, true, 30, true);
    EXPECT_EQ(usb1.right, 30) << usb1.Text();
    EXPECT_EQ(usb1.suspect, 0) << usb1.Text();
    const AdapterOutcome usb16 = ThroughAdapter(16'000'000, 0, true, 30, true);
    EXPECT_EQ(usb16.right, 0) << usb16.Text();
    EXPECT_GT(usb16.got.size(), 0u) << usb16.Text(); // frames come, marked
    EXPECT_EQ(usb16.suspect, static_cast<int>(usb16.got.size())) << usb16.Text();
    EXPECT_EQ(usb16.wrongUnmarked, 0) << usb16.Text();
}

} // namespace
