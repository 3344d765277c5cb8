#pragma once
// The signals by which a user or the system asks a program to end politely: Ctrl-C, SIGTERM, a
// closed terminal or SSH session (SIGHUP), SIGQUIT and SIGPWR (a UPS or the car computer's power
// supply says the system is going down); on Windows the C runtime's SIGINT, SIGTERM and SIGBREAK.
// The GUI program closes its main window at one, dvg record stops and saves.
//
// A signal that was ignored when the process started (nohup, a background job of a script) stays
// ignored; the others are unblocked, since a launcher may have left them blocked. Handlers are
// installed with SA_RESTART: a signal must not turn a write of a file into a failure.
//
// Catch and Restore on the main thread, before other threads start or after they ended. The
// handler runs in signal context (on Windows on a thread of the C runtime): it may only do what
// is async-signal-safe, such as storing a lock-free atomic or writing a byte into a pipe.

using StopSignalHandler = void (*)(int signal);

// handler for every stop signal not ignored at the start.
void CatchStopSignals(StopSignalHandler handler);
// Default handling again for the signals CatchStopSignals took.
void RestoreStopSignals();
// "SIGTERM" for a stop signal, "" for any other.
const char* StopSignalName(int signal);
