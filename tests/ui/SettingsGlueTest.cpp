// The settings file in the program's life: read when the settings window is created (settings,
// the comment's one-line fields, window places), written on request with the current values.
#include "ui/AboutWindow.h"
#include "ui/CableTestWindow.h"
#include "ui/CommentWindow.h"
#include "ui/GraphWindow.h"
#include "ui/HelpWindow.h"
#include "ui/LargeDisplayWindow.h"
#include "ui/MainWindow.h"
#include "ui/ProgramWindows.h"
#include "ui/SettingsWindow.h"

#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "textio/Cp1251.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// The secondary windows as the program creates them, in the program-wide pointers; the main
// window is left out (its places are kept the same way, as window number 1).
class SettingsGlue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = {TheMainWindow,    TheGraphWindow,        TheHelpWindow,      TheAboutWindow,
                 TheCommentWindow, TheLargeDisplayWindow, TheCableTestWindow, TheSettingsWindow};
        TheMainWindow = nullptr;
        TheSettingsWindow = nullptr;
        path = dir.filePath(QStringLiteral("DvigatronByKvazir77.ini"));
        SettingsWindow::SetSettingsFileOverride(path);
        TheGraphWindow = new GraphWindow;
        TheHelpWindow = new HelpWindow;
        TheAboutWindow = new AboutWindow;
        TheCommentWindow = new CommentWindow;
        TheLargeDisplayWindow = new LargeDisplayWindow;
        TheCableTestWindow = new CableTestWindow;
    }

    void TearDown() override {
        delete TheSettingsWindow;
        delete TheCableTestWindow;
        delete TheLargeDisplayWindow;
        delete TheCommentWindow;
        delete TheAboutWindow;
        delete TheHelpWindow;
        delete TheGraphWindow;
        std::tie(TheMainWindow, TheGraphWindow, TheHelpWindow, TheAboutWindow, TheCommentWindow,
                 TheLargeDisplayWindow, TheCableTestWindow, TheSettingsWindow) = saved;
        SettingsWindow::SetSettingsFileOverride(QString());
        TheSettings = Settings{};
    }

    // Windows by their number in the file (1 is the main window, absent here).
    std::array<QWidget*, 10> Placed() const {
        return {nullptr,
                nullptr,
                nullptr,
                TheGraphWindow,
                TheHelpWindow,
                TheAboutWindow,
                TheCommentWindow,
                TheLargeDisplayWindow,
                TheCableTestWindow,
                TheSettingsWindow};
    }

    void WriteFile(const char* text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    QString path;
    std::tuple<MainWindow*, GraphWindow*, HelpWindow*, AboutWindow*, CommentWindow*, LargeDisplayWindow*,
               CableTestWindow*, SettingsWindow*>
        saved;
};

void ExpectDefaults(const Settings& s) {
    const Settings d;
    EXPECT_EQ(s.AirMeter, 1);
    EXPECT_EQ(s.CoolantSensor, 1);
    EXPECT_EQ(s.IdleValveUnit, 1);
    EXPECT_EQ(s.ThrottleUnit, 1);
    EXPECT_EQ(s.EnginePreset, 1);
    EXPECT_FALSE(s.InvertingCable);
    EXPECT_FALSE(s.DTR);
    EXPECT_TRUE(s.ReduceCpuLoad);
    for (int32_t c : {s.GraphColours[0], s.GraphColours[1], s.GraphColours[2], s.GraphColours[3],
                      s.GraphColours[4], s.GraphColours[5]})
        EXPECT_EQ(c, 0);
    for (int32_t g : {s.GraphChannels[0], s.GraphChannels[1], s.GraphChannels[2], s.GraphChannels[3],
                      s.GraphChannels[4], s.GraphChannels[5]})
        EXPECT_EQ(g, -1);
    EXPECT_EQ(s.InjectorFlow, 55);
    EXPECT_EQ(s.InjectorCount, 4);
    EXPECT_EQ(s.InjectionsPerCycle, 1);
}

} // namespace

TEST_F(SettingsGlue, FirstRunWithoutFileGivesDefaults) {
    TheSettings.IdleValveUnit = 2;
    TheSettings.AirMeter = 6;
    TheSettings.InvertingCable = true;
    TheSettings.ReduceCpuLoad = false;
    TheSettings.GraphColours[3] = 255;
    TheSettings.GraphChannels[1] = 7;
    TheSettings.InjectorFlow = 300;
    for (QWidget* w : Placed())
        if (w)
            w->move(40, 70);
    ASSERT_FALSE(QFile::exists(path));

    TheSettingsWindow = new SettingsWindow;

    ExpectDefaults(TheSettings);
    EXPECT_EQ(TheCommentWindow->ModelText(), QStringLiteral("Моя машина"));
    EXPECT_EQ(TheCommentWindow->EngineText(), QStringLiteral("Железный"));
    EXPECT_EQ(TheCommentWindow->TransmissionText(), QStringLiteral("Гусеничный привод"));
    EXPECT_TRUE(TheCommentWindow->DescriptionLines().isEmpty());
    EXPECT_TRUE(TheCommentWindow->ReasonsLines().isEmpty());
    for (QWidget* w : Placed()) {
        if (w) {
            EXPECT_EQ(w->pos(), QPoint(0, 0)) << w->windowTitle().toStdString();
        }
    }
}

