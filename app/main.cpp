// Dvigatron: reads, records and shows the diagnostic stream of Toyota OBD-I engine control units
// through a simple cable on a serial port's DSR input.
//
// Start: without a display to show windows on, a Russian message that points to the headless
// "dvg record" and exit code 1. Otherwise the application title, Qt's Russian texts, every window
// in the order TForm1, TForm3 ... TForm9 (the main window lists the ports, the settings window
// reads the settings file), the main window shown, FrameReady raised once so that the intake
// takes the empty frame 1, then the event loop. The main window's close is the program's end.
#include "acquisition/EcuEmulator.h"
#include "acquisition/RxFrame.h"
#include "ui/Forms.h"
#include "ui/ProgramStart.h"
#include "ui/Unit1.h"
#include "QuitOnSignal.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    if (const auto message = MissingDisplayMessage(CurrentDisplayEnvironment(argc, argv))) {
        std::fputs(message->c_str(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dvigatron"));
    QApplication::setDesktopFileName(QStringLiteral("dvigatron"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/dvigatron.svg")));
    InstallQtTranslations(app);

    // The emulated ECU answers on the port name "SIM" (or "SIM:file.dvg"); it is never probed.
    RegisterEcuEmulator();
    CreateForms(QApplication::arguments().mid(1));
    Form1->show();
    QuitOnSignal([] { Form1->close(); });
    FrameReady = true;
    Form1->NotifyFrameReady();
    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
