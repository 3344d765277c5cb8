#include "acquisition/Receiver.h"

#include "acquisition/PlatformClock.h"
#include "serial/ComPort.h"

bool PortLine::GetModem(uint32_t* word) {
    return serial::GetModem(word);
}

bool ReceiverWaitsForEdges(bool /*reduceCpuLoad*/) {
    return false; // the edge-wait path is not built yet
}

void Receiver::Execute(bool realtime) {
    PlatformClock clock(realtime);
    PortLine line;
    Execute(clock, line);
}
