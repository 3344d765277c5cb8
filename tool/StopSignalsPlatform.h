#pragma once
// The platform half of the tool's stop signals (StopSignalsPosix.cpp, StopSignalsWin32.cpp):
// what a console program needs around the stop signals that process/StopSignals.h catches.

// The stop's flag; the handlers of both halves set it (async-signal-safe).
void RecordStopSignal(int sig);
// POSIX: the three standard descriptors made valid; SIGPIPE and SIGTTOU ignored. Windows: the
// console's events (Ctrl-C, Ctrl-Break, the console's close, log-off, shutdown) caught as stops.
void InstallPlatformStops();
// Their default handling again.
void ReleasePlatformStops();
