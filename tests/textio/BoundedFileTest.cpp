/*
 * Checks on real files that the bounded reader returns the whole content of a regular file within
 * the bound and otherwise a status with no bytes. One table pairs a path and a bound with the
 * expected status, bytes and errno, and the loop also limits the memory kept by the result.
 * Missing permission has a test of its own, as root has to skip it.
 */
#include "textio/BoundedFile.h"
#include "common/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class BoundedFileTest : public TestFolderTest {
protected:
    void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

} // namespace

TEST_F(BoundedFileTest, OnlyRegularFilesWithinTheBoundAreRead) {
    Put(dir_ / "ten", "0123456789");
    Put(dir_ / "empty", "");
    fs::create_directories(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0); // no writer: an open would block
    fs::create_symlink("ten", dir_ / "link");
    {
        // 64 MB that take no disk and would take the memory of a naive reader.
        std::ofstream(dir_ / "sparse", std::ios::binary);
        fs::resize_file(dir_ / "sparse", 64u << 20);
    }
    struct Case {
        fs::path path;
        size_t bound;
        // Bytes are expected only with Ok, and a nonzero error only with CannotOpen; TooLarge and
        // NotRegular are the reader's own decisions and carry 0.
        BoundedReadStatus status;
        std::string bytes;
        int error;
    } cases[] = {
        {dir_ / "ten", 10, BoundedReadStatus::Ok, "0123456789", 0},
        {dir_ / "ten", 9, BoundedReadStatus::TooLarge, "", 0},
        {dir_ / "empty", 0, BoundedReadStatus::Ok, "", 0},
        {dir_ / "link", 10, BoundedReadStatus::Ok, "0123456789", 0},
        {dir_ / "sparse", 16u << 20, BoundedReadStatus::TooLarge, "", 0},
        {dir_ / "folder", 100, BoundedReadStatus::NotRegular, "", 0},
        {dir_ / "fifo", 100, BoundedReadStatus::NotRegular, "", 0},
        {"/dev/zero", 100, BoundedReadStatus::NotRegular, "", 0},
        {"/dev/null", 100, BoundedReadStatus::NotRegular, "", 0},
        {dir_ / "missing", 100, BoundedReadStatus::CannotOpen, "", ENOENT},
        {dir_ / "ten" / "x", 100, BoundedReadStatus::CannotOpen, "", ENOTDIR},
    };
    // The bound is inclusive: the ten-byte file is read with 10 and refused with 9, and an empty
    // file passes with a bound of 0.
    for (const Case& c : cases) {
        const BoundedReadResult r = ReadBoundedFile(c.path.string(), c.bound);
        EXPECT_EQ(r.Status, c.status) << c.path;
        EXPECT_EQ(r.Bytes, c.bytes) << c.path;
        EXPECT_EQ(r.Error, c.error) << c.path;
        // A string can report a capacity of 15 without allocating, hence the floor for small
        // bounds. For the sparse file the limit is 16 MB against its size of 64 MB.
        EXPECT_LE(r.Bytes.capacity(), std::max<size_t>(c.bound, 15)) << c.path;
    }
}

TEST_F(BoundedFileTest, UnreadableFileSaysWhy) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    Put(dir_ / "private", "x");
    fs::permissions(dir_ / "private", fs::perms::none);
    const BoundedReadResult r = ReadBoundedFile((dir_ / "private").string(), 100);
    EXPECT_EQ(r.Status, BoundedReadStatus::CannotOpen);
    // A missing file gives the same status in the table above; the errno is what tells the two
    // apart.
    EXPECT_EQ(r.Error, EACCES);
}
