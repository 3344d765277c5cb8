// One writer per recording file: the lock beside the file, who holds it, a killed holder that
// never blocks, two names of one file, and the recovery copy's slot as the same lock.
#include "files/WriterLock.h"
#include "common/TestFolder.h"
#include "files/RecoveryCopy.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WriterLockTest : public TestFolderTest {
protected:
};

// The inner scope decides when the first lock ends: the lock file must exist while first lives and
// be gone once the closing brace has destroyed it. Taking the lock again at the end shows that
// neither the release nor the refused attempt left the file blocked.
TEST_F(WriterLockTest, SecondWriterIsRefusedWithTheHoldersPidAndTheFileGoesAtRelease) {
    ASSERT_EQ(WriterLockPath(InFolder("run.dvg")), InFolder("run.dvg.lock"));
    {
        const WriterLock first = TakeWriterLock(InFolder("run.dvg"));
        ASSERT_TRUE(first.lock.Held());
        EXPECT_FALSE(first.heldElsewhere);
        ASSERT_TRUE(fs::exists(InFolder("run.dvg.lock")));
        // Another open of the lock file is another writer, in this process as in another one.
        const WriterLock second = TakeWriterLock(InFolder("run.dvg"));
        EXPECT_FALSE(second.lock.Held());
        EXPECT_TRUE(second.heldElsewhere);
        // Both writers live in this process, so the holder's pid reported to the refused one is
        // the test's own.
        EXPECT_EQ(second.otherPid, static_cast<long>(::getpid()));
        EXPECT_TRUE(InstanceLock::HeldElsewhere(InFolder("run.dvg.lock")));
        EXPECT_TRUE(fs::exists(InFolder("run.dvg.lock"))) << "a look at a held lock leaves it alone";
    }
    EXPECT_FALSE(fs::exists(InFolder("run.dvg.lock"))) << "a clean end leaves no lock file";
    EXPECT_TRUE(TakeWriterLock(InFolder("run.dvg")).lock.Held());
}

TEST_F(WriterLockTest, AKilledHoldersLockNeverBlocks) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const WriterLock held = TakeWriterLock(InFolder("run.dvg"));
        // A gtest failure in the child would not reach the parent's result, so the child sends the
        // outcome as one byte. It is written after the lock attempt, so the parent's read also
        // waits until the lock is decided.
        const char c = held.lock.Held() ? '1' : '0';
        if (::write(ready[1], &c, 1) != 1)
            ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    const WriterLock whileAlive = TakeWriterLock(InFolder("run.dvg"));
    EXPECT_TRUE(whileAlive.heldElsewhere);
    EXPECT_EQ(whileAlive.otherPid, static_cast<long>(child)) << "the refusal names the other process";
    ::kill(child, SIGKILL);
    // The kill call only sends the signal. Waiting for the child makes sure the process, and its
    // hold on the lock with it, is gone before the checks below.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // This check has to come before HeldElsewhere, which removes a lock file that nobody holds.
    ASSERT_TRUE(fs::exists(InFolder("run.dvg.lock"))) << "a killed holder cannot remove its file";
    EXPECT_FALSE(InstanceLock::HeldElsewhere(InFolder("run.dvg.lock")));
    EXPECT_FALSE(fs::exists(InFolder("run.dvg.lock"))) << "the free file left behind is removed";
    EXPECT_TRUE(TakeWriterLock(InFolder("run.dvg")).lock.Held());
}

TEST_F(WriterLockTest, TwoNamesOfOneFileShareTheLock) {
    std::ofstream(InFolder("run.dvg")) << "x";
    fs::create_symlink("run.dvg", dir_ / "link.dvg");
    fs::create_directories(dir_ / "sub");
    // A relative link target counts from the link's own folder, so chain.dvg leads to link.dvg one
    // level up and from there to run.dvg. The two steps show that the lock path follows a chain to
    // its end.
    fs::create_symlink("../link.dvg", dir_ / "sub" / "chain.dvg");
    EXPECT_EQ(WriterLockPath(InFolder("link.dvg")), InFolder("run.dvg.lock"));
    const WriterLock held = TakeWriterLock(InFolder("run.dvg"));
    ASSERT_TRUE(held.lock.Held());
    EXPECT_TRUE(TakeWriterLock((dir_ / "sub" / "chain.dvg").string()).heldElsewhere);
}

TEST_F(WriterLockTest, TheRecoveryCopysSlotIsTheSameLock) {
    RecoveryCopy copy = RecoveryCopy::ForThisInstance(InFolder("data"));
    ASSERT_EQ(copy.Path(), InFolder("data/recovery.dvg"));
    EXPECT_TRUE(copy.HoldsLockOf(InFolder("data/recovery.dvg")));
    EXPECT_FALSE(copy.HoldsLockOf(InFolder("data/recovery-2.dvg")));
    const WriterLock recorder = TakeWriterLock(InFolder("data/recovery.dvg"));
    EXPECT_TRUE(recorder.heldElsewhere) << "a recorder aimed at a running program's copy";
    EXPECT_EQ(recorder.otherPid, static_cast<long>(::getpid()));
}

TEST(WriterLockText, NamesTheOtherProcessWhenKnown) {
    EXPECT_EQ(WriterLockRefusalText(4321), "Файл сейчас записывает другой процесс (pid 4321).");
    // A pid of 0 means the holder is unknown, and the text then drops the whole bracket.
    EXPECT_EQ(WriterLockRefusalText(0), "Файл сейчас записывает другой процесс.");
}

} // namespace
