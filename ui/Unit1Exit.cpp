// The program's end: the main window's close stops everything, closes the other windows, writes
// the settings file once and lets the user see the program going.
#include "Dialogs.h"
#include "Forms.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"

#include "acquisition/ReadingControl.h"
#include "handover/RxFrame.h"
#include "serial/ComPort.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

void TForm1::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->ignore(); // a second close request while the sequence below runs
        return;
    }
    closing_ = true;
    Idle = true;
    RecoveryReadingStopped();
    Timer4->stop();
    Edit1->setText(QStringLiteral("Закрываемся"));
    QCoreApplication::processEvents();

    // A settings window holding a wrong field refuses its close after saying why; the program
    // still ends, and what the field held is not applied.
    for (QWidget* w : std::initializer_list<QWidget*>{Form3, Form4, Form5, Form6, Form7, Form8, Form9})
        if (w && !w->close())
            w->hide();
    QCoreApplication::processEvents();

    if (Form9 && !Form9->WriteSettings())
        Dialogs().Message(QStringLiteral("Не удалось записать файл настроек ") +
                          QDir::toNativeSeparators(TForm9::SettingsFileName()));

    for (int i = 0; i < 21; ++i) {
        Sleep(100);
        Edit1->setText(Edit1->text() + QLatin1Char('.'));
        QCoreApplication::processEvents();
    }
    ReleaseBitmaps();
    // The port is given back at the end, whatever ended the program: a tty left in exclusive
    // mode refuses every later open until it is re-created.
    serial::CloseCOM();
    e->accept();
}

// The graph window's drawing picture and the large display's two indicator pictures belong to
// their windows, which free them when they are destroyed at the program's end.
void TForm1::ReleaseBitmaps() {}
