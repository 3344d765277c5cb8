// The atomic replace as every platform does it.
#include "AtomicFileFixture.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

// The first save finds no target and the second finds one, so both ways are covered.
TEST_F(AtomicFileTest, CreatesAndReplaces) {
    const auto target = dir_ / "a.dvg";
    ASSERT_TRUE(WriteFileAtomically(target.string(), Writes("first\r\n")));
    EXPECT_EQ(Read(target), "first\r\n");
    // The length 7 is given because the text holds a zero byte, at which a plain C string would
    // end. The zero, the 0xFF and the CR LF must all come back unchanged.
    ASSERT_TRUE(WriteFileAtomically(target.string(), Writes(std::string("bin\0\xFF\r\n", 7))));
    EXPECT_EQ(Read(target), std::string("bin\0\xFF\r\n", 7));
    EXPECT_EQ(FileCount(), 1u);
}

// The writer has already put text into the stream when it refuses. The old file stays whole
// because that text never reaches the target's name.
TEST_F(AtomicFileTest, WriterRefusingLeavesOldFile) {
    const auto target = dir_ / "a.dvg";
    Put(target, "old");
    EXPECT_FALSE(WriteFileAtomically(target.string(), [](std::ostream& out) {
        out << "half of it";
        return false;
    }));
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(AtomicFileTest, FailingStreamLeavesOldFile) {
    const auto target = dir_ / "a.dvg";
    Put(target, "old");
    // The writer reports success although its stream has failed, so the save has to check the
    // stream as well as the returned value.
    EXPECT_FALSE(WriteFileAtomically(target.string(), [](std::ostream& out) {
        out.setstate(std::ios::badbit);
        return true;
    }));
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(AtomicFileTest, FolderMissingFails) {
    EXPECT_FALSE(WriteFileAtomically((dir_ / "no" / "a.dvg").string(), Writes("x")));
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(AtomicFileTest, TargetIsAFolderFailsAndCleansUp) {
    const auto target = dir_ / "sub";
    // The inner folder makes the target non-empty, and finding it afterwards shows that nothing
    // was cleared to make room. The count of 1 below is the target folder itself.
    fs::create_directories(target / "inner");
    EXPECT_FALSE(WriteFileAtomically(target.string(), Writes("x")));
    EXPECT_TRUE(fs::is_directory(target / "inner"));
    EXPECT_EQ(FileCount(), 1u); // the temporary file is gone again
}

TEST_F(AtomicFileTest, DiskFullLeavesOldFileAndNoTemporary) {
    const auto target = dir_ / "a.dvg";
    Put(target, "old content");
    // Every byte of the temporary file goes to /dev/full instead: the write fails with ENOSPC.
    SetAtomicFileWriteFn([](int, const void* data, unsigned long size) -> long {
        const int full = ::open("/dev/full", O_WRONLY);
        // Where /dev/full cannot be opened, the same failure is given by hand.
        if (full < 0) {
            errno = ENOSPC;
            return -1;
        }
        const long n = static_cast<long>(::write(full, data, size));
        // close may change errno, and the save reads it after the hook returns, so the value from
        // write is put back.
        const int saved = errno;
        ::close(full);
        errno = saved;
        return n;
    });
    EXPECT_FALSE(WriteFileAtomically(target.string(), Writes(std::string(100000, 'x'))));
    EXPECT_EQ(Read(target), "old content");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(AtomicFileTest, ShortWritesAreCompleted) {
    const auto target = dir_ / "a.dvg";
    // A write may take fewer bytes than it was given. With at most 7 per call the 1000 bytes need
    // at least 143 calls, and the save must go on each time from where the last one stopped.
    SetAtomicFileWriteFn([](int fd, const void* data, unsigned long size) -> long {
        return static_cast<long>(::write(fd, data, size < 7 ? size : 7));
    });
    const std::string text(1000, 'y');
    ASSERT_TRUE(WriteFileAtomically(target.string(), Writes(text)));
    EXPECT_EQ(Read(target), text);
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
    const auto target = dir_ / "a.ini";
    Put(target, "old");
    // A mode of 0600 differs from the 0644 a new file gets under the common umask 022, so the old
    // file's mode must have been carried over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WriteFileAtomically(target.string(), Writes("new")));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFileTest, ReadOnlyTargetIsRefusedAndKept) {
    // A plain open for writing fails on such a file; the rename must not replace it either.
    const auto target = dir_ / "a.dvg";
    Put(target, "protected");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(WriteFileAtomically(target.string(), Writes("new")));
    EXPECT_EQ(Read(target), "protected");
    EXPECT_EQ(FileCount(), 1u);
    // The same save succeeds once the owner may write again, so the mode was the only thing in its
    // way.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(WriteFileAtomically(target.string(), Writes("new")));
    EXPECT_EQ(Read(target), "new");
}

TEST_F(AtomicFileTest, SymbolicLinkIsWrittenThrough) {
    const auto real = dir_ / "real.ini";
    const auto link = dir_ / "link.ini";
    Put(real, "old");
    fs::create_symlink(real, link);
    ASSERT_TRUE(WriteFileAtomically(link.string(), Writes("new")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), "new");
    // The two are the link and the real file: neither was replaced by the other and no temporary
    // file is left.
    EXPECT_EQ(FileCount(), 2u);
}
