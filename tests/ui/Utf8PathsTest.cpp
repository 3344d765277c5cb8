// File names and port names cross from the shell to the core as UTF-8 at every place: the core
// opens every file through its UTF-8 name (on Windows through the wide name made from it), so a
// conversion through the 8-bit code page (QFile::encodeName on Windows) would lose a name like
// "C:\Users\Иван\...". Each place is gone through once with Cyrillic names: the typed port, the
// save (the writer lock, the recording, the table), the load, the recovery copy's name in the
// start message, and the settings file read and written.
#include "MainWindowFixture.h"

#include "files/RecordingFile.h"
#include "ui/CommentWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace {

const QString kUser = QStringLiteral("Иван Ёлкин");

// The user's data folder (where the recovery copy goes) under a Cyrillic name.
class Utf8PathsTest : public MainWindowTest {
protected:
    void SetUp() override {
        const char* was = std::getenv("XDG_DATA_HOME");
        savedData_ = was ? was : "";
        ASSERT_TRUE(QDir(dir.path()).mkpath(kUser));
        setenv("XDG_DATA_HOME", dir.filePath(kUser).toStdString().c_str(), 1);
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
    }
    QString CopyPath() const { return dir.filePath(kUser + QStringLiteral("/Dvigatron/recovery.dvg")); }
    QString InUserFolder(const QString& name) const { return dir.filePath(kUser + QLatin1Char('/') + name); }
    std::string savedData_;
};

TEST_F(Utf8PathsTest, PortRecordingTableRecoveryCopyAndLoadKeepCyrillicNames) {
    // A port typed as a device path reaches the port module by its own name.
    const std::string port = "/fake/порт-" + kUser.toStdString();
    fake.Devices.insert(port);
    const QString typed = QString::fromStdString(port);
    for (int n = 1; n <= typed.size(); ++n)
        TheMainWindow->portBox->setEditText(typed.left(n));
    emit TheMainWindow->portBox->lineEdit()->editingFinished();
    const std::vector<std::string> events = fake.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "open " + port), events.end()) << "the typed port";

    Click(TheMainWindow->readButton);
    ASSERT_FALSE(Idle.Load());
    for (int i = 0; i < 3; ++i)
        Receive(i);
    TheMainWindow->exitAction->trigger();
    Finish();

    // The copy in the Cyrillic data folder is named at the next start and loads.
    Start({});
    ASSERT_TRUE(QFileInfo::exists(CopyPath()));
    TheMainWindow->AnnounceRecovery();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].contains(QDir::toNativeSeparators(CopyPath())))
        << dialogs.Messages()[0].toStdString();
    dialogs.OpenAnswers.push_back(CopyPath());
    TheMainWindow->loadAction->trigger();
    EXPECT_EQ(TheFrameStore.FrameCount, 3);

    // Saved as a recording and as a table under Cyrillic names, each exactly that file.
    TheCommentWindow->SetReasons({QStringLiteral("проверка имён")});
    dialogs.SaveAnswers.push_back(SaveChoice{InUserFolder(QStringLiteral("Поездка")), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные в: Поездка.dvg"));
    const RecordingReadResult saved =
        LoadRecordingFile(InUserFolder(QStringLiteral("Поездка.dvg")).toStdString());
    ASSERT_EQ(saved.Status, RecordingReadStatus::Ok) << saved.Message;
    EXPECT_EQ(saved.Value.Frames.size(), 3u);
    EXPECT_FALSE(QFileInfo::exists(CopyPath())) << "the save names the reading's copy as done";
    dialogs.SaveAnswers.push_back(SaveChoice{InUserFolder(QStringLiteral("Таблица")), 2});
    TheMainWindow->saveAction->trigger();
    EXPECT_TRUE(QFileInfo::exists(InUserFolder(QStringLiteral("Таблица.csv"))));

    // And loaded again by its name.
    dialogs.OpenAnswers.push_back(InUserFolder(QStringLiteral("Поездка.dvg")));
    TheMainWindow->loadAction->trigger();
    EXPECT_EQ(TheFrameStore.FrameCount, 3);
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные из: Поездка.dvg"));
}

TEST_F(Utf8PathsTest, SettingsFileUnderACyrillicNameIsReadAndWritten) {
    const QString path = InUserFolder(QStringLiteral("Настройки/DvigatronByKvazir77.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Main]\r\nVersion=7090\r\n[Param]\r\nLowCP=0\r\n");
    }
    SettingsWindow::SetSettingsFileOverride(path);
    TheSettingsWindow->ReadSettings();
    EXPECT_FALSE(TheSettings.ReduceCpuLoad) << "read from the Cyrillic name";

    TheSettings.ReduceCpuLoad = true;
    ASSERT_TRUE(TheSettingsWindow->WriteSettings().Ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("LowCP=1")) << "written to the Cyrillic name";
}

} // namespace
