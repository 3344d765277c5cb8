#pragma once
// The platform half of StopSignals.cpp (StopSignalsPosix.cpp, StopSignalsWin32.cpp).
#include "process/StopSignals.h"

#include <span>

namespace stopSignals {

struct NamedSignal {
    int number;
    const char* name; // "SIGTERM"
};

// The platform's stop signals, in a fixed order.
std::span<const NamedSignal> PlatformStopSignals();
// Whether sig is ignored now (at the start: by the launcher).
bool IgnoredNow(int sig);
// Installs handler for sig.
void InstallStopHandler(int sig, StopSignalHandler handler);
// Unblocks the given signals for the calling thread (a no-op where signals are not blocked).
void UnblockSignals(std::span<const int> signals);

} // namespace stopSignals
