#include "app/StopSignalClose.h"

// A Windows GUI program has no console whose Ctrl-C or close could reach it: the system's polite
// end (log-off, shutdown, a task manager's close) arrives as the window's close, which Qt already
// turns into the main window's close.
void CatchStopSignalsForClose() {}

void CloseOnStopSignal(QObject*) {}
