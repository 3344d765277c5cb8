#pragma once
// Inspection of the process-wide port behind ComPort.h, and the switch to a fake system layer
// for tests.
//
// Threads: window thread only (the one that opens and closes the port).
#include "serial/PlatformPort.h"
#include "serial/PortState.h"

namespace serial {

// The state of the process-wide port. A virtual port counts as Open while it is open.
PortState CurrentPortState();
// Whether the port in use is the virtual one.
bool VirtualPortOpen();

// Starts the process-wide port afresh (state Empty, no virtual port open) on another table.
void UseSystemCalls(PlatformCalls& calls);

} // namespace serial
