#pragma once
// The receiver over an adapter model (acquisition/AdapterModel.h) on virtual time, on the sampling
// path (status reads) or the edge-wait path (EdgeClock over the model's waits): which of the frames
// sent came right, wrong (marked or not) or not at all, and what it cost in waits.
#include "AxisClock.h"
#include "acquisition/AdapterModel.h"
#include "acquisition/EdgeClock.h"
#include "acquisition/ReceiverBody.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct AdapterOutcome {
    int sent = 0, right = 0, wrong = 0, wrongUnmarked = 0, lost = 0, suspect = 0;
    int64_t waits = 0, bursts = 0; // bursts: wake-ups that counted more than one change
    bool fellBack = false;         // the edge path went over to sampling
    int64_t stopLateNs = 0;        // from Idle raised to the receiver's end, on the axis
    std::vector<RxFrame> got;
    std::vector<int64_t> gotFrame; // the frame of the line each one was handed over in
    double BadRate() const { return sent > 0 ? static_cast<double>(wrong + lost) / sent : 0; }
    std::string Text() const {
        return "sent " + std::to_string(sent) + ", right " + std::to_string(right) + ", wrong " +
               std::to_string(wrong) + " (unmarked " + std::to_string(wrongUnmarked) + "), lost " +
               std::to_string(lost) + ", suspect " + std::to_string(suspect) + ", waits " +
               std::to_string(waits);
    }
};

// A wake-up that the thread answers `ns` late (it waited to run): the driver's read of the lines
// and counts comes after the delay, so it reports what changed meanwhile too.
inline serial::LineChange WokenLate(AdapterModel& model, AxisClock& clock, serial::LineChange r, int64_t ns) {
    clock.Stall(ns);
    const serial::LineChange meanwhile = model.Wait(0);
    if (meanwhile.result == serial::LineWait::Changed || meanwhile.changes > 0) {
        r.result = serial::LineWait::Changed;
        r.word = meanwhile.word;
        r.changes += meanwhile.changes;
    }
    return r;
}

// A change source that is the model's wait, unless `override` answers for the moment (ns on the
// axis): faults injected into the driver's answers.
using ChangeOverride = std::function<std::optional<serial::LineChange>(AdapterModel& model, AxisClock& clock,
                                                                       uint32_t timeoutMs)>;
struct ModelChanges {
    AdapterModel& model;
    AxisClock& clock;
    ChangeOverride override;
    int64_t lateNs = 0; // every wake-up this late on the run queue
    serial::LineChange WaitForLineChange(uint32_t timeoutMs) {
        if (override)
            if (std::optional<serial::LineChange> r = override(model, clock, timeoutMs))
                return *r;
        const serial::LineChange r = model.Wait(timeoutMs);
        return lateNs > 0 ? WokenLate(model, clock, r, lateNs) : r;
    }
    bool GetModem(uint32_t* word) {
        *word = model.Read();
        return true;
    }
};

struct AdapterRun {
    AdapterOptions adapter;
    bool edges = false; // the edge-wait path, else the sampling path
    bool reduceCpuLoad = true;
    bool smallLog = false; // the edge path's log holds 8 changes instead of kEdgeLogSize
    Polarity polarity = Polarity::Direct;
    int frames = 30;               // Idle is raised shortly before the end of this many
    std::optional<int64_t> stopNs; // or here
    int64_t wakeLateNs = 20'000;   // every sleep of the sampling path
    int64_t edgeWakeLateNs = 0;    // every wake-up of the edge path, on the run queue (RunDelayNs)
    bool runDelaySeen = true;      // false: the edge path cannot read the run-queue wait
    ChangeOverride override;
    std::function<void(int64_t nowNs, SharedFlag& reduceCpuLoad)> onFrame; // after each hand-over
};

inline AdapterOutcome RunOnAdapter(const LineWaveform& wave, const AdapterRun& run) {
    constexpr int64_t kTauNs = 8'200'000;
    serial::VirtualTime time;
    AdapterModel model(wave, run.adapter, &time, 0);
    AxisClock clock(time, 5'000);
    clock.SetWakeLate(run.wakeLateNs);
    clock.SetRunDelaySeen(run.runDelaySeen);
    FrameQueue queue;
    SharedFlag idle{false}, reduce{run.reduceCpuLoad};
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduce;
    AdapterOutcome r;
    std::vector<int64_t> at;
    links.notify = [&] {
        while (const std::optional<HandedFrame> f = queue.Pop()) {
            r.got.push_back(f->Frame);
            at.push_back(time.NowNs());
        }
        if (run.onFrame)
            run.onFrame(time.NowNs(), reduce);
    };
    const int64_t stopNs = run.stopNs.value_or(
        wave.IdentStartNs(0) + static_cast<int64_t>(run.frames) * wave.FrameNs() - 2 * kTauNs);
    clock.At(stopNs, [&idle] { idle = true; });
    clock.SetLimit(stopNs + 40 * kTauNs);
    if (run.edges) {
        ModelChanges changes{model, clock, run.override, run.edgeWakeLateNs};
        auto receive = [&](auto& edges) {
            ReceiveFrames(run.polarity, edges, edges, links);
            r.waits = edges.Waits();
            r.bursts = edges.Bursts();
            r.fellBack = edges.Sampling();
        };
        if (run.smallLog) {
            EdgeClock<AxisClock, ModelChanges, 8> edges(clock, changes, idle, &reduce);
            receive(edges);
        } else {
            EdgeClock<AxisClock, ModelChanges> edges(clock, changes, idle, &reduce);
            receive(edges);
        }
    } else {
        struct StatusReads {
            AdapterModel& model;
            bool GetModem(uint32_t* word) {
                *word = model.Read();
                return true;
            }
        } line{model};
        ReceiveFrames(run.polarity, clock, line, links);
    }
    r.stopLateNs = time.NowNs() - stopNs;

    // Frame k is handed over after its tail, before the next frame starts.
    const int frames =
        static_cast<int>((stopNs - wave.Options().StartNs) / wave.FrameNs()); // complete by the stop
    r.sent = frames;
    std::vector<bool> seen(static_cast<size_t>(std::max(frames, 0)), false);
    const size_t n = wave.FrameCount();
    for (size_t i = 0; i < r.got.size(); ++i) {
        const RxFrame& f = r.got[i];
        r.suspect += f.Suspect();
        const int64_t k = (at[i] - wave.IdentStartNs(0)) / wave.FrameNs();
        r.gotFrame.push_back(k);
        const bool placed = k >= 0 && k < frames && !seen[static_cast<size_t>(k)];
        const RxFrame& want = wave.Frames()[static_cast<size_t>(k >= 0 ? k : 0) % n];
        if (placed && f.Ident == want.Ident && f.Data == want.Data && f.TailBit == want.TailBit) {
            ++r.right;
        } else {
            ++r.wrong;
            r.wrongUnmarked += !f.Suspect();
        }
        if (placed)
            seen[static_cast<size_t>(k)] = true;
    }
    for (bool s : seen)
        r.lost += !s;
    return r;
}
