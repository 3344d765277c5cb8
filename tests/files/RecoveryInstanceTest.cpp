// Recovery copies of several program instances in one data folder: each instance keeps its own
// slot while it runs, a second instance never removes or overwrites a running one's copy, and
// the copies of instances that ended are named and can be rescued.
#include "common/TestFolder.h"
#include "files/RecordingFile.h"
#include "files/RecoveryCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>
#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class RecoveryInstances : public TestFolderTest {
protected:
    void SetUp() override {
        folder_ = (dir_ / "Dvigatron").string(); // made by the first instance
    }

    std::string Slot(int n) const { return (fs::path(folder_) / RecoveryCopy::SlotName(n)).string(); }
    // A reading of n frames whose first data byte is `tag`, written to the copy at its stop.
    void Read(RecoveryCopy& copy, int n, uint8_t tag) {
        auto store = std::make_unique<FrameStore>();
        store->NextFrame = 1;
        copy.ReadingStarted(0);
        for (int i = 0; i < n; ++i) {
            RxFrame rx;
            for (size_t j = 0; j < 8; ++j)
                rx.Data[0][j] = ((tag >> j) & 1) != 0;
            TakeFrame(*store, rx, 0);
            copy.FrameTaken(*store, {}, 1300 * i);
        }
        copy.ReadingStopped(*store, {}, 1300 * n);
    }
    // Frames in the file and the first data byte of its first frame (Analog[1]); nullopt for no file.
    static std::optional<std::pair<size_t, uint8_t>> Content(const std::string& path) {
        if (!fs::exists(path))
            return std::nullopt;
        const RecordingReadResult r = LoadRecordingFile(path);
        EXPECT_EQ(r.Status, RecordingReadStatus::Ok) << path << ": " << r.Message;
        if (r.Value.Frames.empty())
            return std::pair<size_t, uint8_t>{0, 0};
        return std::pair<size_t, uint8_t>{r.Value.Frames.size(), r.Value.Frames[0].Analog[1]};
    }

    std::string folder_;
};

using Copies = std::vector<std::string>;

TEST_F(RecoveryInstances, ASecondInstanceKeepsItsOwnCopy) {
    RecoveryCopy first = RecoveryCopy::ForThisInstance(folder_);
    RecoveryCopy second = RecoveryCopy::ForThisInstance(folder_);
    ASSERT_EQ(first.Path(), Slot(1));
    ASSERT_EQ(second.Path(), Slot(2));

    Read(first, 3, 0x11);
    first.ReadingStarted(0); // still reading...
    Read(first, 5, 0x11);
    Read(second, 2, 0x22); // ...while the second window starts a reading of its own
    EXPECT_EQ(Content(Slot(1)), (std::pair<size_t, uint8_t>{5, 0x11}))
        << "the first reading's copy is untouched";
    EXPECT_EQ(Content(Slot(2)), (std::pair<size_t, uint8_t>{2, 0x22}));

    EXPECT_TRUE(second.Unfollowed().empty())
        << "neither its own reading's copy nor one still running elsewhere";
    EXPECT_EQ(first.Unfollowed(), (Copies{RecoveryCopy::PreviousName(Slot(1))}))
        << "only the reading its restart put aside";
    second.Saved((dir_ / "second.dvg").string());
    EXPECT_FALSE(fs::exists(Slot(2)));
    EXPECT_TRUE(second.Unfollowed().empty());
}

TEST_F(RecoveryInstances, CopiesOfEndedInstancesAreNamedAndRescued) {
    {
        RecoveryCopy ended1 = RecoveryCopy::ForThisInstance(folder_);
        RecoveryCopy ended2 = RecoveryCopy::ForThisInstance(folder_);
        Read(ended1, 4, 0x41);
        Read(ended2, 6, 0x42);
    } // both end without a save
    // A copy is named by the instance that takes its slot over, and by any instance while its slot
    // is free.
    RecoveryCopy next = RecoveryCopy::ForThisInstance(folder_);
    ASSERT_EQ(next.Path(), Slot(1)) << "an ended instance's slot is free again";
    EXPECT_EQ(next.Unfollowed(), (Copies{Slot(1), Slot(2)}));
    RecoveryCopy third = RecoveryCopy::ForThisInstance(folder_);
    ASSERT_EQ(third.Path(), Slot(2));
    EXPECT_EQ(third.Unfollowed(), (Copies{Slot(2)}));
    EXPECT_EQ(next.Unfollowed(), (Copies{Slot(1)})) << "slot 2 is the third window's now";

    // Loaded and saved under the user's name, a copy goes; not one whose slot another window holds.
    next.Loaded(Slot(2));
    next.Saved((dir_ / "rescued2.dvg").string());
    EXPECT_TRUE(fs::exists(Slot(2)));
    next.Loaded(Slot(1));
    next.Saved((dir_ / "rescued1.dvg").string());
    EXPECT_FALSE(fs::exists(Slot(1)));
    // A load of a file that is no copy, saved: no copy goes.
    third.Loaded((dir_ / "other.dvg").string());
    third.Saved((dir_ / "other2.dvg").string());
    EXPECT_EQ(Content(Slot(2)), (std::pair<size_t, uint8_t>{6, 0x42}));
    third.Loaded(Slot(2));
    third.Saved((dir_ / "rescued2.dvg").string());
    EXPECT_FALSE(fs::exists(Slot(2)));
}

