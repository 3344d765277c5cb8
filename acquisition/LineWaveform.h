#pragma once
// The diagnostic line as an ECU drives it: frames laid out in bit cells, as a level at any time.
//
// Per frame: a level-1 gap, then the identifier block (start cell at 0, 12 identifier cells,
// IdentStopCells cells at 1), then 12 bytes (start cell at 0, 8 data cells least significant bit
// first, StopCells cells at 1); byte 12 always has two stop cells followed by the tail cell, at 0
// when the tail bit is set (the receiver samples it in the middle of cell 11 of byte 12). A data
// or identifier bit set is level 1. With the defaults a frame lasts 163 bit times (1.34 s).
//
// Used by the receiver tests (on a virtual clock) and the emulated ECU port. Immutable after
// construction: Level may be called from any thread.
#include "handover/RxFrame.h"

#include <cstdint>
#include <optional>
#include <vector>

struct WaveformOptions {
    int64_t BitTimeNs = 8'200'000;
    int64_t GapNs = 15 * 8'200'000; // level 1 before each frame's identifier start edge
    int IdentStopCells = 2;
    int StopCells = 2;     // bytes 1..11
    int64_t StartNs = 0;   // the first gap begins here; before it the line is at level 0
    bool Loop = false;     // repeat the frames for ever; otherwise level 1 after the last one
    bool Inverted = false; // an inverting adapter: every level flipped
    // From this time on the port reads StuckLevel whatever the ECU sends (after inversion).
    std::optional<int64_t> StuckFromNs;
    bool StuckLevel = false;
    // Every edge moved by a deterministic pseudo-random amount in [-JitterNs, +JitterNs]
    // (at most a third of a bit time, so edges keep their order).
    int64_t JitterNs = 0;
    uint64_t Seed = 1;
    // A burst of noise inside byte NoiseByte (1..12) of every NoiseEvery-th frame (frames 0,
    // NoiseEvery, 2·NoiseEvery, ... of a cycle; 0: none): from the middle of data bit 8 to the
    // middle of the stop cell the line drops to level 0 for τ/8 every quarter bit time, so both
    // that data sample and the stop-cell read see level 0. Noise edges are never jittered.
    int NoiseEvery = 0;
    int NoiseByte = 6;
    // Ignition noise: spikes at the opposite level, each 10 to 300 µs long, at random moments
    // (seeded by SparkSeed, the same line every run), SparksPerSecond on average: two per
    // revolution of a four-cylinder engine, so 50 at 1500 rpm. With SparksPerSecondOfFrame the
    // rate follows each frame of the cycle (its engine speed); otherwise it is SparksPerSecond.
    double SparksPerSecond = 0;
    std::vector<double> SparksPerSecondOfFrame;
    uint64_t SparkSeed = 1;
};

// A frame's content from byte values (byte 1 first) and identifier bits.
RxFrame MakeRxFrame(const std::array<bool, 12>& ident, const std::array<uint8_t, 12>& bytes, bool tail);

class LineWaveform {
public:
    explicit LineWaveform(std::vector<RxFrame> frames, WaveformOptions options = {});

    // The level the port shows at time t (ns on the waveform's own time axis).
    bool Level(int64_t tNs) const;
    // The last level change at or before t (ns), for measuring how late an edge was seen; the
    // stuck-line option is not taken into account. t itself when there is none.
    int64_t LastEdgeAtOrBefore(int64_t tNs) const;
    // Whether a spike of ignition noise covers t (ns).
    bool InSpark(int64_t tNs) const;
    // The first moment c in (t, until] at which the level changes (Level(c) != Level(c - 1)), spikes
    // and the stuck line counted; kNoChange when there is none (adapter models: when a driver would
    // see the line move).
    static constexpr int64_t kNoChange = INT64_MAX;
    int64_t NextChangeAfter(int64_t tNs, int64_t untilNs) const;
    // The modem-status word a port with this line on DSR reports: 0x20 at level 1, else 0.
    uint32_t ModemWord(int64_t tNs) const;

    size_t FrameCount() const { return frames_.size(); }
    const std::vector<RxFrame>& Frames() const { return frames_; }
    int64_t FrameNs() const { return frameNs_; } // one frame with its gap
    int64_t CycleNs() const { return frameNs_ * static_cast<int64_t>(frames_.size()); }
    // Nominal identifier start edge of frame k (0-based) of the first cycle.
    int64_t IdentStartNs(size_t k) const;
    // Nominal end of frame k: the end of its tail cell.
    int64_t FrameEndNs(size_t k) const { return IdentStartNs(k) + frameNs_ - options_.GapNs; }
    const WaveformOptions& Options() const { return options_; }

private:
    // The next toggle of the frames' own levels after t (no spikes, no stuck line), or kNoChange.
    int64_t NextFrameEdgeAfter(int64_t tNs) const;
    // The next start or end of a spike after t that may come before `until`, or kNoChange.
    int64_t NextSparkBoundAfter(int64_t tNs, int64_t untilNs) const;
    // The spike of 1 ms slot s, if it has one: its start and length (ns).
    bool SparkOfSlot(int64_t slot, int64_t& start, int64_t& length) const;

    std::vector<RxFrame> frames_;
    WaveformOptions options_;
    int64_t frameNs_ = 0;
    std::vector<int64_t> edges_; // level toggles within one cycle, relative to StartNs; level 1 at 0
};
