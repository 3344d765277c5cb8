#pragma once
// Ending the program by a signal (a logout's SIGTERM, Ctrl-C in the terminal that started it,
// SIGHUP when that terminal closes) runs the same exit sequence as closing the main window, so
// the settings are written and reading stops cleanly. The handler only writes a byte into a
// pipe; the window thread reads it through the event loop and calls close. Window thread only;
// does nothing on Windows.
#include <functional>

// Installs the handlers; close runs on the window thread at the first of those signals.
void QuitOnSignal(std::function<void()> close);
