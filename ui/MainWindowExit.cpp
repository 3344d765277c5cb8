// The program's end: the main window's close stops everything, closes the other windows, writes
// the settings file once and lets the user see the program going.
#include "AboutWindow.h"
#include "CableTestWindow.h"
#include "CommentWindow.h"
#include "Dialogs.h"
#include "GraphWindow.h"
#include "HelpWindow.h"
#include "LargeDisplayWindow.h"
#include "MainWindow.h"
#include "ProgramWindows.h"
#include "SettingsWindow.h"

#include "acquisition/ReadingControl.h"
#include "handover/RxFrame.h"
#include "serial/ComPort.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

void MainWindow::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->ignore(); // a second close request while the sequence below runs
        return;
    }
    closing_ = true;
    Idle = true;
    RecoveryReadingStopped();
    replayTimer->stop();
    infoField->setText(tr("Закрываемся"));
    QCoreApplication::processEvents();

    for (QWidget* w :
         std::initializer_list<QWidget*>{TheGraphWindow, TheHelpWindow, TheAboutWindow, TheCommentWindow,
                                         TheLargeDisplayWindow, TheCableTestWindow})
        if (w && !w->close())
            w->hide();
    // Last, and without a box: a settings window holding a wrong field says why on stderr and is
    // not applied, so that the settings are written at once whatever the window held.
    if (TheSettingsWindow)
        TheSettingsWindow->CloseAtExit();
    QCoreApplication::processEvents();

    if (TheSettingsWindow) {
        const FileWriteResult written = TheSettingsWindow->WriteSettings();
        if (!written)
            Dialogs().Message(tr("Не удалось записать файл настроек ") +
                              QDir::toNativeSeparators(SettingsWindow::SettingsFileName()) +
                              (written.Reason.empty()
                                   ? QString()
                                   : QLatin1Char('\n') + QString::fromStdString(written.Reason)));
    }

    // The dots let the user see the program going; an end asked for from outside (a system
    // shutting down) does not keep it waiting for them.
    for (int i = 0; i < 21 && !EndingFromOutside(); ++i) {
        sleepFor(100);
        infoField->setText(infoField->text() + QLatin1Char('.'));
        QCoreApplication::processEvents();
    }
    // The port is given back at the end, whatever ended the program: a tty left in exclusive
    // mode refuses every later open until it is re-created.
    serial::CloseCOM();
    e->accept();
}
