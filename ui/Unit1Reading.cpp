// The main window's port list, the start and stop of reading, the state switch between idle and
// reading, and the menu items that open the other windows.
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

#include "acquisition/TimingCheck.h"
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

void TForm1::TxRxrmCreate() {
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

void TForm1::PortTextChosen() {
    if (closing_)
        return; // the exit hides the window and so ends a typing that nobody finished
    const QString text = ComboBox1->currentText();
    if (handledPortText_ == text)
        return;
    handledPortText_ = text;
    QTimer::singleShot(0, this, [this] { handledPortText_.reset(); });
    ComboBox1Change();
}

void TForm1::TryTypedPort() {
    // A name typed and not finished with Enter or a focus change (a menu takes no focus) is
    // tried before a command that reads the port.
    if (ComboBox1->currentText() != lastPortText_)
        ComboBox1Change();
}

void TForm1::ComboBox1Change() {
    const QString name = ComboBox1->currentText();
    lastPortText_ = name;
    if (!ChoosePort(QFile::encodeName(name).toStdString(), TheSettings.DTR))
        Dialogs().ErrorBox(name, QStringLiteral("Ошибка"));
}

void TForm1::Button1Click() {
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
    for (QWidget* w : std::initializer_list<QWidget*>{Form4, Form5, Form6})
        if (w)
            w->close();
    SwitchState(false);
    recovery_.ReadingStarted(SteadyMs());
    if (Form6)
        Form6->ClearDescription();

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

void TForm1::SwitchState(bool idle) {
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
    if (Form7)
        Form7->Button2->setText(caption);
    if (Form3)
        for (QWidget* w :
             std::initializer_list<QWidget*>{Form3->ComboBox8, Form3->TrackBar1, Form3->ScrollBar1,
                                             Form3->Button1, Form3->Button2, Form3->Button3})
            w->setEnabled(idle);
}

void TForm1::ShowSecondary(QWidget* w) {
    ShowForm(w);
}

void TForm1::N2Click() {
    LoadRecording(QString());
}
void TForm1::N3Click() {
    SaveRecording();
}
void TForm1::N28Click() {
    ShowSecondary(Form6);
}
void TForm1::N4Click() {
    close();
}
void TForm1::N34Click() {
    ShowSecondary(Form9);
}
void TForm1::N26Click() {
    ShowSecondary(Form5);
}
void TForm1::N9Click() {
    ShowSecondary(Form4);
}

void TForm1::N25Click() {
    if (ComboBox1->currentText().isEmpty()) {
        Dialogs().Message(QStringLiteral("Сначала выбери порт."));
        return;
    }
    TryTypedPort();
    StartTimingCheck();
}

void TForm1::N32Click() {
    if (ComboBox1->currentText().isEmpty()) {
        Dialogs().Message(QStringLiteral("Надо бы порт выбрать"));
        return;
    }
    TryTypedPort();
    hide();
    ShowSecondary(Form8);
}

void TForm1::N31Click() {
    hide();
    ShowSecondary(Form7);
}

void TForm1::N8Click() {
    ShowSecondary(Form3);
    ComboADD();
    RefreshGraph();
}

// The six channel lists hold the 33 items built from the label lines under the current units.
void TForm1::ComboADD() {
    if (Form3)
        Form3->FillChannelLists();
}

void TForm1::Timer5Timer() {
    Timer5->stop();
    if (Form3)
        Form3->FollowLive(ScrollBar1->value());
}

// The graph window redraws itself with each channel list's choice kept.
void TForm1::RefreshGraph() {
    if (Form3)
        Form3->ComboRefresh();
}

// The graph window's window-length box and list follow a deletion.
void TForm1::GraphAfterDeletion() {
    if (Form3)
        Form3->AfterDeletion();
}

// The timing check runs about one second on its own time-critical thread; its result text comes
// back whole through a queued call, which raises the 100 ms result poll.
void TForm1::StartTimingCheck() {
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

void TForm1::Timer3Timer() {
    Timer3->stop();
    Dialogs().Message(timingResult_);
}
