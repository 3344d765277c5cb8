// The main window's intake when file writes are slow: the recovery copy's checkpoints "take" 3 s
// of a virtual clock while the receiver keeps queueing a frame every 1.3 s; every frame is kept,
// in order, with its own time. A queue that overflows is counted and shown in the information
// field while reading and at the stop.
#include "MainWindowFixture.h"

#include "files/RecordingFile.h"
#include "files/WriterLock.h"
#include "textio/AtomicFile.h"
#include "ui/CommentWindow.h"
#include "ui/LargeDisplayWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdlib>
#include <unistd.h>

namespace {

int64_t virtualNowMs = 0;
constexpr DateTime kLocalStart = 9 * 3'600'000LL; // 9:00:00

DateTime VirtualLocalNow() {
    return kLocalStart + virtualNowMs;
}

class SlowSaveTest : public MainWindowTest {
protected:
    void SetUp() override {
        const char* was = std::getenv("XDG_DATA_HOME");
        savedData_ = was ? was : "";
        setenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
        MainWindowTest::SetUp();
        current_ = this;
        virtualNowMs = 0;
        SetLocalNowSource(&VirtualLocalNow);
        TheMainWindow->steadyClockMs = [] { return virtualNowMs; };
    }
    void TearDown() override {
        SetAtomicFileWriteFn(nullptr);
        current_ = nullptr;
        MainWindowTest::TearDown();
        setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
    }
    static long SlowWrite(int fd, const void* data, unsigned long size) {
        virtualNowMs += current_->writeMs_;
        current_->QueueDue();
        return static_cast<long>(::write(fd, data, size));
    }
    static int64_t DueMs(int k) { return 1300 * static_cast<int64_t>(k); }
    // Frame k (from 1) completes at k * 1.3 s and carries k in its first byte.
    void QueueDue() {
        for (; DueMs(sent_ + 1) <= virtualNowMs; ++sent_) {
            RxFrame rx;
            for (size_t bit = 0; bit < 8; ++bit)
                rx.Data[0][bit] = (((sent_ + 1) >> bit) & 1) != 0;
            TheFrameQueue.Push(rx, DueMs(sent_ + 1) * 1'000'000);
        }
    }
    void StartReading() {
        TheMainWindow->portBox->setCurrentIndex(0);
        Click(TheMainWindow->readButton);
        ASSERT_FALSE(Idle.Load());
    }
    // The intake at each frame's notify, until the store holds frames of this reading.
    void ReadUntil(int frames) {
        while (TheFrameStore.NextFrame - 1 < frames && sent_ < frames + 300) {
            virtualNowMs = std::max(virtualNowMs, DueMs(sent_ + 1));
            QueueDue();
            TheMainWindow->TakeHandedOverFrame();
        }
    }
    static int FramesIn(const QString& path) {
        const RecordingReadResult r = LoadRecordingFile(QFile::encodeName(path).toStdString());
        return r.Status == RecordingReadStatus::Ok ? static_cast<int>(r.Value.Frames.size()) : -1;
    }
    QString CopyPath() const { return dir.filePath(QStringLiteral("data/Dvigatron/recovery.dvg")); }

    static inline SlowSaveTest* current_ = nullptr;
    int64_t writeMs_ = 0;
    int sent_ = 0;
    std::string savedData_;
};

TEST_F(SlowSaveTest, ThreeSecondCopiesKeepEveryFrameInOrderWithItsOwnTime) {
    StartReading();
    writeMs_ = 3000;
    SetAtomicFileWriteFn(&SlowWrite);
    ReadUntil(45);
    ASSERT_EQ(TheFrameStore.FrameCount, 45) << "frames came in threes after each copy";
    for (int k = 1; k <= 45; ++k) {
        EXPECT_EQ(TheFrameStore[k].Analog[1], k) << "frame " << k;
        EXPECT_EQ(TheFrameStore[k].FrameTime, kLocalStart + DueMs(k))
            << "frame " << k << ": its completion time";
    }
    Click(TheMainWindow->readButton); // stop: the copy takes the rest
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Чтение остановлено...."));
    const RecordingReadResult copy = LoadRecordingFile(QFile::encodeName(CopyPath()).toStdString());
    ASSERT_EQ(copy.Status, RecordingReadStatus::Ok) << copy.Message;
    ASSERT_EQ(copy.Value.Frames.size(), 45u);
    for (int k = 1; k <= 45; ++k)
        EXPECT_EQ(copy.Value.Frames[static_cast<size_t>(k - 1)].Analog[1], k)
            << "frame " << k << " in the copy";
}

TEST_F(SlowSaveTest, AFullQueueIsCountedAndShownWhileReadingAndAtTheStop) {
    StartReading();
    ReadUntil(1);
    // The window thread is held up for 175 s: 134 frames fall due, the queue holds 128.
    virtualNowMs += 175'000;
    QueueDue();
    ASSERT_EQ(TheFrameQueue.Lost(), 6);
    TheMainWindow->TakeHandedOverFrame();
    EXPECT_EQ(TheFrameStore.FrameCount, 129);
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Идёт считывание.... Потеряно кадров: 6"));
    ReadUntil(131);
    EXPECT_EQ(TheFrameStore[130].Analog[1], 136) << "after the gap of the lost frames";
    Click(TheMainWindow->readButton);
    const QString stop = QStringLiteral("Чтение остановлено.... Потеряно кадров: 6");
    EXPECT_EQ(TheMainWindow->infoField->text(), stop);
    EXPECT_EQ(TheLargeDisplayWindow->infoField->text(), stop);
    // Wider than the field: the whole text is its tooltip, the beginning is what it shows.
    EXPECT_EQ(TheMainWindow->infoField->toolTip(), stop);
    EXPECT_EQ(TheMainWindow->infoField->cursorPosition(), 0);
    StartReading();
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Идёт считывание...."));
    EXPECT_EQ(TheMainWindow->infoField->toolTip(),
              QStringLiteral("Отображается некоторая справочная информация"))
        << "a text that fits keeps the field's hint";
    EXPECT_EQ(TheFrameQueue.Lost(), 0) << "counted per reading";
}

// "Сохранить" onto a file that a recorder is writing would be overwritten by its next checkpoint:
// refused with the recorder's pid, the recording stays in memory; this window's own recovery
// copy is not another writer.
TEST_F(SlowSaveTest, SaveOntoAFileARecorderWritesIsRefused) {
    Record(3);
    TheCommentWindow->SetReasons({QStringLiteral("проверка")});
    const std::string target = QFile::encodeName(Path("run.dvg")).toStdString();
    {
        const WriterLock recorder = TakeWriterLock(target); // as dvg record holds it
        ASSERT_TRUE(recorder.lock.Held());
        dialogs.SaveAnswers.push_back(SaveChoice{Path("run.dvg"), 1});
        TheMainWindow->saveAction->trigger();
        EXPECT_EQ(dialogs.Messages().back(), QStringLiteral("Ошибка записи в файл.\nФайл сейчас записывает "
                                                            "другой процесс (pid %1).")
                                                 .arg(::getpid()));
        EXPECT_FALSE(QFileInfo::exists(Path("run.dvg")));
    }
    dialogs.SaveAnswers.push_back(SaveChoice{Path("run.dvg"), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(FramesIn(Path("run.dvg")), 3) << "saved once the recorder has ended";
    EXPECT_FALSE(QFileInfo::exists(Path("run.dvg.lock"))) << "the save's lock goes with it";

    dialogs.SaveAnswers.push_back(SaveChoice{CopyPath(), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(FramesIn(CopyPath()), 3) << "the window's own copy slot is its own to write";
}

} // namespace
