#pragma once
// The receiver on a virtual clock through a line with ignition noise: how many of the frames sent
// came right, wrong (marked or not) or not at all. Used by the noise test and the noise curve
// of bench/.
#include "VirtualLine.h"
#include "acquisition/ReceiverBody.h"

#include <cstdint>
#include <string>
#include <vector>

struct NoiseOutcome {
    int sent = 0, right = 0, wrong = 0, wrongUnmarked = 0, lost = 0, suspect = 0;
    double BadRate() const { return sent > 0 ? static_cast<double>(wrong + lost) / sent : 0; }
    std::string Text() const {
        return "sent " + std::to_string(sent) + ", right " + std::to_string(right) + ", wrong " +
               std::to_string(wrong) + " (unmarked " + std::to_string(wrongUnmarked) + "), lost " +
               std::to_string(lost) + ", suspect " + std::to_string(suspect);
    }
};

// `frames` frames (a loop of 20 different ones) through spikes at `sparksPerSecond`, read with
// sleeps before deadlines (the Linux real-time path) and ReduceCpuLoad as given.
inline NoiseOutcome RunThroughNoise(double sparksPerSecond, int frames, bool reduceCpuLoad,
                                    uint64_t seed = 7) {
    const std::vector<RxFrame> loop = SeededFrames(20, static_cast<uint32_t>(seed));
    WaveformOptions o;
    o.StartNs = 2'000'000;
    o.Loop = true;
    o.SparksPerSecond = sparksPerSecond;
    o.SparkSeed = seed;
    const LineWaveform wave(loop, o);
    constexpr int64_t kNano = 1'000'000'000, kTauNs = 8'200'000;
    VirtualClock clock(kNano, 20'000);
    clock.SetSleeps(true);
    VirtualLine line(clock, wave);
    FrameQueue queue;
    SharedFlag idle{false}, reduce{reduceCpuLoad};
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduce;
    struct Got {
        RxFrame frame;
        int64_t atNs;
    };
    std::vector<Got> got;
    links.notify = [&] {
        while (const std::optional<HandedFrame> f = queue.Pop())
            got.push_back({f->Frame, clock.TimeNs()});
    };
    const int64_t stopNs = wave.IdentStartNs(0) + static_cast<int64_t>(frames) * wave.FrameNs() - 2 * kTauNs;
    clock.At(clock.CountsOf(stopNs), [&idle] { idle = true; });
    clock.SetLimit(clock.CountsOf(stopNs + 40 * kTauNs));
    ReceiveFrames(Polarity::Direct, clock, line, links);

    // Frame k is handed over after its tail, before the next frame starts.
    NoiseOutcome r;
    r.sent = frames;
    std::vector<bool> seen(static_cast<size_t>(frames), false);
    for (const Got& g : got) {
        r.suspect += g.frame.Suspect();
        const int64_t k = (g.atNs - wave.IdentStartNs(0)) / wave.FrameNs();
        const bool placed = k >= 0 && k < frames && !seen[static_cast<size_t>(k)];
        const RxFrame& want = loop[static_cast<size_t>(k % 20)];
        if (placed && g.frame.Ident == want.Ident && g.frame.Data == want.Data &&
            g.frame.TailBit == want.TailBit) {
            ++r.right;
        } else {
            ++r.wrong;
            r.wrongUnmarked += !g.frame.Suspect();
        }
        if (placed)
            seen[static_cast<size_t>(k)] = true;
    }
    for (bool s : seen)
        r.lost += !s;
    return r;
}
