// The main window's recovery copy of a reading in progress: kept in the user's data folder while
// reading, gone after a save or a new reading, named at the next start; and the port given back
// at the program's end.
#include "MainWindowFixture.h"

#include "files/InstanceLock.h"
#include "files/RecordingFile.h"
#include "ui/CommentWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdlib>

namespace {

// The user's data folder is the test's own folder.
class RecoveryTest : public MainWindowTest {
protected:
    void SetUp() override {
        const char* was = std::getenv("XDG_DATA_HOME");
        savedData_ = was ? was : "";
        setenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
    }
    QString CopyPath() const { return dir.filePath(QStringLiteral("data/Dvigatron/recovery.dvg")); }
    // Frames in the copy; -1 when there is none.
    int FramesInCopy() const {
        if (!QFileInfo::exists(CopyPath()))
            return -1;
        const RecordingReadResult r = LoadRecordingFile(QFile::encodeName(CopyPath()).toStdString());
        EXPECT_EQ(r.Status, RecordingReadStatus::Ok) << r.Message;
        return static_cast<int>(r.Value.Frames.size());
    }
    void StartReading() {
        TheMainWindow->portBox->setCurrentIndex(0);
        Click(TheMainWindow->readButton);
        ASSERT_FALSE(Idle.Load());
    }
    void ReceiveMany(int n) {
        for (int i = 0; i < n; ++i)
            Receive(i);
    }
    std::string savedData_;
};

TEST_F(RecoveryTest, ReadingKeepsACopyThatASaveRemoves) {
    StartReading();
    EXPECT_EQ(FramesInCopy(), -1);
    Receive();
    EXPECT_EQ(FramesInCopy(), 1) << "the first frame at once";
    ReceiveMany(24);
    EXPECT_EQ(FramesInCopy(), 21) << "then every 20 frames";
    Click(TheMainWindow->readButton); // stop
    EXPECT_EQ(FramesInCopy(), 25) << "the stop writes the rest";
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Чтение остановлено...."));

    TheCommentWindow->SetReasons({QStringLiteral("проверка")});
    dialogs.SaveAnswers.push_back(SaveChoice{Path("table"), 2});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(FramesInCopy(), 25) << "a table export cannot be loaded again: the copy stays";
    dialogs.SaveAnswers.push_back(SaveChoice{Path("no/such/folder/run"), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(FramesInCopy(), 25) << "a failed save keeps it";
    dialogs.SaveAnswers.push_back(SaveChoice{Path("run"), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные в: run.dvg"));
    EXPECT_EQ(FramesInCopy(), -1) << "saved: the copy goes";
}

TEST_F(RecoveryTest, NewReadingReplacesTheCopyALoadLeavesIt) {
    StartReading();
    ReceiveMany(3);
    Click(TheMainWindow->readButton);
    ASSERT_EQ(FramesInCopy(), 3);

    // A file to load later: this reading, saved.
    TheCommentWindow->SetReasons({QStringLiteral("проверка")});
    dialogs.SaveAnswers.push_back(SaveChoice{Path("other"), 1});
    TheMainWindow->saveAction->trigger();
    ASSERT_EQ(FramesInCopy(), -1);

    // Loading a recording and saving it leaves the copy of the reading before alone.

    StartReading();
    ReceiveMany(2);
    Click(TheMainWindow->readButton);
    ASSERT_EQ(FramesInCopy(), 2);
    TheMainWindow->LoadRecording(Path("other.dvg"));
    ASSERT_EQ(TheFrameStore.FrameCount, 3);
    dialogs.SaveAnswers.push_back(SaveChoice{Path("other-again"), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(FramesInCopy(), 2) << "the loaded recording was saved, not the reading";

    StartReading();
    EXPECT_EQ(FramesInCopy(), -1) << "a new reading: the old copy is put aside...";
    const QString previous = QFileInfo(CopyPath()).dir().filePath(QStringLiteral("recovery-previous.dvg"));
    EXPECT_TRUE(QFileInfo::exists(previous)) << "...as the previous copy, never deleted unseen";
}

TEST_F(RecoveryTest, ExitWhileReadingKeepsEveryFrameAndGivesThePortBack) {
    StartReading();
    ReceiveMany(7);
    fake.ClearEvents();
    TheMainWindow->exitAction->trigger();
    EXPECT_EQ(FramesInCopy(), 7);
    EXPECT_EQ(fake.Events(), std::vector<std::string>{"close"});
    EXPECT_EQ(fake.OpenDescriptors(), 0);
}

TEST_F(RecoveryTest, NextStartNamesTheCopyOnceAndItOpensWithTheNormalLoad) {
    StartReading();
    ReceiveMany(4);
    TheMainWindow->exitAction->trigger();
    Finish();

    Start({});
    TheMainWindow->AnnounceRecovery();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    const QString message = dialogs.Messages()[0];
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(CopyPath()))) << message.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Найдена несохранённая запись"))) << message.toStdString();

    dialogs.OpenAnswers.push_back(CopyPath());
    TheMainWindow->loadAction->trigger();
    EXPECT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные из: recovery.dvg"));

    // Saved under a name of the user's, the copy has done its work.
    TheCommentWindow->SetReasons({QStringLiteral("после сбоя")});
    dialogs.SaveAnswers.push_back(SaveChoice{Path("rescued"), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные в: rescued.dvg"));
    EXPECT_EQ(FramesInCopy(), -1);
    TheMainWindow->AnnounceRecovery();
    EXPECT_EQ(dialogs.Messages().size(), 1u) << "nothing to name any more";
}

// "Читать" after the start-up message, without loading the copy: the copy is put aside as the
// previous one, named at the next start, where the box's "Открыть" loads it.
TEST_F(RecoveryTest, AReadingAfterTheMessageKeepsTheCopyThatOpenOffersNextTime) {
    StartReading();
    ReceiveMany(4);
    TheMainWindow->exitAction->trigger();
    Finish();

    Start({});
    TheMainWindow->AnnounceRecovery(); // the user presses OK...
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Открыть"));
    StartReading(); // ...and "Читать"
    ReceiveMany(2);
    TheMainWindow->exitAction->trigger();
    Finish();

    Start({});
    const QString previous = QFileInfo(CopyPath()).dir().filePath(QStringLiteral("recovery-previous.dvg"));
    dialogs.OfferAnswers.push_back(true);
    TheMainWindow->AnnounceRecovery();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].contains(QDir::toNativeSeparators(previous)))
        << dialogs.Messages()[0].toStdString();
    EXPECT_EQ(TheFrameStore.FrameCount, 2) << "\"Открыть\" loads the first copy named: the last reading";
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные из: recovery.dvg"));
}

// Copies of other program windows: those of windows that ended are named too, one still being
// written by a running window is not.
TEST_F(RecoveryTest, CopiesOfEndedWindowsAreNamedNotThoseOfRunningOnes) {
    const QString folder = dir.filePath(QStringLiteral("data/Dvigatron"));
    ASSERT_EQ(QFileInfo(CopyPath()).path(), folder);
    auto copy = [&](const char* name) { return QDir(folder).filePath(QString::fromLatin1(name)); };
    Recording r;
    r.Frames.resize(2);
    for (const char* name : {"recovery.dvg", "recovery-2.dvg", "recovery-3.dvg"})
        ASSERT_TRUE(SaveRecordingFile(QFile::encodeName(copy(name)).toStdString(), r)) << name;
    // Slot 3 is a running window's: it holds the lock.
    InstanceLock running = InstanceLock::Take(QFile::encodeName(copy("recovery-3.dvg.lock")).toStdString());
    ASSERT_TRUE(running.Held());

    TheMainWindow->AnnounceRecovery();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    const QString message = dialogs.Messages()[0];
    EXPECT_EQ(message, QStringLiteral("Найдены несохранённые записи прошлых чтений:\n") +
                           QDir::toNativeSeparators(copy("recovery.dvg")) + QLatin1Char('\n') +
                           QDir::toNativeSeparators(copy("recovery-2.dvg")) +
                           QStringLiteral("\nИх можно открыть через \"Файл\" - \"Загрузить\"."));

    // This window's reading replaces its own copy only.
    StartReading();
    ReceiveMany(1);
    EXPECT_EQ(FramesInCopy(), 1);
    EXPECT_TRUE(QFileInfo::exists(copy("recovery-2.dvg")));
    EXPECT_TRUE(QFileInfo::exists(copy("recovery-3.dvg")));
}

TEST_F(RecoveryTest, NoCopyNoMessage) {
    TheMainWindow->AnnounceRecovery();
    EXPECT_TRUE(dialogs.Messages().empty());
    Record(3); // frames without a started reading (a test's intake) keep no copy
    EXPECT_EQ(FramesInCopy(), -1);
}

} // namespace