// "Читать" after the start-up message, without loading the copy it named: the copy is the one
// record of an unsaved reading, so it is put aside as the previous copy (one generation) and
// named at the next start, loadable and removed once saved.
TEST_F(RecoveryInstances, ANewReadingKeepsTheCopyBeforeItAsThePreviousOne) {
    const std::string previous = RecoveryCopy::PreviousName(Slot(1));
    EXPECT_EQ(fs::path(previous).filename(), "recovery-previous.dvg");
    EXPECT_EQ(fs::path(RecoveryCopy::PreviousName(Slot(2))).filename(), "recovery-2-previous.dvg");
    {
        RecoveryCopy ended = RecoveryCopy::ForThisInstance(folder_);
        Read(ended, 4, 0x41);
    }
    {
        RecoveryCopy next = RecoveryCopy::ForThisInstance(folder_);
        ASSERT_EQ(next.Unfollowed(), (Copies{Slot(1)}));
        Read(next, 2, 0x42);
        EXPECT_EQ(Content(Slot(1)), (std::pair<size_t, uint8_t>{2, 0x42}));
        EXPECT_EQ(Content(previous), (std::pair<size_t, uint8_t>{4, 0x41})) << "the ended reading is kept";
        Read(next, 3, 0x43);
        EXPECT_EQ(Content(previous), (std::pair<size_t, uint8_t>{2, 0x42})) << "one generation only";
        EXPECT_EQ(next.Unfollowed(), (Copies{previous})) << "its own reading is still followed";
    }
    // Another window names both while the slot is free, and not while it is held.
    RecoveryCopy holder = RecoveryCopy::ForThisInstance(folder_);
    RecoveryCopy other = RecoveryCopy::ForThisInstance(folder_);
    ASSERT_EQ(other.Path(), Slot(2));
    EXPECT_TRUE(other.Unfollowed().empty());
    EXPECT_EQ(holder.Unfollowed(), (Copies{Slot(1), previous}));
    holder.Loaded(previous);
    holder.Saved((dir_ / "rescued.dvg").string());
    EXPECT_FALSE(fs::exists(previous)) << "saved under the user's name, the previous copy goes";
    EXPECT_EQ(Content(Slot(1)), (std::pair<size_t, uint8_t>{3, 0x43}));
}

TEST_F(RecoveryInstances, EveryoneHoldsASlot) {
    std::vector<RecoveryCopy> running;
    for (int n = 1; n <= RecoveryCopy::kSlots; ++n) {
        running.push_back(RecoveryCopy::ForThisInstance(folder_));
        EXPECT_EQ(running.back().Path(), Slot(n));
    }
    RecoveryCopy extra = RecoveryCopy::ForThisInstance(folder_);
    EXPECT_EQ(extra.Path(), "") << "no free slot: no copy, as without a data folder";
    Read(extra, 2, 0x55);
    for (int n = 1; n <= RecoveryCopy::kSlots; ++n)
        EXPECT_FALSE(fs::exists(Slot(n))) << n;
    EXPECT_TRUE(extra.Unfollowed().empty());
    EXPECT_EQ(RecoveryCopy::ForThisInstance("").Path(), "");
}

#ifndef _WIN32
// The lock goes with the process however it ends: a killed program's copy is named at the next
// start, whose instance takes the slot over.
TEST_F(RecoveryInstances, AKilledInstancesSlotIsTakenOver) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecoveryCopy copy = RecoveryCopy::ForThisInstance(folder_);
        Read(copy, 3, 0x33);
        copy.ReadingStarted(0); // reading again when it is killed; the copy is put aside then...
        Read(copy, 2, 0x34);    // ...and written anew
        if (write(ready[1], "x", 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(RecoveryCopy::ForThisInstance(folder_).Path(), Slot(2))
        << "slot 1 is held while the child runs";
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    RecoveryCopy next = RecoveryCopy::ForThisInstance(folder_);
    EXPECT_EQ(next.Path(), Slot(1));
    EXPECT_EQ(next.Unfollowed(), (Copies{Slot(1), RecoveryCopy::PreviousName(Slot(1))}));
    EXPECT_EQ(Content(Slot(1)), (std::pair<size_t, uint8_t>{2, 0x34}));
    EXPECT_EQ(Content(RecoveryCopy::PreviousName(Slot(1))), (std::pair<size_t, uint8_t>{3, 0x33}));
}
#endif

} // namespace
