// Dvigatron: reads, records and shows the diagnostic stream of Toyota OBD-I engine control units
// through a simple cable on a serial port's DSR input.
//
// Start: the application title, every window in the order TForm1, TForm3 ... TForm9 (the main
// window lists the ports, the settings window reads the settings file), the main window shown,
// FrameReady raised once so that the intake takes the empty frame 1, then the event loop. The
// main window's close is the program's end.
#include "acquisition/EcuEmulator.h"
#include "acquisition/RxFrame.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"
#include "QuitOnSignal.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dvigatron"));
    QApplication::setDesktopFileName(QStringLiteral("dvigatron"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/dvigatron.svg")));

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
