#include "acquisition/Receiver.h"

#include "acquisition/PlatformClock.h"
#include "serial/ComPort.h"

bool PortLine::GetModem(uint32_t* word) {
    return serial::GetModem(word);
}

void Receiver::Execute(bool realtime) {
    PlatformClock clock(realtime);
    PortLine line;
    Execute(clock, line);
}
