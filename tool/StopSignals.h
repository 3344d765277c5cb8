#pragma once
// How dvg record learns that it should stop and save: every way a user or the system ends a
// process politely (Ctrl-C, SIGTERM, a closed terminal or SSH session, SIGQUIT; on Windows
// Ctrl-C, Ctrl-Break and the console's close) only raises a flag, which the recorder's loop reads.
//
// The handlers go in first thing in main, before anything that takes time, so that a signal in
// the first milliseconds is caught as well; signals a launcher left blocked are unblocked. A
// signal that was ignored when the process started (nohup, a background job of a script) stays
// ignored. SIGPIPE is ignored: progress written into a pipe whose reader has gone is dropped, the
// reading goes on. Each command's row says how it takes a stop (Command.h, StopSignalUse); the
// entry point gives the signals back (ReleaseStopSignals) where the command leaves them to their
// default effect, and a signal caught before that then takes its effect at once. Which signals
// are caught, and how, is process/StopSignals.h; what a console adds on each platform is
// StopSignalsPosix.cpp / StopSignalsWin32.cpp.
//
// Also here: the three standard descriptors are made valid (/dev/null for a closed one), so that
// no file or port the tool opens can become "stderr" and receive progress text.
//
// Install and Release on the main thread; StopRequested and StopSignal from any thread.

// main's first call.
void InstallStopSignals();
// Default handling again; a signal caught so far is raised now.
void ReleaseStopSignals();

bool StopRequested();
// The signal that asked for the stop, e.g. "SIGTERM"; "" when none did.
const char* StopSignal();
// The save is done: on Windows a console close waits for this before the process may end.
void StopHandled();
