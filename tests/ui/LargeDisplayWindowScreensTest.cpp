// Pictures of the large display, for looking at by eye. With DVG_SCREENSHOT_DIR naming a folder it
// reads the emulated ECU "SIM" on virtual time, letting its frames through one at a time (ten
// frames, from the stopped engine into its start), and saves the window at each frame; otherwise
// it takes the emulated ECU's first frames in through the intake, without waiting, and checks
// that the window renders them.
#include "MainWindowFixture.h"

#include "emulator/EcuEmulator.h"
#include "emulator/EcuScript.h"
#include "serial/ComPort.h"
#include "serial/VirtualPort.h"
#include "ui/LargeDisplayWindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <cstdlib>

TEST_F(MainWindowTest, LargeDisplayWhileReadingTheEmulatedEcuRenders) {
    const char* folder = std::getenv("DVG_SCREENSHOT_DIR");
    TheMainWindow->largeDisplayAction->trigger();
    ASSERT_TRUE(TheLargeDisplayWindow->isVisible());
    auto save = [folder](int n) {
        const QImage picture = TheLargeDisplayWindow->grab().toImage();
        EXPECT_EQ(picture.size(), TheLargeDisplayWindow->size());
        if (folder)
            picture.save(QString::fromUtf8(folder) + QStringLiteral("/large-display-%1.png").arg(n));
    };
    if (!folder) {
        TheMainWindow->SwitchState(false);
        TheFrameStore.NextFrame = 1;
        const std::vector<RxFrame> frames = EcuScriptFrames();
        for (int n = 1; n <= 3; ++n) {
            HandOver(frames[static_cast<size_t>(n - 1)]);
            TheMainWindow->TakeHandedOverFrame();
            save(n);
        }
        EXPECT_EQ(TheLargeDisplayWindow->frameCounterLabel->text(), QStringLiteral("3 / 3"));
        TheMainWindow->SwitchState(true);
        return;
    }
    EcuEmulator& emulator = RegisterEcuEmulator();
    emulator.UseVirtualTime(true);
    TheMainWindow->portBox->setEditText(QStringLiteral("SIM"));
    emit TheMainWindow->portBox->lineEdit()->editingFinished();
    emulator.UseVirtualTime(std::nullopt);
    ASSERT_TRUE(dialogs.Errors().empty());
    ASSERT_TRUE(emulator.OnVirtualTime());
    emulator.LetFramesThrough(1);
    TheLargeDisplayWindow->readButton->click();
    ASSERT_FALSE(Idle.Load());
    QElapsedTimer waited;
    waited.start();
    for (int n = 1; n <= 10 && waited.elapsed() < 120'000;) { // the bound only catches a hang
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (TheFrameStore.NextFrame > n) {
            save(n++);
            emulator.LetFramesThrough(n);
        }
    }
    TheLargeDisplayWindow->readButton->click();
    serial::CloseCOM();
    serial::RegisterVirtualPort("SIM", nullptr);
    EXPECT_EQ(TheFrameStore.FrameCount, 10);
}
