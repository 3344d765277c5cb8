// A polite end asked for from outside (what the program does on SIGTERM, SIGINT, SIGHUP or
// SIGPWR) ends the event loop whatever is on screen: the main window hidden behind the large
// display, a box waiting for an answer, a settings file that cannot be written at exit. The real
// Qt boxes are used where a box must not wait; the loop is bounded so a hang fails the test.
#include "MainWindowFixture.h"

#include "ui/Dialogs.h"
#include "ui/LargeDisplayWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>

namespace {

class ProgramEnd : public MainWindowTest {
protected:
    void TearDown() override {
        SetEndingFromOutside(false);
        SetDialogs(&dialogs);
        MainWindowTest::TearDown();
    }
    // Runs the event loop; `during` runs in it first, then the end from outside comes. 0 when the
    // loop ended, 99 when it was still running 20 s later.
    int LoopEndedFromOutside(const std::function<void()>& during = {}, int requests = 1) {
        QTimer::singleShot(0, &requests_, [during] {
            if (during)
                during();
        });
        for (int i = 0; i < requests; ++i)
            QTimer::singleShot(50 + 10 * i, &requests_, [] { EndProgramFromOutside(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        guard.start(20'000);
        return QCoreApplication::exec();
    }
    // The context of the requests: those still pending when the loop ended go with the test
    // instead of ending a later test's program.
    QObject requests_;
};

TEST_F(ProgramEnd, EndsWhileTheLargeDisplayHidesTheMainWindow) {
    TheMainWindow->largeDisplayAction->trigger();
    ASSERT_FALSE(TheMainWindow->isVisible());
    ASSERT_TRUE(TheLargeDisplayWindow->isVisible());
    EXPECT_EQ(LoopEndedFromOutside(), 0);
    EXPECT_TRUE(QFile::exists(SettingsPath())) << "the exit sequence wrote the settings";
    EXPECT_FALSE(TheLargeDisplayWindow->isVisible());
    EXPECT_TRUE(sleeps.empty()) << "no closing dots while the system waits";
}

TEST_F(ProgramEnd, EndsWhileAMessageBoxWaitsForAnAnswer) {
    SetDialogs(nullptr); // the real boxes
    bool returned = false;
    EXPECT_EQ(LoopEndedFromOutside([&returned] {
                  Dialogs().Message(QStringLiteral("Найдена несохранённая запись прошлого чтения"));
                  returned = true;
              }),
              0);
    EXPECT_TRUE(returned) << "the box was closed";
    EXPECT_TRUE(QFile::exists(SettingsPath()));
}

TEST_F(ProgramEnd, ASettingsFileThatCannotBeWrittenIsToldOnStderrNotInABox) {
    SetDialogs(nullptr);
    SettingsWindow::SetSettingsFileOverride(Path("no-such-folder/DvigatronByKvazir77.ini"));
    testing::internal::CaptureStderr();
    const int result = LoopEndedFromOutside({}, 2); // a second request changes nothing
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_NE(said.find("Не удалось записать файл настроек"), std::string::npos) << said;
}

} // namespace
