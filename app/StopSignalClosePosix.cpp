/*
 * Holds a stop signal as a byte in a pipe until the Qt event loop can act on it, even when it
 * comes before the notifier exists.
 */
#include "app/StopSignalClose.h"

#include "process/StopSignals.h"
#include "ui/ProgramWindows.h"

#include <QObject>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler only writes a byte; the event loop reads it and closes the main window.
int stopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
    const char byte = 1;
    const ssize_t ignored = write(stopPipe[1], &byte, 1);
    (void)ignored;
}

} // namespace

void CatchStopSignalsForClose() {
    if (pipe(stopPipe) != 0)
        return;
    for (int fd : stopPipe)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    // A full pipe must not block the handler; the read end stays blocking, as it is read only
    // after the notifier fires.
    fcntl(stopPipe[1], F_SETFL, O_NONBLOCK);
    CatchStopSignals(OnStopSignal);
}

void CloseOnStopSignal(QObject* parent) {
    // Still -1 when pipe failed or the first step never ran.
    if (stopPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char bytes[16];
        const ssize_t ignored = read(stopPipe[0], bytes, sizeof bytes);
        (void)ignored;
        EndProgramFromOutside();
    });
}
