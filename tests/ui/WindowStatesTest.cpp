// What the windows show after a detour: the main window back from the cable test with the
// recording as it is now, the cable test's unreadable-port line gone once the test stops, the
// graph window's "-1"/"+1" visibly locked while reading, and a main window that fits a short
// screen with every row reachable.
#include "MainWindowFixture.h"

#include "ui/CableTestWindow.h"
#include "ui/GraphWindow.h"

#include "serial/ComPort.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cstdlib>

namespace {

class WindowStates : public MainWindowTest {
protected:
    void OpenCableTestOnCom1() {
        TheMainWindow->portBox->setCurrentIndex(0);
        ASSERT_EQ(TheMainWindow->portBox->currentText(), QStringLiteral("COM1"));
        TheMainWindow->cableTestAction->trigger();
        ASSERT_TRUE(TheCableTestWindow->isVisible());
        ASSERT_FALSE(TheMainWindow->isVisible());
    }
    // The cable test closed, and the 500 ms after it run out.
    void CloseCableTest() {
        TheCableTestWindow->close();
        ASSERT_TRUE(TheCableTestWindow->returnTimer->isActive());
        TheCableTestWindow->returnTimer->stop();
        TheCableTestWindow->BringMainWindowBack();
        ASSERT_TRUE(TheMainWindow->isVisible());
    }
    // One poll and the end of its blank, as the two timers run them.
    void Poll() {
        TheCableTestWindow->Poll();
        TheCableTestWindow->blankTimer->stop();
        TheCableTestWindow->EndBlank();
    }
    static int BluePixels(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.blue() > 150 && c.red() < 110 && c.green() < 110;
            }
        return n;
    }
    // A picture for looking at by eye when DVG_SCREENSHOT_DIR names a folder.
    static void Shot(QWidget* w, const char* name) {
        if (const char* folder = std::getenv("DVG_SCREENSHOT_DIR"))
            w->grab().save(QString::fromUtf8(folder) +
                           QStringLiteral("/%1.png").arg(QString::fromUtf8(name)));
    }
    QScrollArea* ClientScroll() const { return qobject_cast<QScrollArea*>(TheMainWindow->centralWidget()); }
};

} // namespace

TEST_F(WindowStates, MainWindowBackFromTheCableTestShowsTheRecordingAsItIsNow) {
    Record(60);
    TheMainWindow->graphsAction->trigger(); // the cursor in the middle: frame 31
    ASSERT_EQ(FrameLine(), QStringLiteral("31 / 60"));
    OpenCableTestOnCom1();
    for (int i = 0; i < 3; ++i)
        TheGraphWindow->deleteFrameButton->click();
    ASSERT_EQ(TheFrameStore.FrameCount, 57);
    CloseCableTest();
    const int p = TheMainWindow->positionBar->value();
    EXPECT_EQ(FrameLine(), QStringLiteral("%1 / 57").arg(p));
    const QStringList shown = ValueLines();
    TheMainWindow->ShowFrame(p);
    EXPECT_EQ(ValueLines(), shown) << "every line of the current frame";
}

TEST_F(WindowStates, TheUnreadablePortLineGoesWhenTheTestStops) {
    OpenCableTestOnCom1();
    serial::CloseCOM(); // the adapter went away
    TheCableTestWindow->startStopButton->click();
    Poll();
    ASSERT_EQ(TheCableTestWindow->digitLabel->text(), QStringLiteral("?"));
    ASSERT_EQ(TheCableTestWindow->reasonLabel->text(), QStringLiteral("Порт COM1 не читается"));
    TheCableTestWindow->startStopButton->click(); // stop
    EXPECT_TRUE(TheCableTestWindow->Stopped());
    EXPECT_TRUE(TheCableTestWindow->reasonLabel->text().isEmpty());
    Shot(TheCableTestWindow, "cable-test-stopped");

    // Running again, then closed while running: reopened, the window has no such line either.
    TheCableTestWindow->startStopButton->click();
    Poll();
    ASSERT_EQ(TheCableTestWindow->reasonLabel->text(), QStringLiteral("Порт COM1 не читается"));
    CloseCableTest();
    TheMainWindow->cableTestAction->trigger();
    ASSERT_TRUE(TheCableTestWindow->isVisible());
    EXPECT_EQ(TheCableTestWindow->startStopButton->text(), QStringLiteral("Начать проверку"));
    EXPECT_TRUE(TheCableTestWindow->reasonLabel->text().isEmpty());
}

