#pragma once
// Models of the serial adapters a user plugs the cable into, over a line waveform: what the port's
// driver answers for a status read, and, where the driver can, how a wait for a modem-line change
// returns (serial/LineChange.h). The emulated ECU port offers them as options of its name
// (emulator/EcuEmulator.h); tests run them on virtual time.
//
//   RefreshNs   the status is the line as it was at the last refresh, every RefreshNs (0: live).
//               PL2303 and CH340 drivers answer from the state their interrupt endpoint last
//               reported, about every 1 ms with low latency and every 16 ms without.
//   ReadNs      a status read blocks this long and shows the line at its end (FTDI, CP210x: a USB
//               round trip per read, 0.1 to 1 ms).
//   EdgeWait    the driver wakes a waiter on a change: the wait returns LatencyNs after the first
//               change since the previous wait returned (a UART's interrupt: tens of µs; a USB
//               adapter: its refresh period plus that), with the status read on waking and the
//               changes the driver counted in between, as its counters would (a spike shorter than
//               the latency: changes 2 with the level unchanged). Changes that came while no wait
//               ran wake the next one at once.
//
// Time: a serial::VirtualTime (virtual time: a blocking read or a wait moves it on, never past its
// limit) or real time (steady clock; a blocking read or a wait sleeps). Line time is the axis's
// time less `originNs`; from -holdNs to 0 the line reads as at 0 (the emulator's longer first gap).
//
// Threads: one reader and one waiter, the receiver thread; the waveform is immutable.
#include "acquisition/LineWaveform.h"
#include "serial/LineChange.h"
#include "serial/VirtualPort.h"

#include <atomic>
#include <cstdint>

struct AdapterOptions {
    int64_t RefreshNs = 0;
    int64_t ReadNs = 0;
    bool EdgeWait = false;
    int64_t LatencyNs = 30'000;
};

class AdapterModel {
public:
    // time: nullptr for real time. The waveform must outlive the model.
    AdapterModel(const LineWaveform& wave, AdapterOptions options, serial::VirtualTime* time,
                 int64_t originNs, int64_t holdNs = 0);

    // The status word as the driver answers a read now (0x20: DSR at level 1).
    uint32_t Read();
    bool CanWait() const { return options_.EdgeWait; }
    // The wait for a change (LineWait::Unsupported when the model has none).
    serial::LineChange Wait(uint32_t timeoutMs);

    int64_t Waits() const { return waits_.load(std::memory_order_relaxed); }
    const AdapterOptions& Options() const { return options_; }

    // The word the driver shows at line time t, and its next change after t up to `until` (line
    // time; LineWaveform::kNoChange when none).
    uint32_t SeenWord(int64_t lineNs) const;
    int64_t NextSeenChange(int64_t lineNs, int64_t untilNs) const;

private:
    int64_t Now() const; // on the axis
    // Moves the axis on to t (virtual: never past the limit) or sleeps until t; the axis's time then.
    int64_t MoveTo(int64_t t);
    uint32_t WordOfLine(int64_t lineNs) const;
    int64_t CountChanges(int64_t fromLineNs, int64_t toLineNs) const;

    const LineWaveform& wave_;
    const AdapterOptions options_;
    serial::VirtualTime* const time_;
    const int64_t originNs_, holdNs_;
    bool waited_ = false;
    int64_t lastReturnNs_ = 0; // line time the previous wait returned at
    std::atomic<int64_t> waits_{0};
};
