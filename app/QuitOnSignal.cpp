/*
 * Carries SIGTERM, SIGINT and SIGHUP from the handler to close through a non-blocking pipe watched
 * by the Qt event loop.
 */
#include "QuitOnSignal.h"

#ifndef _WIN32
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int wakeFd = -1;

extern "C" void OnSignal(int) {
    const char byte = 1;
    // A full pipe already holds a wake-up: nothing is lost by ignoring the result.
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &byte, 1);
}

} // namespace

void QuitOnSignal(std::function<void()> close) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Stored before the handlers go in, because a signal may arrive as soon as sigaction returns.
    wakeFd = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd = fds[0], close = std::move(close)] {
        char buffer[16];
        // Empties the pipe, so signals that pile up give one close; with nothing left, the
        // non-blocking read returns -1 and ends the loop.
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        close();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
#else
void QuitOnSignal(std::function<void()>) {}
#endif
