#include "tool/StopSignals.h"
#include "tool/StopSignalsPlatform.h"

#include <csignal>
#include <windows.h>

namespace {

HANDLE handledEvent = nullptr;

// Runs on a thread of its own. Closing the console, logging off or shutting down ends the
// process when this returns: wait for the save first (Windows allows a few seconds).
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        RecordStopSignal(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        RecordStopSignal(SIGBREAK);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        RecordStopSignal(SIGTERM);
        if (handledEvent != nullptr)
            WaitForSingleObject(handledEvent, 4500);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void InstallPlatformStops() {
    handledEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void ReleasePlatformStops() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

void StopHandled() {
    if (handledEvent != nullptr)
        SetEvent(handledEvent);
}
