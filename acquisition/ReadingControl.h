#pragma once
// Port choice and start/stop of reading, for the window thread (the main window's handlers and
// the dvg tool). No window code here: the handlers read their controls, call these, and write
// their controls.
//
// Reading, as the window thread drives it:
//   start:  runner.Start(TheSettings.InvertingCable, links) after the state switch has lowered Idle;
//           links.reduceCpuLoad = &TheSettings.ReduceCpuLoad, links.notify posts "start the 30 ms intake
//           timer" to the window thread (e.g. QMetaObject::invokeMethod(form, ..., Qt::QueuedConnection)),
//           links.info posts "information field := text" the same way (kNoCounterText when the
//           platform has no high-resolution counter).
//   stop:   raise Idle (the state switch); the receiver ends by itself at its next test of it,
//           within about 14 bit times. Nothing is forced and nothing waits.
//   intake: on the window thread, take every frame TheFrameQueue holds (Pop until empty), each
//           stamped with its own completion time.
//   exit:   raise Idle; the runner's destructor waits for the receiver's end.
#include "acquisition/ReceiverBody.h"
#include "acquisition/TimeCriticalThread.h"
#include "acquisition/VirtualTime.h"

#include <string>
#include <vector>

// "COM1" to "COM50", in that order, the ones AccessCOM can open now (held ports fail).
std::vector<std::string> ProbePorts();

// The port choice: PurgeCOM and CloseCOM on whatever is held (results ignored), OpenCOM(name);
// on success SetCOMTo(0xFFFFFFFF, 0, 0, 0, 0) and SetModCOM(57600, 8, no parity, one stop bit,
// DTR on when dtr, RTS off), results ignored. Returns OpenCOM's result (false: show the error
// box with the name). The receiver never reads data through the port; DTR and RTS only fix the
// levels of the two output lines.
bool ChoosePort(const std::string& name, bool dtr);

// Runs at most one receiver at a time on a time-critical thread. While the open port is the
// emulated one on virtual time (VirtualTime.h: DVIGATRON_SIM_TIME=virtual, or a test's choice),
// Start runs the receiver on a VirtualTimeClock of that time instead of the platform counter, at
// normal priority; a real port always gets the platform counter.
class ReceiverRunner {
public:
    explicit ReceiverRunner(SharedFlag& idle = Idle) : idle_(idle) {}
    // Ends a receiver that is still running (Idle raised for it) and waits for its end.
    ~ReceiverRunner();

    // Starts the Receiver (Polarity::Inverse for an inverting cable, Direct otherwise) with the suspect count
    // of this reading at 0 (links.suspectFrames is replaced by the runner's own count). A receiver stopped a
    // moment ago may not have seen Idle yet (it tests it at most about 14 bit times apart) while the state
    // switch has already lowered it again: Start then raises Idle for it, waits for its end and lowers Idle
    // again before the new receiver starts, so two receivers never run together.
    void Start(bool invertingCable, ReceiverLinks links);
    // The same waiting and priority for any receiver body (tests, the emulator's own checks).
    void StartBody(std::function<void(bool realtime)> body);
    // The same waiting for a body on virtual time: normal priority, realtime false.
    void StartVirtualBody(std::function<void(bool realtime)> body);

    bool Running() const { return thread_.Running(); }
    // Suspect frames handed over since the last Start (any thread).
    int SuspectFrames() const { return suspect_.load(std::memory_order_relaxed); }
    // Waits for the receiver's end. Precondition: Idle raised (or the body ends by itself).
    void Join() { thread_.Join(); }

private:
    void EndPrevious();

    SharedFlag& idle_;
    std::atomic<int> suspect_{0};
    TimeCriticalThread thread_;
};
