#pragma once
// The receiver's clock on virtual time, for the emulated port (a test facility): the emulated
// ECU's line and the receiver reading it share one time axis (serial::VirtualTime, the virtual
// device's own), so that a whole reading (port, receiver thread, hand-over, intake, recorder) is
// exact whatever the machine's load. Time moves only when the receiver reads the counter: every
// reading advances it by a small step, a sleep jumps to its target, a yield moves it a little. A
// frame of 1.34 s of line time then decodes in well under a millisecond of CPU, and a receiver
// that is preempted does not see its line run away.
//
// ReceiverRunner starts every receiver on a VirtualTimeClock of the open port's time while the
// virtual port is the open port and its device runs on virtual time; a real port always runs on
// the platform counter.
//
// The axis's limit holds time still: the clock waits in real time (looking every millisecond)
// until the limit moves or Idle is raised; once Idle is raised time passes freely, so every wait
// of the receiver ends at once and its next test of Idle ends it. The hand-over hooks: StampNs
// gives the real monotonic time (the consumer ages frames with it); HoldWhileFull waits in real
// time while the hand-over queue is full, so a virtual-time reading never loses a frame however
// slow the consumer (the producer is then at most the queue's 128 frames ahead).
//
// Threads: a VirtualTimeClock is used by the receiver thread that made it.
#include "handover/FrameQueue.h"
#include "handover/SharedFlag.h"
#include "serial/VirtualPort.h"

#include <cstdint>

class VirtualTimeClock {
public:
    static constexpr int64_t kStepNs = 5'000;       // one counter reading
    static constexpr int64_t kYieldStepNs = 20'000; // one yield

    // idle: the reading's stop request.
    VirtualTimeClock(serial::VirtualTime& time, const SharedFlag& idle) : time_(time), idle_(idle) {}

    int64_t Frequency() const { return 1'000'000'000; }
    int64_t Now() { return MoveTo(time_.NowNs() + kStepNs); }
    void Yield() { MoveTo(time_.NowNs() + kYieldStepNs); }
    // The receiver's sleeping path: its timed waits jump instead of polling through the wait.
    bool SleepsBeforeDeadlines() const { return true; }
    void SleepUntil(int64_t t) { MoveTo(t); }

    int64_t StampNs() const { return SteadyNowNs(); }
    // False when the reading was stopped while the queue was still full: the consumer stopped
    // taking frames (the recording is complete), so the frame goes nowhere and is no loss.
    bool HoldWhileFull(const FrameQueue& queue, const SharedFlag& idle);

private:
    // Time on to ns (never back), waiting in real time at the limit while Idle is low. The new time.
    int64_t MoveTo(int64_t ns);

    serial::VirtualTime& time_;
    const SharedFlag& idle_;
};
