/*
 * Runs a repeating test of the port's modem-status inputs and shows the outcome as a large digit.
 * ToggleTest() starts pollTimer; each Poll() stores its result in pendingDigit_ and
 * pendingReason_, empties the digit and starts blankTimer, whose end lets EndBlank() copy the
 * pending values to the labels. StopTest() cuts that chain wherever it stands. After a close,
 * returnTimer leads to BringMainWindowBack(), which looks again at which windows are up before it
 * acts.
 */
#include "CableTestWindow.h"

#include "Dialogs.h"
#include "LargeDisplayWindow.h"
#include "MainWindow.h"
#include "ProgramWindows.h"

#include "serial/ComPort.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cstdint>

namespace {

constexpr int kWidth = 481;
constexpr int kHeight = 201;
constexpr int kTextLeft = 150;

// QT_TRANSLATE_NOOP only marks these texts for the translation catalogue; tr() in the constructor
// translates them, and finds them only while the context here stays the class name.
const char* const kInstructions[7] = {
    QT_TRANSLATE_NOOP("CableTestWindow", "На подключёном кабеле"),
    QT_TRANSLATE_NOOP("CableTestWindow", "необходимо подавать +5 вольт"),
    QT_TRANSLATE_NOOP("CableTestWindow", "на контакт, который будет"),
    QT_TRANSLATE_NOOP("CableTestWindow", "подключен к Vf1."),
    QT_TRANSLATE_NOOP("CableTestWindow", "Если при подаче +5 вольт"),
    QT_TRANSLATE_NOOP("CableTestWindow", "загорается 1 - то кабель без"),
    QT_TRANSLATE_NOOP("CableTestWindow", "инверсии, если 0 - то с инверсией."),
};

QString PortName() {
    return TheMainWindow ? TheMainWindow->PortName() : QString();
}

} // namespace

CableTestWindow::CableTestWindow(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, tr("Проверка кабеля на инверсию"), kWidth, kHeight);

    digitLabel = new QLabel(QStringLiteral("0"), this);
    digitLabel->setGeometry(4, 0, kTextLeft - 12, kHeight);
    digitLabel->setAlignment(Qt::AlignCenter);
    digitLabel->setFont(WindowFont(160, true));
    QPalette digit = digitLabel->palette();
    digit.setColor(QPalette::WindowText, QColor(128, 0, 0)); // dark red
    digitLabel->setPalette(digit);

    startStopButton = new QPushButton(tr("Начать проверку"), this);
    startStopButton->setGeometry(kTextLeft, 10, 190, 28);
    startStopButton->setFont(WindowFont(13, true));
    connect(startStopButton, &QPushButton::clicked, this, &CableTestWindow::ToggleTest);

    // One font is fitted to all seven translated lines together, so the widest sets the narrowing
    // and they look alike. The room is 481 - 8 - 150 = 323 pixels.
    const QFont lineFont = FittedFont(
        WindowFont(13),
        [] {
            QStringList all;
            for (const char* line : kInstructions)
                all << tr(line);
            return all;
        }(),
        kWidth - 8 - kTextLeft);
    for (size_t i = 0; i < instructionLines.size(); ++i) {
        auto* l = new QLabel(tr(kInstructions[i]), this);
        l->setFont(lineFont);
        l->setGeometry(kTextLeft, 48 + static_cast<int>(i) * 18, kWidth - 8 - kTextLeft, 18);
        instructionLines[i] = l;
    }

    reasonLabel = new QLabel(this);
    reasonLabel->setFont(WindowFont(13, true));
    // Starts at 48 + 126 + 4 = 178, 4 pixels under the last instruction line (156 to 174), and
    // ends at 196, inside the height of 201.
    reasonLabel->setGeometry(kTextLeft, 48 + 7 * 18 + 4, kWidth - 8 - kTextLeft, 18);
    QPalette warn = reasonLabel->palette();
    warn.setColor(QPalette::WindowText, QColor(128, 0, 0));
    reasonLabel->setPalette(warn);

    pollTimer = NewTimer(this, 100, false);
    // The blank has to stay shorter than the 100 ms poll: a poll restarting this timer before it
    // ran out would keep the digit empty.
    blankTimer = NewTimer(this, 30, true);
    returnTimer = NewTimer(this, 500, true);
    connect(pollTimer, &QTimer::timeout, this, &CableTestWindow::Poll);
    connect(blankTimer, &QTimer::timeout, this, &CableTestWindow::EndBlank);
    connect(returnTimer, &QTimer::timeout, this, &CableTestWindow::BringMainWindowBack);
}

void CableTestWindow::ToggleTest() {
    if (!stopped_) {
        StopTest();
        return;
    }
    stopped_ = false;
    startStopButton->setText(tr("Остановить проверку"));
    pollTimer->start();
}

void CableTestWindow::StopTest() {
    stopped_ = true;
    startStopButton->setText(tr("Начать проверку"));
    pollTimer->stop();
    // A poll in its blank ends as if its 30 ms had passed: the digit never stays blank, and
    // nothing changes it after the stop.
    if (blankTimer->isActive()) {
        blankTimer->stop();
        EndBlank();
    }
    // The line explains a reading of the running test; a stopped test reads nothing.
    pendingReason_.clear();
    // Has to come after EndBlank(), which would write a pending reason back into the line.
    reasonLabel->clear();
}

void CableTestWindow::Poll() {
    uint32_t word = 0;
    if (serial::GetModem(&word)) {
        pendingDigit_ = word != 0 ? QStringLiteral("1") : QStringLiteral("0");
        pendingReason_.clear();
    } else {
        // No port open, or the adapter went away: a "0" would read as a cable that inverts.
        pendingDigit_ = QStringLiteral("?");
        const QString name = PortName();
        pendingReason_ = name.isEmpty() ? tr("Порт не читается") : tr("Порт %1 не читается").arg(name);
    }
    digitLabel->setText(QStringLiteral(" "));
    blankTimer->start();
}

void CableTestWindow::EndBlank() {
    digitLabel->setText(pendingDigit_);
    reasonLabel->setText(pendingReason_);
}

void CableTestWindow::closeEvent(QCloseEvent* e) {
    if (!stopped_)
        StopTest();
    // Qt hides the window only after this handler returns, so isVisible() below still tells
    // whether it was on screen.
    e->accept();
    // Only a close of the window on screen stands for the main window; the exit sequence closes
    // this window hidden.
    if (isVisible())
        returnTimer->start();
}

// Much can change in the 500 ms since the close, so the state is read anew: nothing happens if the
// main window is gone or already shown, if this window was opened again, or if the large display
// is up.
void CableTestWindow::BringMainWindowBack() {
    if (!TheMainWindow || Shown(TheMainWindow) || isVisible() || Shown(TheLargeDisplayWindow))
        return;
    TheMainWindow->ReturnToScreen();
}
