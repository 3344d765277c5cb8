/*
 * Ties the receiver to the open process-wide port: thin adapters forward its status reads and
 * change waits, and Execute chooses between sampling and edge waits.
 */
#include "acquisition/Receiver.h"

#include "acquisition/PlatformClock.h"
#include "serial/ComPort.h"

bool PortLine::GetModem(uint32_t* word) {
    return serial::GetModem(word);
}

serial::LineChange PortLineChanges::WaitForLineChange(uint32_t timeoutMs) {
    return serial::WaitForLineChange(timeoutMs);
}

bool PortLineChanges::GetModem(uint32_t* word) {
    return serial::GetModem(word);
}

bool ReceiverWaitsForEdges(bool reduceCpuLoad) {
    return reduceCpuLoad && serial::CanWaitForLineChange();
}

void Receiver::Execute(bool realtime) {
    PlatformClock clock(realtime);
    // Tested once per reading: switching ReduceCpuLoad later changes how the chosen path waits,
    // not which path runs.
    if (ReceiverWaitsForEdges(links_.reduceCpuLoad != nullptr && links_.reduceCpuLoad->Load())) {
        ExecuteOnEdges(clock);
        return;
    }
    PortLine line;
    Execute(clock, line);
}
