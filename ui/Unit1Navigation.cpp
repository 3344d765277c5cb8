// The main window's current frame: the frame intake, deletion, the position bar, replay and the
// ten marks.
#include "Dialogs.h"
#include "Forms.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit7.h"

#include "handover/RxFrame.h"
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

namespace {

bool GraphShown() {
    return Form3 && Form3->isVisible();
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

void TForm1::NotifyFrameReady() {
    QMetaObject::invokeMethod(
        this, [this] { Timer1->start(); }, Qt::QueuedConnection);
}

void TForm1::Timer1Timer() {
    if (!FrameReady.Load())
        return;
    if (TheFrameStore.NextFrame > MaxFrames) {
        // Reading is switched off with frame MaxFrames; a late hand-over has no slot to go to.
        FrameReady = false;
        return;
    }
    const int n = TakeFrame(TheFrameStore, RxBuffer, LocalNow());
    // Maximum first, so that the position is never clamped to an older, shorter recording.
    ScrollBar1->setMaximum(n);
    ScrollBar1->setValue(n);
    if (Form7) {
        Form7->ScrollBar1->setMaximum(n);
        Form7->ScrollBar1->setValue(n);
    }
    MemoDraw(n);
    if (GraphShown())
        Timer5->start();
    FrameReady = false;
    RecoveryFrameTaken();
    if (TheFrameStore.NextFrame > MaxFrames) {
        SwitchState(true);
        SaveRecording();
    }
}

void TForm1::Button5Click() {
    if (!Idle.Load())
        return; // both delete buttons are locked while reading; never shift frames under the intake
    if (!DeleteFrame(TheFrameStore, ScrollBar1->value())) {
        Dialogs().Message(QString::fromUtf8(kDeleteLastFrameText));
        return;
    }
    ScrollBar1->setMaximum(TheFrameStore.FrameCount);
    MemoDraw(ScrollBar1->value());
    if (GraphShown())
        GraphAfterDeletion();
}

void TForm1::ScrollBar1Change() {
    if (!Idle.Load())
        return;
    const int p = ScrollBar1->value();
    MemoDraw(p);
    if (Form7) {
        // Maximum before position: the other order would clamp the large display's bar to its
        // old maximum and leave it showing another frame than this window.
        Form7->ScrollBar1->setMaximum(ScrollBar1->maximum());
        Form7->ScrollBar1->setValue(p);
    }
    if (GraphShown()) {
        SyncingGraph = true;
        const int m = Form3->TrackBar1->maximum();
        if (p < Form3->ScrollBar1->value())
            Form3->ScrollBar1->setValue(p);
        if (Form3->ScrollBar1->value() + m < p)
            Form3->ScrollBar1->setValue(p - m);
        Form3->TrackBar1->setValue(p - Form3->ScrollBar1->value());
        SyncingGraph = false;
    }
}

void TForm1::SetReplayCaptions(const QString& caption) {
    Button6->setText(caption);
    if (Form7)
        Form7->Button3->setText(caption);
}

void TForm1::Button6Click() {
    if (Timer4->isActive()) {
        Timer4->stop();
        SetReplayCaptions(QStringLiteral(">"));
    } else if (ScrollBar1->value() == ScrollBar1->maximum()) {
        Edit1->setText(QStringLiteral("Что проигравать то?"));
    } else {
        SetReplayCaptions(QStringLiteral("#"));
        Timer4->start();
    }
}

void TForm1::Timer4Timer() {
    if (ScrollBar1->value() == ScrollBar1->maximum()) {
        SetReplayCaptions(QStringLiteral(">"));
        Timer4->stop();
    } else if (GraphShown()) {
        // The graph window's own handlers carry the main position one frame on.
        QSlider* cursor = Form3->TrackBar1;
        if (cursor->value() == cursor->maximum())
            Form3->ScrollBar1->setValue(Form3->ScrollBar1->value() + 1);
        else
            cursor->setValue(cursor->value() + 1);
    } else {
        ScrollBar1->setValue(ScrollBar1->value() + 1);
    }
}

void TForm1::BitBtnMouseDown(int k, Qt::MouseButton button) {
    if (k < 1 || k > 10)
        return;
    QPushButton* mark = BitBtn[static_cast<size_t>(k - 1)];
    if (button == Qt::RightButton) {
        mark->setText(QStringLiteral("0"));
    } else if (button == Qt::LeftButton) {
        if (mark->text() == QStringLiteral("0")) {
            mark->setText(QString::number(ScrollBar1->value()));
            return;
        }
        bool ok = false;
        const qlonglong target = mark->text().trimmed().toLongLong(&ok);
        if (!ok)
            return; // a caption from a hand-edited file that is no number points nowhere
        ScrollBar1->setValue(static_cast<int>(std::clamp<qlonglong>(target, INT_MIN, INT_MAX)));
        if (GraphShown())
            Form3->TrackBar1->setValue(ScrollBar1->value() - Form3->ScrollBar1->value());
    }
}

bool TForm1::FrameKeyPress(QObject* watched, QKeyEvent* e) {
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int p = ScrollBar1->value();
    int target = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        target = p - 1;
        break;
    case Qt::Key_Right:
        target = p + 1;
        break;
    case Qt::Key_PageUp:
        target = p - ScrollBar1->pageStep();
        break;
    case Qt::Key_PageDown:
        target = p + ScrollBar1->pageStep();
        break;
    case Qt::Key_Home:
        target = ScrollBar1->minimum();
        break;
    case Qt::Key_End:
        target = ScrollBar1->maximum();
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
        ScrollBar1->setValue(std::clamp(target, ScrollBar1->minimum(), ScrollBar1->maximum()));
    return true;
}
