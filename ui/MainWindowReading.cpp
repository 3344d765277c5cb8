// The main window's port list, the start and stop of reading, the state switch between idle and
// reading, and the menu items that open the other windows.
#include "AboutWindow.h"
#include "CableTestWindow.h"
#include "CommentWindow.h"
#include "Dialogs.h"
#include "Forms.h"
#include "GraphWindow.h"
#include "HelpWindow.h"
#include "LargeDisplayWindow.h"
#include "MainWindow.h"
#include "SettingsWindow.h"

#include "acquisition/PrPr.h"
#include "acquisition/ReadingControl.h"
#include "recording/FrameStore.h"
#include "settings/Settings.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>

void MainWindow::TxRxrmCreate() {
    Idle = true;
    {
        // Filling an empty editable list would select its first entry and open that port.
        const QSignalBlocker quiet(ComboBox1);
        for (const std::string& name : ProbePorts())
            ComboBox1->addItem(QString::fromStdString(name));
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(QString());
    }
    TheFrameStore.NextFrame = 1;
    if (!arguments_.isEmpty())
        Timer2->start();
}

void MainWindow::PortTextChosen() {
    if (closing_)
        return; // the exit hides the window and so ends a typing that nobody finished
    const QString text = ComboBox1->currentText();
    if (handledPortText_ == text)
        return;
    handledPortText_ = text;
    QTimer::singleShot(0, this, [this] { handledPortText_.reset(); });
    ComboBox1Change();
}

void MainWindow::TryTypedPort() {
    // A name typed and not finished with Enter or a focus change (a menu takes no focus) is
    // tried before a command that reads the port.
    if (ComboBox1->currentText() != lastPortText_)
        ComboBox1Change();
}

void MainWindow::ComboBox1Change() {
    const QString name = ComboBox1->currentText();
    lastPortText_ = name;
    if (!ChoosePort(QFile::encodeName(name).toStdString(), TheSettings.DTR))
        Dialogs().ErrorBox(name, QStringLiteral("Ошибка"));
}

void MainWindow::Button1Click() {
    if (!Idle.Load()) {
        SwitchState(true);
        // Frames the receiver doubts were stored as received; the user learns how many.
        const int suspect = runner_ ? runner_->SuspectFrames() : 0;
        Edit1->setText(
            QStringLiteral("Чтение остановлено....") +
            (suspect > 0 ? QStringLiteral(" Сбойных кадров: ") + QString::number(suspect) : QString()));
        return;
    }
    if (ComboBox1->currentText().isEmpty()) {
        Dialogs().Message(QStringLiteral("Надо бы порт выбрать"));
        return;
    }
    TryTypedPort();
    TheFrameStore.NextFrame = 1;
    for (QWidget* w : std::initializer_list<QWidget*>{TheHelpWindow, TheAboutWindow, TheCommentWindow})
        if (w)
            w->close();
    SwitchState(false);
    recovery_.ReadingStarted(SteadyMs());
    if (TheCommentWindow)
        TheCommentWindow->ClearDescription();

    ReceiverLinks links;
    links.lowCP = &TheSettings.LowCP;
    links.notify = [this] { NotifyFrameReady(); };
    links.info = [this](std::string_view text) {
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        QMetaObject::invokeMethod(
            this, [this, s] { Edit1->setText(s); }, Qt::QueuedConnection);
    };
    // A vanished adapter, and its return while reading still runs.
    links.portLost = [this](bool lost) {
        QMetaObject::invokeMethod(
            this,
            [this, lost] {
                if (!Idle.Load())
                    Edit1->setText(lost ? QString::fromUtf8(kPortLostText.data(),
                                                            static_cast<qsizetype>(kPortLostText.size()))
                                        : QStringLiteral("Идёт считывание...."));
            },
            Qt::QueuedConnection);
    };
    if (!runner_)
        runner_ = std::make_unique<ReceiverRunner>();
    runner_->Start(TheSettings.Adapter, std::move(links));
    Edit1->setText(QStringLiteral("Идёт считывание...."));
}

