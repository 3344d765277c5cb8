// The main window's current frame: the frame intake, deletion, the position bar, replay and the
// ten marks.
#include "Dialogs.h"
#include "GraphWindow.h"
#include "LargeDisplayWindow.h"
#include "MainWindow.h"
#include "ProgramWindows.h"

#include "handover/FrameQueue.h"
#include "recording/FrameStore.h"
#include "recording/LocaleClock.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

// The store's refusal in the window's language: lupdate finds the text here.
constexpr const char* kDeleteLastFrameSource =
    QT_TRANSLATE_NOOP("MainWindow", "Что удалять то собрались? Ничего же не останется ;)");
static_assert(std::string_view(kDeleteLastFrameSource) == kDeleteLastFrameText);

bool GraphShown() {
    return Shown(TheGraphWindow);
}

// A control the user types into: its arrow, page and Home/End keys move its text cursor. Inside
// an editable list box (the port box) every key belongs to the box.
bool TypesText(const QWidget* w) {
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (const auto* box = qobject_cast<const QComboBox*>(p); box && box->isEditable())
            return true;
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

} // namespace

void MainWindow::NotifyFrameReady() {
    QMetaObject::invokeMethod(
        this, [this] { intakeTimer->start(); }, Qt::QueuedConnection);
}

void MainWindow::TakeHandedOverFrame() {
    // Every queued frame, in order, each with the time it arrived: an intake held up by a slow
    // save or a busy window thread loses nothing.
    const int64_t nowMs = MonotonicMs();
    const DateTime localNow = LocalNow();
    int n = 0;
    while (TheFrameStore.NextFrame <= kMaxFrames) {
        const std::optional<HandedFrame> handed = TheFrameQueue.Pop();
        if (!handed)
            break;
        const int64_t ageMs = std::max<int64_t>(0, nowMs - handed->CompletedNs / 1'000'000);
        n = TakeFrame(TheFrameStore, handed->Frame, localNow - ageMs);
    }
    // Reading is switched off with frame kMaxFrames; a late hand-over has no slot to go to.
    if (TheFrameStore.NextFrame > kMaxFrames)
        while (TheFrameQueue.Pop()) {
        }
    // Frames the queue had no room for are gone: said while reading, and again at the stop.
    if (const int lost = TheFrameQueue.Lost(); lost != lostShown_ && !Idle.Load()) {
        lostShown_ = lost;
        infoField->setText(tr("Идёт считывание.... Потеряно кадров: ") + QString::number(lost));
    }
    if (n == 0)
        return;
    // Maximum first, so that the position is never clamped to an older, shorter recording.
    positionBar->setMaximum(n);
    positionBar->setValue(n);
    if (TheLargeDisplayWindow)
        TheLargeDisplayWindow->FollowMainFrame(n, n);
    ShowFrame(n);
    if (GraphShown())
        graphFollowTimer->start();
    RecoveryFrameTaken();
    if (TheFrameStore.NextFrame > kMaxFrames) {
        SwitchState(true);
        SaveRecording();
    }
}

void MainWindow::DeleteCurrentFrame() {
    if (!Idle.Load())
        return; // both delete buttons are locked while reading; never shift frames under the intake
    if (!DeleteFrame(TheFrameStore, positionBar->value())) {
        Dialogs().Message(tr(kDeleteLastFrameText));
        return;
    }
    positionBar->setMaximum(TheFrameStore.FrameCount);
    ShowFrame(positionBar->value());
    if (GraphShown())
        GraphAfterDeletion();
}

void MainWindow::MoveToPosition() {
    if (!Idle.Load())
        return;
    const int p = positionBar->value();
    ShowFrame(p);
    if (TheLargeDisplayWindow)
        TheLargeDisplayWindow->FollowMainFrame(p, positionBar->maximum());
    if (GraphShown())
        TheGraphWindow->FollowMainFrame(p);
}

QString MainWindow::PortName() const {
    return portBox->currentText();
}

int MainWindow::CurrentFrame() const {
    return positionBar->value();
}

void MainWindow::GoToFrame(int p) {
    positionBar->setValue(p);
}

void MainWindow::FollowStandIn(int p, int maximum) {
    positionBar->setValue(p);
    positionBar->setMaximum(maximum);
}

void MainWindow::ReturnToScreen() {
    show();
    ShowFrame(positionBar->value());
}

void MainWindow::SetReplayCaptions(const QString& caption) {
    replayButton->setText(caption);
    if (TheLargeDisplayWindow)
        TheLargeDisplayWindow->SetReplayCaption(caption);
}

void MainWindow::ToggleReplay() {
    if (replayTimer->isActive()) {
        replayTimer->stop();
        SetReplayCaptions(QStringLiteral(">"));
    } else if (positionBar->value() == positionBar->maximum()) {
        infoField->setText(tr("Что проигравать то?"));
    } else {
        SetReplayCaptions(QStringLiteral("#"));
        replayTimer->start();
    }
}

void MainWindow::ReplayStep() {
    if (positionBar->value() == positionBar->maximum()) {
        SetReplayCaptions(QStringLiteral(">"));
        replayTimer->stop();
    } else if (GraphShown()) {
        TheGraphWindow->StepForward();
    } else {
        positionBar->setValue(positionBar->value() + 1);
    }
}

void MainWindow::MarkButtonPressed(int k, Qt::MouseButton button) {
    if (k < 1 || k > 10)
        return;
    QPushButton* mark = markButtons[static_cast<size_t>(k - 1)];
    if (button == Qt::RightButton) {
        mark->setText(QStringLiteral("0"));
    } else if (button == Qt::LeftButton) {
        if (mark->text() == QStringLiteral("0")) {
            mark->setText(QString::number(positionBar->value()));
            return;
        }
        bool ok = false;
        const qlonglong target = mark->text().trimmed().toLongLong(&ok);
        if (!ok)
            return; // a caption from a hand-edited file that is no number points nowhere
        positionBar->setValue(static_cast<int>(std::clamp<qlonglong>(target, INT_MIN, INT_MAX)));
        if (GraphShown())
            TheGraphWindow->PutCursorOn(positionBar->value());
    }
}

bool MainWindow::FrameKeyPress(QObject* watched, QKeyEvent* e) {
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int p = positionBar->value();
    int target = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        target = p - 1;
        break;
    case Qt::Key_Right:
        target = p + 1;
        break;
    case Qt::Key_PageUp:
        target = p - positionBar->pageStep();
        break;
    case Qt::Key_PageDown:
        target = p + positionBar->pageStep();
        break;
    case Qt::Key_Home:
        target = positionBar->minimum();
        break;
    case Qt::Key_End:
        target = positionBar->maximum();
        break;
    default:
        return false;
    }
    // The key travels up from the window's focused control, which decides whose key it is.
    const auto* receiver = qobject_cast<const QWidget*>(watched);
    if (!receiver)
        return false;
    const QWidget* focus = receiver->window()->focusWidget();
    if (!focus)
        focus = receiver;
    if (TypesText(focus))
        return false;
    if (Idle.Load())
        positionBar->setValue(std::clamp(target, positionBar->minimum(), positionBar->maximum()));
    return true;
}
