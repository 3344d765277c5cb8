#pragma once
// Inspection of the process-wide port behind ComPort.h, and the switch to a fake system layer
// for tests.
//
// Threads: window thread only (the one that opens and closes the port).
#include "serial/PortState.h"

namespace serial {

class PosixCalls;
namespace win {
class Win32Calls;
}

// The state of the process-wide port. A virtual port counts as Open while it is open.
PortState CurrentPortState();
// Whether the port in use is the virtual one.
bool VirtualPortOpen();

#ifdef _WIN32
void UseSystemCalls(win::Win32Calls& calls);
#else
// Starts the process-wide port afresh (state Empty, no virtual port open) on another table.
void UseSystemCalls(PosixCalls& calls);
#endif

} // namespace serial
