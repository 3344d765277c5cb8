// The recorder's session on a virtual clock: frames handed over 1.3 s apart, checkpoints into the
// target on the rule, the minute without a frame, the fallback when the target fails, the
// progress lines and what the end says.
#include "tool/RecordSession.h"
#include "common/TestFolder.h"
#include "files/RecordingFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class Session : public TestFolderTest {
protected:
    void SetUp() override { fs::create_directories(dir_ / "fallback"); }

    std::unique_ptr<RecordSession> Make(long limit, bool terminal = false) {
        Recording attachments;
        attachments.Reasons = {"стенд"};
        RecordOutput output{[this](std::string_view t) { progress_ += t; },
                            [this](std::string_view t) { messages_ += t; }};
        return std::make_unique<RecordSession>(Target(), attachments, limit, Settings{}, terminal, output,
                                               std::vector<FallbackFolder>{{(dir_ / "fallback").string()}},
                                               "dvg-record-test.dvg", *store_);
    }
    std::string Target() const { return (dir_ / "run.dvg").string(); }
    std::string Fallback() const { return (dir_ / "fallback" / "dvg-record-test.dvg").string(); }
    // Frames in a file; -1 when there is none.
    static int FramesIn(const std::string& path) {
        if (!fs::exists(path))
            return -1;
        const RecordingReadResult r = LoadRecordingFile(path);
        EXPECT_EQ(r.Status, RecordingReadStatus::Ok) << r.Message;
        return static_cast<int>(r.Value.Frames.size());
    }
    // The receiver hands over a frame; the session's next step at now_ (1.3 s later) takes it.
    bool Frame(RecordSession& s) {
        rx_.Data[0][0] = !rx_.Data[0][0];
        now_ += 1300;
        queue_.Push(rx_, now_ * 1'000'000);
        return s.Step(now_, 0, queue_);
    }
    void Frames(RecordSession& s, int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(Frame(s));
    }
    void Wake(RecordSession& s, int64_t at) {
        now_ = at;
        EXPECT_FALSE(s.Step(now_, 0, queue_));
    }

    std::unique_ptr<FrameStore> store_ = std::make_unique<FrameStore>();
    RxFrame rx_;
    FrameQueue queue_;
    int64_t now_ = 0;
    std::string progress_, messages_;
};

