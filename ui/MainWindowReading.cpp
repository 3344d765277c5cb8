// The main window's port list, the start and stop of reading, the state switch between idle and
// reading, and the menu items that open the other windows.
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
#include "acquisition/TimingCheck.h"
#include "handover/FrameQueue.h"
#include "recording/FrameStore.h"
#include "serial/ComPort.h"
#include "settings/Settings.h"
#include "textio/CoreText.h"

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
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

void MainWindow::ListPortsAtStart() {
    connect(infoField, &QLineEdit::textChanged, this, [this] { FitInfoField(); });
    Idle = true;
    {
        // Filling an empty editable list would select its first entry and open that port.
        const QSignalBlocker quiet(portBox);
        for (const std::string& name : ProbePorts())
            portBox->addItem(QString::fromStdString(name));
        portBox->setCurrentIndex(-1);
        portBox->setEditText(QString());
    }
    TheFrameStore.NextFrame = 1;
    if (!arguments_.isEmpty())
        startupOpenTimer->start();
}

void MainWindow::PortTextChosen() {
    if (closing_)
        return; // the exit hides the window and so ends a typing that nobody finished
    const QString text = portBox->currentText();
    if (handledPortText_ == text)
        return;
    handledPortText_ = text;
    QTimer::singleShot(0, this, [this] { handledPortText_.reset(); });
    OpenChosenPort();
}

void MainWindow::TryTypedPort() {
    // A name typed and not finished with Enter or a focus change (a menu takes no focus) is
    // tried before a command that reads the port.
    if (portBox->currentText() != lastPortText_)
        OpenChosenPort();
}

void MainWindow::OpenChosenPort() {
    const QString name = portBox->currentText();
    lastPortText_ = name;
    if (!ChoosePort(name.toStdString(), TheSettings.DTR)) { // UTF-8, as the core takes names
        // The name, and on a second line why the system refused it, where it said.
        const QString why =
            QString::fromUtf8(MessageText("serial", serial::OpenFailureText(serial::LastOpenFailure())));
        Dialogs().ErrorBox(why.isEmpty() ? name : name + QLatin1Char('\n') + why, tr("Ошибка"));
    }
}

void MainWindow::ToggleReading() {
    if (!Idle.Load()) {
        SwitchState(true);
        // Frames the receiver doubts were stored as received, frames the queue had no room for
        // are missing: the user learns how many of each.
        const int suspect = runner_ ? runner_->SuspectFrames() : 0;
        const int lost = TheFrameQueue.Lost();
        infoField->setText(tr("Чтение остановлено....") +
                           (suspect > 0 ? tr(" Сбойных кадров: ") + QString::number(suspect) : QString()) +
                           (lost > 0 ? tr(" Потеряно кадров: ") + QString::number(lost) : QString()));
        return;
    }
    if (portBox->currentText().isEmpty()) {
        Dialogs().Message(tr("Надо бы порт выбрать"));
        return;
    }
    // Reading never runs while settings can change: the settings window closes first, as its "Ок"
    // closes it, and a refused close (it stays, with the focus in the wrong field) starts nothing.
    if (TheSettingsWindow && !TheSettingsWindow->CloseIfShown())
        return;
    TryTypedPort();
    TheFrameStore.NextFrame = 1;
    for (QWidget* w : std::initializer_list<QWidget*>{TheHelpWindow, TheAboutWindow, TheCommentWindow})
        if (w)
            w->close();
    SwitchState(false);
    recovery_.ReadingStarted(MonotonicMs());
    if (TheCommentWindow)
        TheCommentWindow->ClearDescription();

    ReceiverLinks links;
    links.reduceCpuLoad = &TheSettings.ReduceCpuLoad;
    links.notify = [this] { NotifyFrameReady(); };
    links.info = [this](std::string_view text) {
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        QMetaObject::invokeMethod(
            this, [this, s] { infoField->setText(s); }, Qt::QueuedConnection);
    };
    // A vanished adapter, and its return while reading still runs.
    links.portLost = [this](bool lost) {
        QMetaObject::invokeMethod(
            this,
            [this, lost] {
                if (!Idle.Load())
                    infoField->setText(lost ? QString::fromUtf8(kPortLostText.data(),
                                                                static_cast<qsizetype>(kPortLostText.size()))
                                            : tr("Идёт считывание...."));
            },
            Qt::QueuedConnection);
    };
    if (!runner_)
        runner_ = std::make_unique<ReceiverRunner>();
    TheFrameQueue.Reset(); // no receiver runs here: the last one has ended or is told to end first
    lostShown_ = 0;
    runner_->Start(TheSettings.InvertingCable, std::move(links));
    infoField->setText(tr("Идёт считывание...."));
}

