// Pictures of the large display, for looking at by eye. With DVG_SCREENSHOT_DIR naming a folder it
// reads the emulated ECU "SIM" in real time (ten frames, about 1.3 s each, from the stopped
// engine into its start) and saves the window at each frame; otherwise it takes the emulated
// ECU's first frames in through the intake, without waiting, and checks that the window renders
// them.
#include "test_unit1_fixture.h"

#include "emulator/EcuEmulator.h"
#include "emulator/EcuScript.h"
#include "serial/ComPort.h"
#include "serial/VirtualPort.h"
#include "ui/Unit7.h"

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
    Form1->N31->trigger();
    ASSERT_TRUE(Form7->isVisible());
    auto save = [folder](int n) {
        const QImage picture = Form7->grab().toImage();
        EXPECT_EQ(picture.size(), Form7->size());
        if (folder)
            picture.save(QString::fromUtf8(folder) + QStringLiteral("/large-display-%1.png").arg(n));
    };
    if (!folder) {
        Form1->SwitchState(false);
        TheFrameStore.NextFrame = 1;
        const std::vector<RxFrame> frames = EcuScriptFrames();
        for (int n = 1; n <= 3; ++n) {
            RxBuffer = frames[static_cast<size_t>(n - 1)];
            FrameReady = true;
            Form1->Timer1Timer();
            save(n);
        }
        EXPECT_EQ(Form7->Label34->text(), QStringLiteral("3 / 3"));
        Form1->SwitchState(true);
        return;
    }
    RegisterEcuEmulator();
    Form1->ComboBox1->setEditText(QStringLiteral("SIM"));
    emit Form1->ComboBox1->lineEdit()->editingFinished();
    ASSERT_TRUE(dialogs.Errors().empty());
    Form7->Button2->click();
    ASSERT_FALSE(Idle.Load());
    QElapsedTimer waited;
    waited.start();
    for (int n = 1; n <= 10 && waited.elapsed() < 30000;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (TheFrameStore.NextFrame > n)
            save(n++);
    }
    Form7->Button2->click();
    serial::CloseCOM();
    serial::RegisterVirtualPort("SIM", nullptr);
    EXPECT_GE(TheFrameStore.FrameCount, 10) << "frames within 30 s";
}
