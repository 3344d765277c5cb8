#include "CableTestWindow.h"

#include "Dialogs.h"
#include "Forms.h"
#include "LargeDisplayWindow.h"
#include "MainWindow.h"

#include "serial/ComPort.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdint>

namespace {

constexpr int kWidth = 481;
constexpr int kHeight = 201;
constexpr int kTextLeft = 150;

const char* const kInstructions[7] = {
    "На подключёном кабеле",
    "необходимо подавать +5 вольт",
    "на контакт, который будет",
    "подключен к Vf1.",
    "Если при подаче +5 вольт",
    "загорается 1 - то кабель без",
    "инверсии, если 0 - то с инверсией.",
};

QTimer* NewTimer(QObject* parent, int ms, bool once) {
    auto* t = new QTimer(parent);
    t->setInterval(ms);
    t->setSingleShot(once);
    t->setTimerType(Qt::PreciseTimer);
    return t;
}

QString PortName() {
    return TheMainWindow ? TheMainWindow->portBox->currentText() : QString();
}

} // namespace

CableTestWindow::CableTestWindow(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, QStringLiteral("Проверка кабеля на инверсию"), kWidth, kHeight);

    Label1 = new QLabel(QStringLiteral("0"), this);
    Label1->setGeometry(4, 0, kTextLeft - 12, kHeight);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(FormFont(160, true));
    QPalette digit = Label1->palette();
    digit.setColor(QPalette::WindowText, QColor(128, 0, 0)); // dark red
    Label1->setPalette(digit);

    Button1 = new QPushButton(QStringLiteral("Начать проверку"), this);
    Button1->setGeometry(kTextLeft, 10, 190, 28);
    Button1->setFont(FormFont(13, true));
    connect(Button1, &QPushButton::clicked, this, &CableTestWindow::Button1Click);

    const QFont lineFont = FittedFont(
        FormFont(13),
        [] {
            QStringList all;
            for (const char* line : kInstructions)
                all << QString::fromUtf8(line);
            return all;
        }(),
        kWidth - 8 - kTextLeft);
    for (size_t i = 0; i < Lines.size(); ++i) {
        auto* l = new QLabel(QString::fromUtf8(kInstructions[i]), this);
        l->setFont(lineFont);
        l->setGeometry(kTextLeft, 48 + static_cast<int>(i) * 18, kWidth - 8 - kTextLeft, 18);
        Lines[i] = l;
    }

    Reason = new QLabel(this);
    Reason->setFont(FormFont(13, true));
    Reason->setGeometry(kTextLeft, 48 + 7 * 18 + 4, kWidth - 8 - kTextLeft, 18);
    QPalette warn = Reason->palette();
    warn.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Reason->setPalette(warn);

    Timer1 = NewTimer(this, 100, false);
    BlankTimer = NewTimer(this, 30, true);
    ReturnTimer = NewTimer(this, 500, true);
    connect(Timer1, &QTimer::timeout, this, &CableTestWindow::Timer1Timer);
    connect(BlankTimer, &QTimer::timeout, this, &CableTestWindow::BlankTimerTimer);
    connect(ReturnTimer, &QTimer::timeout, this, &CableTestWindow::ReturnTimerTimer);
}

void CableTestWindow::Button1Click() {
    if (!stopped_) {
        StopTest();
        return;
    }
    stopped_ = false;
    Button1->setText(QStringLiteral("Остановить проверку"));
    Timer1->start();
}

void CableTestWindow::StopTest() {
    stopped_ = true;
    Button1->setText(QStringLiteral("Начать проверку"));
    Timer1->stop();
    // A poll in its blank ends as if its 30 ms had passed: the digit never stays blank, and
    // nothing changes it after the stop.
    if (BlankTimer->isActive()) {
        BlankTimer->stop();
        BlankTimerTimer();
    }
}

void CableTestWindow::Timer1Timer() {
    uint32_t word = 0;
    if (serial::GetModem(&word)) {
        pendingDigit_ = word != 0 ? QStringLiteral("1") : QStringLiteral("0");
        pendingReason_.clear();
    } else {
        // No port open, or the adapter went away: a "0" would read as a cable that inverts.
        pendingDigit_ = QStringLiteral("?");
        const QString name = PortName();
        pendingReason_ = name.isEmpty() ? QStringLiteral("Порт не читается")
                                        : QStringLiteral("Порт %1 не читается").arg(name);
    }
    Label1->setText(QStringLiteral(" "));
    BlankTimer->start();
}

void CableTestWindow::BlankTimerTimer() {
    Label1->setText(pendingDigit_);
    Reason->setText(pendingReason_);
}

void CableTestWindow::closeEvent(QCloseEvent* e) {
    if (!stopped_)
        StopTest();
    e->accept();
    // Only a close of the window on screen stands for the main window; the exit sequence closes
    // this window hidden.
    if (isVisible())
        ReturnTimer->start();
}

void CableTestWindow::ReturnTimerTimer() {
    if (!TheMainWindow || TheMainWindow->isVisible() || isVisible() ||
        (TheLargeDisplayWindow && TheLargeDisplayWindow->isVisible()))
        return;
    TheMainWindow->show();
}
