#pragma once
// A polite end from outside (SIGTERM, a closed session's SIGHUP, Ctrl-C in the starting terminal)
// runs the main window's close, as the user's close does: reading stops, the recovery copy gets
// the last frames, the settings are written and the port is given back. Main thread only.

class QObject;

// main's first step, before anything that takes time, so that an early signal is caught as well.
void CatchStopSignalsForClose();
// Once the windows exist: a signal caught from now on, or already, closes the program through
// EndProgramFromOutside on the event loop.
void CloseOnStopSignal(QObject* parent);
