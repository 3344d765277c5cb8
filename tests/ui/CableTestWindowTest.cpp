// The cable inversion test: its window, the digit from the port's modem-status word poll by poll
// (the 100 ms poll and the 30 ms blank driven by hand, never waited for), an unreadable port, the
// port check of its menu item, and the close that stops the test and brings the main window back.
#include "MainWindowFixture.h"

#include "ui/CableTestWindow.h"
#include "ui/LargeDisplayWindow.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace {

class CableTest : public MainWindowTest {
protected:
    // Port COM1 of the fake layer chosen, the test window opened from the menu.
    void OpenOnCom1() {
        TheMainWindow->portBox->setCurrentIndex(0);
        ASSERT_EQ(TheMainWindow->portBox->currentText(), QStringLiteral("COM1"));
        ASSERT_TRUE(dialogs.Errors().empty());
        TheMainWindow->cableTestAction->trigger();
        ASSERT_TRUE(TheCableTestWindow->isVisible());
        ASSERT_FALSE(TheMainWindow->isVisible());
    }

    // One poll as the 100 ms timer runs it, the blank it leaves, and the end of the blank as the
    // 30 ms timer runs it; returns the digit shown after the blank.
    QString Poll() {
        TheCableTestWindow->Poll();
        EXPECT_EQ(TheCableTestWindow->digitLabel->text(), QStringLiteral(" ")) << "the blank";
        EXPECT_TRUE(TheCableTestWindow->blankTimer->isActive());
        TheCableTestWindow->blankTimer->stop();
        TheCableTestWindow->EndBlank();
        return TheCableTestWindow->digitLabel->text();
    }
};

} // namespace