void MainWindow::SwitchState(bool idle) {
    const bool stopping = idle && !Idle.Load();
    Idle = idle;
    if (stopping)
        RecoveryReadingStopped();
    ComboBox1->setEnabled(idle);
    for (QMenu* menu : {N1, N19, N6})
        menu->menuAction()->setEnabled(idle);
    N12->setEnabled(idle);
    N13->setEnabled(idle);
    Button5->setEnabled(idle);
    Button6->setEnabled(idle);
    const QString caption = idle ? QStringLiteral("Читать") : QStringLiteral("Стоп");
    Button1->setText(caption);
    if (TheLargeDisplayWindow)
        TheLargeDisplayWindow->Button2->setText(caption);
    if (TheGraphWindow)
        for (QWidget* w : std::initializer_list<QWidget*>{
                 TheGraphWindow->ComboBox8, TheGraphWindow->TrackBar1, TheGraphWindow->ScrollBar1,
                 TheGraphWindow->Button1, TheGraphWindow->Button2, TheGraphWindow->Button3})
            w->setEnabled(idle);
}

void MainWindow::ShowSecondary(QWidget* w) {
    ShowForm(w);
}

void MainWindow::N2Click() {
    LoadRecording(QString());
}
void MainWindow::N3Click() {
    SaveRecording();
}
void MainWindow::N28Click() {
    ShowSecondary(TheCommentWindow);
}
void MainWindow::N4Click() {
    close();
}
void MainWindow::N34Click() {
    ShowSecondary(TheSettingsWindow);
}
void MainWindow::N26Click() {
    ShowSecondary(TheAboutWindow);
}
void MainWindow::N9Click() {
    ShowSecondary(TheHelpWindow);
}

void MainWindow::N25Click() {
    if (ComboBox1->currentText().isEmpty()) {
        Dialogs().Message(QStringLiteral("Сначала выбери порт."));
        return;
    }
    TryTypedPort();
    StartTimingCheck();
}

void MainWindow::N32Click() {
    if (ComboBox1->currentText().isEmpty()) {
        Dialogs().Message(QStringLiteral("Надо бы порт выбрать"));
        return;
    }
    TryTypedPort();
    hide();
    ShowSecondary(TheCableTestWindow);
}

void MainWindow::N31Click() {
    hide();
    ShowSecondary(TheLargeDisplayWindow);
}

void MainWindow::N8Click() {
    ShowSecondary(TheGraphWindow);
    ComboADD();
    RefreshGraph();
}

// The six channel lists hold the 33 items built from the label lines under the current units.
void MainWindow::ComboADD() {
    if (TheGraphWindow)
        TheGraphWindow->FillChannelLists();
}

void MainWindow::Timer5Timer() {
    Timer5->stop();
    if (TheGraphWindow)
        TheGraphWindow->FollowLive(ScrollBar1->value());
}

// The graph window redraws itself with each channel list's choice kept.
void MainWindow::RefreshGraph() {
    if (TheGraphWindow)
        TheGraphWindow->ComboRefresh();
}

// The graph window's window-length box and list follow a deletion.
void MainWindow::GraphAfterDeletion() {
    if (TheGraphWindow)
        TheGraphWindow->AfterDeletion();
}

// The timing check runs about one second on its own time-critical thread; its result text comes
// back whole through a queued call, which raises the 100 ms result poll.
void MainWindow::StartTimingCheck() {
    TimingLinks links;
    links.result = [this](std::string text) {
        const QString s = QString::fromStdString(text);
        QMetaObject::invokeMethod(
            this,
            [this, s] {
                timingResult_ = s;
                Timer3->start();
            },
            Qt::QueuedConnection);
    };
    links.info = [this](std::string_view text) {
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        QMetaObject::invokeMethod(
            this, [this, s] { Edit1->setText(s); }, Qt::QueuedConnection);
    };
    if (!timing_)
        timing_ = std::make_unique<TimingCheckRunner>();
    timing_->Start(std::move(links)); // a check still running keeps the field to itself
}

void MainWindow::Timer3Timer() {
    Timer3->stop();
    Dialogs().Message(timingResult_);
}
