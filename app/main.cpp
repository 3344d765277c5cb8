// Dvigatron: reads, records and shows the diagnostic stream of Toyota OBD-I engine control units
// through a simple cable on a serial port's DSR input.
//
// Start: without a display to show windows on, a Russian message that points to the headless
// "dvg record" and exit code 1. Otherwise the application title, the texts of the interface
// language (the settings file's choice or the locale's) for the windows and Qt's own, every window
// in the order MainWindow, GraphWindow ... SettingsWindow (the main window lists the ports, the settings
// window reads the settings file), the main window shown, one empty frame queued so that the intake takes the
// empty frame 1, then the event loop. The main window's close is the program's end.
//
// A polite end from outside (SIGTERM, a closed session's SIGHUP, Ctrl-C in the starting terminal)
// runs the same close: reading stops, the recovery copy gets the last frames, the settings are
// written and the port is given back. The handlers go in before anything else; a signal that
// was ignored when the program started stays ignored.
#include "dvg/Version.h"
#include "emulator/EcuEmulator.h"
#include "handover/FrameQueue.h"
#include "serial/ComPort.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "ui/MainWindow.h"
#include "ui/ProgramStart.h"
#include "ui/ProgramWindows.h"
#include "ui/SettingsWindow.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <string_view>

#ifndef _WIN32
#include <QSocketNotifier>

#include <csignal>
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

void CatchStopSignals() {
    if (pipe(stopPipe) != 0)
        return;
    for (int fd : stopPipe)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(stopPipe[1], F_SETFL, O_NONBLOCK);
    sigset_t stops;
    sigemptyset(&stops);
    // SIGPWR: a UPS or the car computer's power supply says the system is going down.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPWR}) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN)
            continue;
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
        sigaddset(&stops, sig);
    }
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

void CloseOnStopSignal(QObject* parent) {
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

} // namespace
#endif

int main(int argc, char** argv) {
    // As GNU programs do: these two print and end, without a window or a display; any other
    // argument is a recording to open.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("Dvigatron %s\n", kProgramVersion);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(ProgramHelpText(LanguageForEnvironment()).c_str(), stdout);
        return 0;
    }
#ifndef _WIN32
    CatchStopSignals();
#endif
    if (const auto message = MissingDisplayMessage(CurrentDisplayEnvironment(argc, argv), X11DisplayAnswers,
                                                   LanguageForEnvironment())) {
        std::fputs(message->c_str(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dvigatron"));
    QApplication::setDesktopFileName(QStringLiteral("dvigatron"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/dvigatron.svg")));
    // The windows build their texts once, as they are made: the language is known before.
    TheSettings.Language = LanguageAtStart(SettingsWindow::SettingsFileName());
    InstallTranslations(app, TheSettings.Language);

    // The emulated ECU answers on the port name "SIM" (or "SIM:file.dvg"); it is never probed.
    RegisterEcuEmulator();
    CreateWindows(QApplication::arguments().mid(1));
    TheMainWindow->show();
    TheFrameQueue.Push(RxFrame{}, SteadyNowNs());
    TheMainWindow->NotifyFrameReady();
#ifndef _WIN32
    CloseOnStopSignal(&app);
#endif
    // Once the window is up: a reading that was never saved is named to the user.
    QTimer::singleShot(0, TheMainWindow, [] { TheMainWindow->AnnounceRecovery(); });
    const int result = QApplication::exec();
    DestroyWindows();
    serial::CloseCOM(); // the main window's close has done it already; this covers any other end
    return result;
}