void MainWindow::FitInfoField() {
    static const QString kHint = tr("Отображается некоторая справочная информация");
    const QString text = infoField->text();
    // The line edit's frame and its own text margin of 2 pixels on each side.
    const int frame = infoField->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, infoField);
    const int room = infoField->width() - 2 * frame - 4;
    const bool fits = infoField->fontMetrics().horizontalAdvance(text) <= room;
    infoField->setToolTip(fits ? kHint : text);
    infoField->setCursorPosition(0);
}

void MainWindow::SwitchState(bool idle) {
    const bool stopping = idle && !Idle.Load();
    Idle = idle;
    if (stopping)
        RecoveryReadingStopped();
    portBox->setEnabled(idle);
    for (QMenu* menu : {fileMenu, settingsMenu, helpMenu})
        menu->menuAction()->setEnabled(idle);
    rawBytesAction->setEnabled(idle);
    samplesAction->setEnabled(idle);
    deleteFrameButton->setEnabled(idle);
    replayButton->setEnabled(idle);
    const QString caption = idle ? tr("Читать") : tr("Стоп");
    readButton->setText(caption);
    if (TheLargeDisplayWindow)
        TheLargeDisplayWindow->SetReadCaption(caption);
    if (TheGraphWindow)
        TheGraphWindow->LockForReading(!idle);
}

void MainWindow::ShowSecondary(QWidget* w) {
    OpenWindow(w);
}

void MainWindow::OnLoad() {
    LoadRecording(QString());
}
void MainWindow::OnSave() {
    SaveRecording();
}
void MainWindow::OnComment() {
    ShowSecondary(TheCommentWindow);
}
void MainWindow::OnExit() {
    close();
}
void MainWindow::OnSettings() {
    ShowSecondary(TheSettingsWindow);
}
void MainWindow::OnAbout() {
    ShowSecondary(TheAboutWindow);
}
void MainWindow::OnHelp() {
    ShowSecondary(TheHelpWindow);
}

void MainWindow::OnTimingCheck() {
    if (portBox->currentText().isEmpty()) {
        Dialogs().Message(tr("Сначала выбери порт."));
        return;
    }
    TryTypedPort();
    StartTimingCheck();
}

void MainWindow::OnCableTest() {
    if (portBox->currentText().isEmpty()) {
        Dialogs().Message(tr("Надо бы порт выбрать"));
        return;
    }
    TryTypedPort();
    hide();
    ShowSecondary(TheCableTestWindow);
}

void MainWindow::OnLargeDisplay() {
    hide();
    ShowSecondary(TheLargeDisplayWindow);
}

void MainWindow::OnGraphs() {
    ShowSecondary(TheGraphWindow);
    FillChannelLists();
    RefreshGraph();
}

// The six channel lists hold the 33 items built from the label lines under the current units.
void MainWindow::FillChannelLists() {
    if (TheGraphWindow)
        TheGraphWindow->FillChannelLists();
}

void MainWindow::FollowLiveGraph() {
    graphFollowTimer->stop();
    if (TheGraphWindow)
        TheGraphWindow->FollowLive(positionBar->value());
}

// The graph window redraws itself with each channel list's choice kept.
void MainWindow::RefreshGraph() {
    if (TheGraphWindow)
        TheGraphWindow->RefillChannelLists();
}

// The graph window's window-length box and list follow a deletion.
void MainWindow::GraphAfterDeletion() {
    if (TheGraphWindow)
        TheGraphWindow->AfterDeletion();
}

// The timing check runs about one second on its own time-critical thread; its result text comes
// back whole through a queued call, which raises the 100 ms result poll. After the result, on a
// line of its own, the way a reading started now would follow the line (edge waits or polling).
void MainWindow::StartTimingCheck() {
    TimingLinks links;
    links.result = [this](std::string text) {
        const QString s = QString::fromStdString(text);
        QMetaObject::invokeMethod(
            this,
            [this, s] {
                timingResult_ = s;
                timingResultTimer->start();
            },
            Qt::QueuedConnection);
    };
    links.info = [this](std::string_view text) {
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        QMetaObject::invokeMethod(
            this, [this, s] { infoField->setText(s); }, Qt::QueuedConnection);
    };
    if (!timing_)
        timing_ = std::make_unique<TimingCheckRunner>();
    // a check still running keeps the field to itself
    timing_->Start(std::move(links), ReceptionPathText(ReceptionPathNow(TheSettings.ReduceCpuLoad.Load())));
}

void MainWindow::ShowTimingResult() {
    timingResultTimer->stop();
    Dialogs().Message(timingResult_);
}
