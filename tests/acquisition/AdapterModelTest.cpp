// The receiver behind models of USB serial adapters, on the virtual clock: a status the driver
// answers from a value it refreshes only every P ms (PL2303, CH340: cached from the interrupt
// endpoint), and a status read that blocks for a USB round trip (FTDI, CP210x). What matters on
// every model: no frame that differs from what was sent is handed over unmarked.
#include "VirtualLine.h"
#include "acquisition/ReceiverBody.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The adapter: the level of the last refresh (every refreshNs; 0: live), and each read taking
// readNs of the receiver's time.
struct AdapterLine {
    VirtualClock& clock;
    const LineWaveform& wave;
    int64_t refreshNs, readNs;
    bool GetModem(uint32_t* word) {
        if (readNs > 0)
            clock.Jump(clock.CountsOf(readNs));
        const int64_t t = clock.TimeNs();
        *word = wave.ModemWord(refreshNs > 0 ? t / refreshNs * refreshNs : t);
        return true;
    }
};

struct Outcome {
    int right = 0, wrong = 0, wrongUnmarked = 0, suspect = 0;
};

Outcome ThroughAdapter(int64_t refreshNs, int64_t readNs, bool reduceCpuLoad, int frames) {
    const std::vector<RxFrame> loop = SeededFrames(20, 5);
    WaveformOptions o;
    o.StartNs = 2'000'000;
    o.Loop = true;
    const LineWaveform wave(loop, o);
    VirtualClock clock(1'000'000'000, 5'000);
    clock.SetSleeps(true);
    clock.SetWakeLate(20'000);
    AdapterLine line{clock, wave, refreshNs, readNs};
    FrameQueue queue;
    SharedFlag idle{false}, reduce{reduceCpuLoad};
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduce;
    Outcome r;
    links.notify = [&] {
        while (const std::optional<HandedFrame> f = queue.Pop()) {
            const int64_t k = (clock.TimeNs() - wave.IdentStartNs(0)) / wave.FrameNs();
            const RxFrame& want = loop[static_cast<size_t>(k % 20)];
            const bool same = f->Frame.Ident == want.Ident && f->Frame.Data == want.Data &&
                              f->Frame.TailBit == want.TailBit;
            r.suspect += f->Frame.Suspect();
            r.right += same;
            r.wrong += !same;
            r.wrongUnmarked += !same && !f->Frame.Suspect();
        }
    };
    const int64_t stopNs = wave.IdentStartNs(0) + frames * wave.FrameNs() - 2 * 8'200'000;
    clock.At(clock.CountsOf(stopNs), [&idle] { idle = true; });
    clock.SetLimit(clock.CountsOf(stopNs + 40 * 8'200'000));
    ReceiveFrames(Polarity::Direct, clock, line, links);
    return r;
}

std::string Text(const Outcome& r) {
    return "right " + std::to_string(r.right) + ", wrong " + std::to_string(r.wrong) + " (unmarked " +
           std::to_string(r.wrongUnmarked) + "), suspect " + std::to_string(r.suspect);
}

TEST(AdapterModels, AStatusRefreshedEveryMillisecondGivesEveryFrameClean) {
    for (const bool reduceCpuLoad : {false, true}) {
        const Outcome r = ThroughAdapter(1'000'000, 0, reduceCpuLoad, 30);
        EXPECT_EQ(r.right, 30) << reduceCpuLoad << ": " << Text(r);
        EXPECT_EQ(r.suspect, 0) << reduceCpuLoad << ": " << Text(r);
    }
}

TEST(AdapterModels, ReadsThatBlockUpToAMillisecondStillGiveEveryFrameRight) {
    for (const bool reduceCpuLoad : {false, true}) {
        const Outcome tenth = ThroughAdapter(0, 100'000, reduceCpuLoad, 30);
        EXPECT_EQ(tenth.right, 30) << Text(tenth);
        EXPECT_EQ(tenth.suspect, 0) << Text(tenth);
        // A 1 ms round trip: the bits are right, but every edge is known only within two reads
        // (over 2 ms), so every frame is marked.
        const Outcome whole = ThroughAdapter(0, 1'000'000, reduceCpuLoad, 30);
        EXPECT_EQ(whole.right, 30) << Text(whole);
        EXPECT_EQ(whole.wrongUnmarked, 0) << Text(whole);
    }
}

TEST(AdapterModels, AStatusRefreshedEvery16MsIsNoLineToDecodeButNothingWrongPassesUnmarked) {
    for (const bool reduceCpuLoad : {false, true}) {
        const Outcome r = ThroughAdapter(16'000'000, 0, reduceCpuLoad, 30);
        EXPECT_EQ(r.right, 0) << Text(r); // a cell is 8.2 ms: half the bits are never seen
        EXPECT_EQ(r.wrongUnmarked, 0) << Text(r);
    }
}

} // namespace
