#pragma once
// The receiver, for either cable: the polarity is the sense of the line. A direct cable
// (Polarity::Direct) gives level 1 as a non-zero modem-status word, an inverting one (the InvertingCable
// setting, Polarity::Inverse) as a zero word.
//
// Execute() is the thread body: it runs on the receiver thread (see ReceiverRunner, which gives
// the thread time-critical priority first), polls serial::GetModem against the platform counter
// (or, where ReceiverWaitsForEdges, waits for the line's edges: EdgeClock.h),
// queues frames into ReceiverLinks::queue and returns once it sees Idle raised, or at once
// when there is no high-resolution counter (after the info callback got kNoCounterText).
// Construct on any thread; Execute on the receiver thread only.
#include "acquisition/EdgeClock.h"
#include "acquisition/ReceiverBody.h"

class Receiver {
public:
    Receiver(Polarity polarity, ReceiverLinks links) : polarity_(polarity), links_(std::move(links)) {}
    // realtime: the thread runs under a real-time policy (RaiseThreadPriority's result).
    void Execute(bool realtime);
    template <class Clock, class Line> void Execute(Clock& clock, Line& line) {
        ReceiveFrames(polarity_, clock, line, links_);
    }
    // The edge-wait path over a base clock and the open port's change waits (EdgeClock.h).
    template <class Clock> void ExecuteOnEdges(Clock& base);

private:
    Polarity polarity_;
    ReceiverLinks links_;
};

// Whether a receiver started now takes the edge-wait path (waits for the line's edges instead of
// sampling the status): ReduceCpuLoad on and the open port can wake a waiter on a modem-line
// change (serial::CanWaitForLineChange). The timing checks report the same choice.
bool ReceiverWaitsForEdges(bool reduceCpuLoad);

// The modem-status read of the open process-wide port.
struct PortLine {
    bool GetModem(uint32_t* word);
};

// The open port's waits for a modem-line change and its status read: EdgeClock's source.
struct PortLineChanges {
    serial::LineChange WaitForLineChange(uint32_t timeoutMs);
    bool GetModem(uint32_t* word);
};

template <class Clock> void Receiver::ExecuteOnEdges(Clock& base) {
    PortLineChanges port;
    EdgeClock<Clock, PortLineChanges> clock(base, port, *links_.idle, links_.reduceCpuLoad);
    ReceiveFrames(polarity_, clock, clock, links_);
}