TEST(CableTestWindow, TextsAndPlaces) {
    CableTestWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Проверка кабеля на инверсию"));
    EXPECT_EQ(w.digitLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(w.startStopButton->text(), QStringLiteral("Начать проверку"));
    EXPECT_TRUE(w.Stopped());
    EXPECT_FALSE(w.pollTimer->isActive());
    EXPECT_EQ(w.pollTimer->interval(), 100);
    EXPECT_EQ(w.blankTimer->interval(), 30);
    EXPECT_TRUE(w.blankTimer->isSingleShot());
    EXPECT_EQ(w.returnTimer->interval(), 500);
    EXPECT_TRUE(w.returnTimer->isSingleShot());
    const char* const lines[] = {"На подключёном кабеле",
                                 "необходимо подавать +5 вольт",
                                 "на контакт, который будет",
                                 "подключен к Vf1.",
                                 "Если при подаче +5 вольт",
                                 "загорается 1 - то кабель без",
                                 "инверсии, если 0 - то с инверсией."};
    const QRect inside = w.rect();
    for (size_t i = 0; i < w.instructionLines.size(); ++i) {
        const QLabel* l = w.instructionLines[i];
        EXPECT_EQ(l->text(), QString::fromUtf8(lines[i]));
        EXPECT_TRUE(inside.contains(l->geometry())) << i;
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << i;
        EXPECT_GT(l->x(), w.digitLabel->geometry().right()) << "the lines stand to the right of the digit";
        if (i > 0) {
            EXPECT_GE(l->y(), w.instructionLines[i - 1]->geometry().bottom())
                << "in order, none over another";
        }
    }
    // A very large dark-red digit that fits its label whole, "1", "0" or "?".
    EXPECT_GE(w.digitLabel->font().pixelSize(), 100);
    EXPECT_TRUE(w.digitLabel->font().bold());
    EXPECT_EQ(w.digitLabel->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_TRUE(inside.contains(w.digitLabel->geometry()));
    for (const QString& digit : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("?")}) {
        const QRect ink = QFontMetrics(w.digitLabel->font()).tightBoundingRect(digit);
        EXPECT_LE(ink.width(), w.digitLabel->width());
        EXPECT_LE(ink.height(), w.digitLabel->height());
    }
    for (const QString& caption : {QStringLiteral("Начать проверку"), QStringLiteral("Остановить проверку")})
        EXPECT_LE(QFontMetrics(w.startStopButton->font()).horizontalAdvance(caption),
                  w.startStopButton->width() - 8);
    EXPECT_TRUE(inside.contains(w.startStopButton->geometry()));
    EXPECT_TRUE(inside.contains(w.reasonLabel->geometry()));
}

TEST_F(CableTest, EmptyPortTextAsksForAPortAndKeepsTheMainWindow) {
    fake.ClearEvents();
    TheMainWindow->cableTestAction->trigger();
    EXPECT_EQ(dialogs.Messages(), std::vector<QString>{QStringLiteral("Надо бы порт выбрать")});
    EXPECT_TRUE(TheMainWindow->isVisible());
    EXPECT_FALSE(TheCableTestWindow->isVisible());
    EXPECT_TRUE(fake.Events().empty()) << "no port touched";
}

TEST_F(CableTest, DigitFollowsTheModemWordPollByPoll) {
    OpenOnCom1();
    TheCableTestWindow->startStopButton->click();
    EXPECT_FALSE(TheCableTestWindow->Stopped());
    EXPECT_EQ(TheCableTestWindow->startStopButton->text(), QStringLiteral("Остановить проверку"));
    EXPECT_TRUE(TheCableTestWindow->pollTimer->isActive());
    // The raw sense of the four inputs, whatever the adapter setting says; the output lines are
    // no inputs and never count.
    struct Case {
        int lines;
        bool invertingAdapter;
        const char* digit;
    };
    const Case cases[] = {
        {0, false, "0"},
        {TIOCM_DSR, false, "1"},
        {TIOCM_DSR, true, "1"},
        {0, true, "0"},
        {TIOCM_CTS, false, "1"},
        {TIOCM_RI | TIOCM_CD, false, "1"},
        {TIOCM_DTR | TIOCM_RTS, false, "0"},
        {TIOCM_DSR | TIOCM_CTS | TIOCM_CD, true, "1"},
    };
    for (const Case& c : cases) {
        fake.Modem = static_cast<uint32_t>(c.lines);
        TheSettings.InvertingCable = c.invertingAdapter;
        EXPECT_EQ(Poll(), QString::fromUtf8(c.digit)) << "lines " << c.lines;
        EXPECT_TRUE(TheCableTestWindow->reasonLabel->text().isEmpty());
    }
    TheCableTestWindow->startStopButton->click();
    EXPECT_TRUE(TheCableTestWindow->Stopped());
    EXPECT_EQ(TheCableTestWindow->startStopButton->text(), QStringLiteral("Начать проверку"));
    EXPECT_FALSE(TheCableTestWindow->pollTimer->isActive());
}

TEST_F(CableTest, AnUnreadablePortShowsAQuestionMarkAndSaysWhy) {
    TheMainWindow->portBox->setEditText(QStringLiteral("COM7")); // not on this machine
    TheMainWindow->cableTestAction->trigger();                   // tries the typed name first
    ASSERT_EQ(dialogs.Errors(), std::vector<QString>{QStringLiteral("COM7\nнет такого порта")});
    ASSERT_TRUE(TheCableTestWindow->isVisible());
    TheCableTestWindow->startStopButton->click();
    fake.Modem = TIOCM_DSR;
    EXPECT_EQ(Poll(), QStringLiteral("?")) << "never a 0 that reads as an inverting cable";
    EXPECT_EQ(TheCableTestWindow->reasonLabel->text(), QStringLiteral("Порт COM7 не читается"));
    // The port comes back (here: another one chosen): the next poll reads it again.
    TheMainWindow->portBox->setCurrentIndex(0);
    EXPECT_EQ(Poll(), QStringLiteral("1"));
    EXPECT_TRUE(TheCableTestWindow->reasonLabel->text().isEmpty());
}

TEST_F(CableTest, StopDuringTheBlankShowsThePendingDigit) {
    OpenOnCom1();
    TheCableTestWindow->startStopButton->click();
    fake.Modem = TIOCM_DSR;
    TheCableTestWindow->Poll();
    ASSERT_EQ(TheCableTestWindow->digitLabel->text(), QStringLiteral(" "));
    TheCableTestWindow->startStopButton->click();
    EXPECT_FALSE(TheCableTestWindow->blankTimer->isActive());
    EXPECT_EQ(TheCableTestWindow->digitLabel->text(), QStringLiteral("1"));
}

TEST_F(CableTest, CloseWhileRunningStopsAtOnceAndTheMainWindowComesBackAfterHalfASecond) {
    OpenOnCom1();
    TheCableTestWindow->startStopButton->click();
    fake.Modem = TIOCM_DSR;
    ASSERT_EQ(Poll(), QStringLiteral("1"));
    TheCableTestWindow->Poll(); // a poll in its blank when the close comes
    TheCableTestWindow->close();
    EXPECT_FALSE(TheCableTestWindow->isVisible());
    EXPECT_TRUE(TheCableTestWindow->Stopped());
    EXPECT_EQ(TheCableTestWindow->startStopButton->text(), QStringLiteral("Начать проверку"));
    EXPECT_FALSE(TheCableTestWindow->pollTimer->isActive());
    EXPECT_FALSE(TheCableTestWindow->blankTimer->isActive());
    EXPECT_EQ(TheCableTestWindow->digitLabel->text(), QStringLiteral("1"));
    EXPECT_FALSE(TheMainWindow->isVisible()) << "the main window waits half a second";
    ASSERT_TRUE(TheCableTestWindow->returnTimer->isActive());
    TheCableTestWindow->returnTimer->stop();
    TheCableTestWindow->BringMainWindowBack();
    EXPECT_TRUE(TheMainWindow->isVisible());

    // Opened again: stopped, and the digit keeps still until the test is started.
    fake.Modem = 0;
    TheMainWindow->cableTestAction->trigger();
    ASSERT_TRUE(TheCableTestWindow->isVisible());
    EXPECT_EQ(TheCableTestWindow->startStopButton->text(), QStringLiteral("Начать проверку"));
    EXPECT_EQ(TheCableTestWindow->digitLabel->text(), QStringLiteral("1"));
    EXPECT_FALSE(TheCableTestWindow->pollTimer->isActive());
    TheCableTestWindow->startStopButton->click();
    EXPECT_EQ(Poll(), QStringLiteral("0"));
}

TEST_F(CableTest, TheExitClosesItHiddenWithoutBringingTheMainWindowBack) {
    TheMainWindow->close();
    EXPECT_FALSE(TheCableTestWindow->returnTimer->isActive());
    EXPECT_TRUE(TheCableTestWindow->Stopped());
}

// A picture of the running test, for looking at by eye when DVG_SCREENSHOT_DIR names a folder.
TEST_F(CableTest, RunningTestRenders) {
    OpenOnCom1();
    TheCableTestWindow->startStopButton->click();
    fake.Modem = TIOCM_DSR;
    ASSERT_EQ(Poll(), QStringLiteral("1"));
    const QImage picture = TheCableTestWindow->grab().toImage();
    EXPECT_EQ(picture.size(), TheCableTestWindow->size());
    // Some of the digit's dark red ink shows.
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < TheCableTestWindow->digitLabel->geometry().right(); ++x)
            ink += picture.pixelColor(x, y) == QColor(128, 0, 0);
    EXPECT_GT(ink, 500);
    if (const char* folder = std::getenv("DVG_SCREENSHOT_DIR")) {
        picture.save(QString::fromUtf8(folder) + QStringLiteral("/cable-test-running.png"));
        TheMainWindow->portBox->setEditText(QStringLiteral("COM7"));
        TheMainWindow->TryTypedPort();
        Poll();
        TheCableTestWindow->grab().save(QString::fromUtf8(folder) +
                                        QStringLiteral("/cable-test-unreadable.png"));
    }
    TheCableTestWindow->startStopButton->click();
}
