#pragma once
// The two receiver classes: Thread for a direct cable, Thread2 for an inverting one (the
// Adapter setting). They differ only in the sense of the line: Thread takes a non-zero
// modem-status word as level 1, Thread2 takes a zero word as level 1.
//
// Execute() is the thread body: it runs on the receiver thread (see ReceiverRunner, which gives
// the thread time-critical priority first), polls serial::GetModem against the platform counter,
// hands frames over through RxBuffer/FrameReady and returns once it sees Idle raised, or at once
// when there is no high-resolution counter (after the info callback got kNoCounterText).
// Construct on any thread; Execute on the receiver thread only.
#include "acquisition/ReceiverBody.h"

class Thread {
public:
    explicit Thread(ReceiverLinks links) : links_(std::move(links)) {}
    // realtime: the thread runs under a real-time policy (RaiseThreadPriority's result).
    void Execute(bool realtime);
    template <class Clock, class Line> void Execute(Clock& clock, Line& line) {
        ReceiveFrames(Polarity::Direct, clock, line, links_);
    }

private:
    ReceiverLinks links_;
};

class Thread2 {
public:
    explicit Thread2(ReceiverLinks links) : links_(std::move(links)) {}
    void Execute(bool realtime);
    template <class Clock, class Line> void Execute(Clock& clock, Line& line) {
        ReceiveFrames(Polarity::Inverse, clock, line, links_);
    }

private:
    ReceiverLinks links_;
};

// The modem-status read of the open process-wide port.
struct PortLine {
    bool GetModem(uint32_t* word);
};