TEST_F(Session, CheckpointsTheFirstFrameEveryTwentiethAndTheMinuteWithoutAFrame) {
    auto s = Make(kMaxFrames);
    s->Begin(now_);
    Wake(*s, 200);
    EXPECT_EQ(FramesIn(Target()), -1) << "nothing before the first frame";
    Frames(*s, 1);
    EXPECT_EQ(FramesIn(Target()), 1);
    Frames(*s, 19);
    EXPECT_EQ(FramesIn(Target()), 1) << "frames 2 to 20 wait";
    Frames(*s, 1);
    EXPECT_EQ(FramesIn(Target()), 21);
    Frames(*s, 4); // then the ECU falls silent
    const int64_t written = now_ - 4 * 1300;
    Wake(*s, written + 59'999);
    EXPECT_EQ(FramesIn(Target()), 21);
    Wake(*s, written + 60'000);
    EXPECT_EQ(FramesIn(Target()), 25) << "a minute after the last checkpoint";
    Wake(*s, written + 200'000);
    EXPECT_EQ(s->Finish(StopReason::FrameLimit), 0);
    EXPECT_EQ(FramesIn(Target()), 25);
    EXPECT_EQ(messages_, "Данные в: " + Target() + ", кадров: 25\n");
}

TEST_F(Session, ProgressIsALinePerFrameOrOneLineRewrittenOnATerminal) {
    auto plain = Make(3);
    plain->Begin(now_);
    Wake(*plain, 100);
    Frames(*plain, 2);
    EXPECT_EQ(progress_.find("Кадров: 1/3  00:00:01  4.А  Частота вращ.: "), 0u) << progress_;
    EXPECT_NE(progress_.find("\nКадров: 2/3  00:00:02  "), std::string::npos) << progress_;
    EXPECT_EQ(std::count(progress_.begin(), progress_.end(), '\n'), 2) << "no line without a frame";

    progress_.clear();
    now_ = 0;
    auto term = Make(3, true);
    term->Begin(now_);
    EXPECT_EQ(progress_, "\rКадров: 0/3  00:00:00  ждём первый кадр\033[K");
    Wake(*term, 200);
    Wake(*term, 400);
    EXPECT_EQ(progress_, "\rКадров: 0/3  00:00:00  ждём первый кадр\033[K") << "unchanged: not written again";
    Wake(*term, 1000);
    EXPECT_NE(progress_.find("\rКадров: 0/3  00:00:01  ждём первый кадр\033[K"), std::string::npos);
    term->Finish(StopReason::Signal);
    EXPECT_EQ(progress_.back(), '\n') << "the terminal's line is ended before the messages";
}

TEST_F(Session, StopsTakingAtTheLimitAndKeepsALateFrameWaiting) {
    auto s = Make(2);
    s->Begin(now_);
    Frames(*s, 2);
    EXPECT_TRUE(s->Full());
    EXPECT_FALSE(Frame(*s));
    EXPECT_FALSE(queue_.Empty()) << "not taken, so still in the queue";
    EXPECT_EQ(s->Finish(StopReason::FrameLimit), 0);
    EXPECT_EQ(FramesIn(Target()), 2);
}

TEST_F(Session, TargetThatFailsMidwaySendsCheckpointsAndTheEndToTheFallback) {
    auto s = Make(kMaxFrames);
    s->Begin(now_);
    Frames(*s, 1);
    ASSERT_EQ(FramesIn(Target()), 1);
    fs::remove(Target());
    fs::create_directories(fs::path(Target()) / "x"); // the name is taken by a folder now
    Frames(*s, 20);
    EXPECT_EQ(FramesIn(Fallback()), 21);
    EXPECT_EQ(messages_, "dvg: " + Target() +
                             ": Ошибка записи в файл.\nПод этим именем уже есть папка.\n"
                             "dvg record: запись идёт в " +
                             Fallback() + "\n");
    messages_.clear();
    Frames(*s, 20);
    EXPECT_EQ(FramesIn(Fallback()), 41);
    EXPECT_EQ(messages_, "") << "said once";
    EXPECT_EQ(s->Finish(StopReason::FrameLimit), 1);
    EXPECT_EQ(messages_, "dvg: " + Target() +
                             ": Ошибка записи в файл.\nПод этим именем уже есть папка.\n"
                             "dvg record: файл " +
                             Target() + " не записан; запись (кадров: 41) сохранена в " + Fallback() + "\n");
}

TEST_F(Session, TargetThatRecoversTakesTheRecordingBackAndTheFallbackGoes) {
    fs::create_directories(fs::path(Target()) / "x");
    auto s = Make(kMaxFrames);
    s->Begin(now_);
    Frames(*s, 1);
    ASSERT_EQ(FramesIn(Fallback()), 1);
    fs::remove_all(Target());
    Frames(*s, 20);
    EXPECT_EQ(FramesIn(Target()), 21);
    EXPECT_EQ(FramesIn(Fallback()), -1);
    EXPECT_NE(messages_.find("dvg record: запись снова идёт в " + Target() + "\n"), std::string::npos)
        << messages_;
    EXPECT_EQ(s->Finish(StopReason::FrameLimit), 0);
}

TEST_F(Session, SuspectFramesAreCountedAndALostPortSavesThenFails) {
    auto s = Make(kMaxFrames);
    s->Begin(now_);
    Frames(*s, 2);
    rx_.Faults = 1; // the receiver doubts the next two frames
    Frames(*s, 2);
    rx_.Faults = 0;
    Frames(*s, 1);
    EXPECT_EQ(s->Suspect(), 2);
    // A line per frame: clean until frame 3, then the count as it grows, kept after a clean frame.
    const size_t third = progress_.find("Кадров: 3/");
    ASSERT_NE(third, std::string::npos) << progress_;
    EXPECT_EQ(progress_.substr(0, third).find("Сбойных"), std::string::npos) << progress_;
    EXPECT_NE(progress_.find("Сбойных кадров: 1\n", third), std::string::npos) << progress_;
    EXPECT_NE(progress_.find("Сбойных кадров: 2\n", progress_.find("Кадров: 5/")), std::string::npos)
        << progress_;
    EXPECT_EQ(s->Finish(StopReason::PortLost), 1) << "saved, but the reading did not end as asked";
    EXPECT_EQ(messages_, "dvg record: порт потерян, чтение остановлено\nДанные в: " + Target() +
                             ", кадров: 5, сбойных кадров: 2\n");
    EXPECT_EQ(FramesIn(Target()), 5);
}

TEST_F(Session, NothingReceivedWritesNothing) {
    auto s = Make(kMaxFrames);
    s->Begin(now_);
    Wake(*s, 120'000);
    EXPECT_EQ(s->Finish(StopReason::ReceiverEnded), 1);
    EXPECT_EQ(messages_,
              "dvg record: приёмник остановился\ndvg record: не принято ни одного кадра, файл не записан\n");
    EXPECT_EQ(FramesIn(Target()), -1);
}

} // namespace

// A file layer whose writes take as long as the test says, on the session's virtual clock: while
// a checkpoint "writes", the receiver keeps completing a frame every 1.3 s and queues it.
class SlowDisk : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        current_ = this;
        SetAtomicFileWriteFn(&SlowWrite);
    }
    void TearDown() override {
        SetAtomicFileWriteFn(nullptr);
        current_ = nullptr;
        Session::TearDown();
    }
    static long SlowWrite(int fd, const void* data, unsigned long size) {
        current_->now_ += current_->writeMs_;
        if (current_->onlyFirstSlow_)
            current_->writeMs_ = 0;
        current_->QueueDue();
        return static_cast<long>(::write(fd, data, size));
    }
    // Frame k (from 1) completes at k * 1.3 s and carries k in its first byte.
    static int64_t DueMs(int k) { return 1300 * static_cast<int64_t>(k); }
    void QueueDue() {
        for (; DueMs(sent_ + 1) <= now_; ++sent_) {
            RxFrame rx;
            for (int bit = 0; bit < 8; ++bit)
                rx.Data[0][static_cast<size_t>(bit)] = (((sent_ + 1) >> bit) & 1) != 0;
            queue_.Push(rx, DueMs(sent_ + 1) * 1'000'000);
        }
    }
    // The tool's loop: the session steps at each frame's notify (or at once when one is waiting).
    void Run(RecordSession& s, int frames) {
        s.Begin(now_);
        while (!s.Full() && sent_ < frames + 200) {
            now_ = std::max(now_, DueMs(sent_ + 1));
            QueueDue();
            const int before = store_->FrameCount; // 1 before the first frame as well
            s.Step(now_, kLocalStart + now_, queue_);
            mostInOneStep_ = std::max(mostInOneStep_, store_->FrameCount - before);
        }
    }

    static inline SlowDisk* current_ = nullptr;
    static constexpr DateTime kLocalStart = 10 * 3600 * 1000; // 10:00:00 local
    int64_t writeMs_ = 0;
    bool onlyFirstSlow_ = false;
    int sent_ = 0;
    int mostInOneStep_ = 0;
};

TEST_F(SlowDisk, ThreeSecondWritesKeepEveryFrameInOrderWithItsOwnTime) {
    writeMs_ = 3000;
    auto s = Make(45);
    Run(*s, 45);
    ASSERT_EQ(store_->FrameCount, 45);
    EXPECT_EQ(mostInOneStep_, 3) << "the frames that came during a write waited in the queue";
    EXPECT_EQ(s->Lost(), 0);
    for (int k = 1; k <= 45; ++k) {
        EXPECT_EQ((*store_)[k].Analog[1], k) << "frame " << k;
        EXPECT_EQ((*store_)[k].FrameTime, kLocalStart + DueMs(k)) << "frame " << k << ": its completion time";
    }
    EXPECT_EQ(s->Finish(StopReason::FrameLimit), 0);
    EXPECT_EQ(messages_, "Данные в: " + Target() + ", кадров: 45\n");
    const RecordingReadResult file = LoadRecordingFile(Target());
    ASSERT_EQ(file.Value.Frames.size(), 45u);
    for (int k = 1; k <= 45; ++k)
        EXPECT_EQ(file.Value.Frames[static_cast<size_t>(k - 1)].Analog[1], k)
            << "frame " << k << " in the file";
    EXPECT_EQ(progress_.find("Потеряно"), std::string::npos);
}

TEST_F(SlowDisk, WriteLongerThanTheQueueLosesFramesCountsThemAndFails) {
    // 200 s at the first checkpoint, the others at once.
    writeMs_ = 200'000;
    onlyFirstSlow_ = true;
    auto s = Make(150);
    Run(*s, 150);
    // Frames 2 to 154 fall due during the write and 155 just before the next intake: 154 frames
    // for the queue's 128 places.
    const int lost = 154 - static_cast<int>(FrameQueue::kCapacity);
    EXPECT_EQ(s->Lost(), lost);
    ASSERT_EQ(store_->FrameCount, 150);
    // Frames 1 to 129 arrived in order (the first and the 128 queued), then the gap of the lost ones.
    EXPECT_EQ((*store_)[129].Analog[1], 129);
    EXPECT_EQ((*store_)[130].Analog[1], static_cast<uint8_t>(130 + lost));
    EXPECT_NE(progress_.find("  Потеряно кадров: " + std::to_string(lost) + "\n"), std::string::npos)
        << progress_;
    EXPECT_EQ(s->Finish(StopReason::FrameLimit), 1) << "saved, but not everything sent";
    EXPECT_EQ(messages_,
              "Данные в: " + Target() + ", кадров: 150, потеряно кадров: " + std::to_string(lost) + "\n");
    EXPECT_EQ(FramesIn(Target()), 150);
}