TEST_F(SettingsGlue, WrittenFileReadsBack) {
    TheSettingsWindow = new SettingsWindow;
    const auto windows = Placed();
    for (int n = 3; n <= 9; ++n)
        windows[n]->move(100 * n + 1, 10 * n + 2);
    TheCommentWindow->SetModelText(QStringLiteral("Тойота Камри, 1996"));
    TheCommentWindow->SetEngineText(QStringLiteral("3S-FE"));
    TheCommentWindow->SetTransmissionText(QString());
    TheCommentWindow->SetReasons({QStringLiteral("не в файле настроек")});
    TheSettings.IdleValveUnit = 2;
    TheSettings.ReduceCpuLoad = false;
    TheSettings.GraphChannels[5] = 31;

    ASSERT_TRUE(TheSettingsWindow->WriteSettings());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::string bytes = f.readAll().toStdString();
        EXPECT_NE(bytes.find(Utf8ToCp1251("Marka=Тойота Камри, 1996\r\nDVS=3S-FE\r\nTransm=\r\n")),
                  std::string::npos);
        EXPECT_NE(bytes.find("6X=601\r\n6Y=62\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("9X=901\r\n9Y=92\r\n"), std::string::npos);
    }

    for (QWidget* w : windows)
        if (w)
            w->move(0, 0);
    TheCommentWindow->SetModelText(QStringLiteral("x"));
    TheCommentWindow->SetEngineText(QStringLiteral("y"));
    TheCommentWindow->SetTransmissionText(QStringLiteral("z"));
    TheSettings = Settings{};

    TheSettingsWindow->ReadSettings();

    for (int n = 3; n <= 9; ++n)
        EXPECT_EQ(windows[n]->pos(), QPoint(100 * n + 1, 10 * n + 2)) << "window " << n;
    EXPECT_EQ(TheCommentWindow->ModelText(), QStringLiteral("Тойота Камри, 1996"));
    EXPECT_EQ(TheCommentWindow->EngineText(), QStringLiteral("3S-FE"));
    EXPECT_EQ(TheCommentWindow->TransmissionText(), QString()) << "an empty field stays empty";
    EXPECT_EQ(TheSettings.IdleValveUnit, 2);
    EXPECT_FALSE(TheSettings.ReduceCpuLoad);
    EXPECT_EQ(TheSettings.GraphChannels[5], 31);

    // A new run: the windows made afresh take the places of the last run.
    delete TheSettingsWindow;
    TheSettingsWindow = nullptr;
    delete TheCommentWindow;
    TheCommentWindow = new CommentWindow;
    TheSettingsWindow = new SettingsWindow;
    EXPECT_EQ(TheCommentWindow->pos(), QPoint(601, 62));
    EXPECT_EQ(TheSettingsWindow->pos(), QPoint(901, 92));
    EXPECT_EQ(TheCommentWindow->ModelText(), QStringLiteral("Тойота Камри, 1996"));
    EXPECT_TRUE(TheCommentWindow->ReasonsLines().isEmpty()) << "the reasons are not carried between runs";
}

TEST_F(SettingsGlue, FileValuesReachTheWindowsAsTheyAre) {
    WriteFile("[Main]\r\nVersion=7090\r\n[Param]\r\nKHH=2\r\n[Koment]\r\nMarka=\r\n"
              "[FormPos]\r\n6X=-20\r\n6Y=30\r\n9X=15\r\n9Y=16\r\n");
    TheSettingsWindow = new SettingsWindow;
    EXPECT_EQ(TheSettings.IdleValveUnit, 2);
    EXPECT_EQ(TheCommentWindow->ModelText(), QString()) << "an empty value is not the default";
    EXPECT_EQ(TheCommentWindow->EngineText(), QStringLiteral("Железный"));
    EXPECT_EQ(TheCommentWindow->pos(), QPoint(-20, 30));
    EXPECT_EQ(TheSettingsWindow->pos(), QPoint(15, 16));
    EXPECT_EQ(TheGraphWindow->pos(), QPoint(0, 0));
}

TEST_F(SettingsGlue, UnwritableFileIsReportedWithItsName) {
    TheSettingsWindow = new SettingsWindow;
    const QString bad = dir.filePath(QStringLiteral("no-such-folder/DvigatronByKvazir77.ini"));
    SettingsWindow::SetSettingsFileOverride(bad);
    EXPECT_EQ(SettingsWindow::SettingsFileName(), bad);
    const FileWriteResult written = TheSettingsWindow->WriteSettings();
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.Reason.empty()) << "the exit's message says why";
    EXPECT_FALSE(QFile::exists(bad));
}

TEST_F(SettingsGlue, DefaultFileLivesBesideTheProgramOrInTheUserFolder) {
    SettingsWindow::SetSettingsFileOverride(QString());
    const QString name = SettingsWindow::SettingsFileName();
    EXPECT_TRUE(name.endsWith(QStringLiteral("/DvigatronByKvazir77.ini"))) << name.toStdString();
    SettingsWindow::SetSettingsFileOverride(path);
    EXPECT_EQ(SettingsWindow::SettingsFileName(), path);
}

TEST_F(SettingsGlue, MainWindowPlaceIsWindowOne) {
    // The main window is made first at start; the device folder is the run's empty one.
    TheMainWindow = new MainWindow;
    TheMainWindow->move(33, 44);
    TheSettingsWindow = new SettingsWindow;
    EXPECT_EQ(TheMainWindow->pos(), QPoint(0, 0)) << "no file: top left corner";
    TheMainWindow->move(321, 123);
    ASSERT_TRUE(TheSettingsWindow->WriteSettings());
    TheMainWindow->move(0, 0);
    TheSettingsWindow->ReadSettings();
    EXPECT_EQ(TheMainWindow->pos(), QPoint(321, 123));
    delete TheSettingsWindow;
    TheSettingsWindow = nullptr;
    delete TheMainWindow;
    TheMainWindow = nullptr;
}