TEST_F(WindowStates, CursorStepButtonsLookLockedWhileReadingAndAsBeforeOtherwise) {
    Record(10);
    TheMainWindow->graphsAction->trigger();
    for (QPushButton* b : {TheGraphWindow->cursorLeftButton, TheGraphWindow->cursorRightButton}) {
        SCOPED_TRACE(b->text().toStdString());
        // The same button with the blue caption as it always had when usable.
        QPushButton before(b->text(), TheGraphWindow);
        before.setGeometry(b->geometry());
        before.setFont(b->font());
        before.setStyleSheet(QStringLiteral("color: blue; padding: 0px;"));
        const QImage usable = b->grab().toImage();
        EXPECT_EQ(usable, before.grab().toImage()) << "unchanged while usable";
        EXPECT_GT(BluePixels(usable), 0);

        TheMainWindow->SwitchState(false); // the reading state locks them
        ASSERT_FALSE(b->isEnabled());
        const QImage locked = b->grab().toImage();
        EXPECT_EQ(BluePixels(locked), 0) << "a locked button shows no blue caption";
        EXPECT_NE(locked, usable);
        Shot(TheGraphWindow, "graph-locked");
        TheMainWindow->SwitchState(true);
        EXPECT_EQ(b->grab().toImage(), usable);
    }
}

TEST_F(WindowStates, MainWindowFitsAShortScreenAndScrollsToItsBottomRow) {
    QScrollArea* scroll = ClientScroll();
    ASSERT_NE(scroll, nullptr);
    const QSize tall = TheMainWindow->size();
    const int decoration = TheMainWindow->frameGeometry().height() - TheMainWindow->height();
    EXPECT_EQ(scroll->size(), QSize(MainWindow::ClientWidthFor(false, false), MainWindow::kClientHeight))
        << "on a screen tall enough the client area is all there is";

    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw bytes view" : "plain");
        TheMainWindow->availableHeight = [] { return 1024; };
        if (TheMainWindow->rawBytesAction->isChecked() != raw)
            TheMainWindow->rawBytesAction->trigger();
        const QRect lastMark = TheMainWindow->markButtons[9]->geometry();

        // A 1024 x 600 screen with a 24-pixel panel.
        TheMainWindow->availableHeight = [] { return 576; };
        TheMainWindow->FitToScreen();
        EXPECT_LE(TheMainWindow->height() + decoration, 576);
        EXPECT_GE(TheMainWindow->height() + decoration, 576 - 2) << "and takes the height there is";
        EXPECT_GE(scroll->viewport()->width(), MainWindow::ClientWidthFor(raw, false))
            << "no column cut at the side";
        EXPECT_EQ(TheMainWindow->markButtons[9]->geometry(), lastMark) << "the marks laid out as before";
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        for (QWidget* w : {static_cast<QWidget*>(TheMainWindow->markButtons[5]),
                           static_cast<QWidget*>(TheMainWindow->markButtons[9])}) {
            const QRect place(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(place)) << "the bottom row can be reached";
        }
        Shot(TheMainWindow, raw ? "main-short-screen-raw" : "main-short-screen");
    }

    TheMainWindow->availableHeight = [] { return 1024; };
    TheMainWindow->rawBytesAction->trigger();
    EXPECT_EQ(TheMainWindow->size(), tall);
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
