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
// runs the same close (StopSignalClose.h). The handlers go in before anything else; a signal that
// was ignored when the program started stays ignored.
#include "app/StopSignalClose.h"
#include "dvg/Version.h"
#include "emulator/EcuEmulator.h"
#include "handover/FrameQueue.h"
#include "serial/ComPort.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "textio/CoreText.h"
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
    CatchStopSignalsForClose();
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
    // The core's own messages (a file's fault, the system's reason for a failed save) too.
    SetMessagesInEnglish(TheSettings.Language == InterfaceLanguage::English);

    // The emulated ECU answers on the port name "SIM" (or "SIM:file.dvg"); it is never probed.
    RegisterEcuEmulator();
    CreateWindows(QApplication::arguments().mid(1));
    TheMainWindow->show();
    TheFrameQueue.Push(RxFrame{}, SteadyNowNs());
    TheMainWindow->NotifyFrameReady();
    CloseOnStopSignal(&app);
    // Once the window is up: a reading that was never saved is named to the user.
    QTimer::singleShot(0, TheMainWindow, [] { TheMainWindow->AnnounceRecovery(); });
    const int result = QApplication::exec();
    DestroyWindows();
    serial::CloseCOM(); // the main window's close has done it already; this covers any other end
    return result;
}
