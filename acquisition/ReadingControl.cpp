/*
 * Finds and opens the COM port for the window thread and runs the receiver of a reading on its own
 * thread. Start picks the clock and wraps a Receiver in a closure that owns it and its links; that
 * closure becomes the thread body. The receiver writes the runner's suspect count through a
 * pointer, so the destructor joins before the members go.
 */
#include "acquisition/ReadingControl.h"

#include "acquisition/Receiver.h"
#include "serial/ComPort.h"
#include "serial/CommCodes.h"

std::vector<std::string> ProbePorts() {
    std::vector<std::string> names;
    for (int n = 1; n <= 50; ++n) {
        std::string name = "COM" + std::to_string(n);
        if (serial::AccessCOM(name.c_str()))
            names.push_back(std::move(name));
    }
    return names;
}

bool ChoosePort(const std::string& name, bool dtr) {
    serial::PurgeCOM();
    serial::CloseCOM();
    if (!serial::OpenCOM(name.c_str()))
        return false;
    serial::SetCOMTo(serial::kMaxDword, 0, 0, 0, 0);
    serial::SetModCOM(57600, 8, 0, 0, dtr ? 1 : 0, 0); // NOPARITY 0, ONESTOPBIT 0
    return true;
}

ReceiverRunner::~ReceiverRunner() {
    EndPrevious();
}

void ReceiverRunner::EndPrevious() {
    if (thread_.Running()) {
        const bool was = idle_.Load();
        idle_.Store(true);
        thread_.Join();
        // Restored only after the join: left raised, the flag would end the next receiver at its
        // first Idle test.
        idle_.Store(was);
    }
    thread_.Join();
}

void ReceiverRunner::Start(bool invertingCable, ReceiverLinks links) {
    // Must precede the reset below, or the old receiver could still add its suspect frames to the
    // new count.
    EndPrevious();
    suspect_.store(0, std::memory_order_relaxed);
    links.idle = &idle_;
    links.suspectFrames = &suspect_;
    const Polarity polarity = invertingCable ? Polarity::Inverse : Polarity::Direct;
    if (serial::VirtualTime* time = serial::OpenPortVirtualTime()) {
        // Read before links is moved into the closure; the path then stays fixed for this reading.
        const bool edges =
            ReceiverWaitsForEdges(links.reduceCpuLoad != nullptr && links.reduceCpuLoad->Load());
        StartVirtualBody(
            [receiver = Receiver(polarity, std::move(links)), time, idle = &idle_, edges](bool) mutable {
                VirtualTimeClock clock(*time, *idle);
                if (edges) {
                    receiver.ExecuteOnEdges(clock);
                    return;
                }
                PortLine line;
                receiver.Execute(clock, line);
            });
        return;
    }
    StartBody([receiver = Receiver(polarity, std::move(links))](bool realtime) mutable {
        receiver.Execute(realtime);
    });
}

void ReceiverRunner::StartBody(std::function<void(bool realtime)> body) {
    EndPrevious();
    thread_.Start(std::move(body));
}

void ReceiverRunner::StartVirtualBody(std::function<void(bool realtime)> body) {
    EndPrevious();
    thread_.Start(std::move(body), false);
}
