// Recordings the program writes on its own are the user's alone: the data folder it creates is
// 0700, and a fallback file or a recovery copy is 0600 whatever the umask (they hold a car's
// trips, times and places of use). A recording saved under a name the user chose keeps getting
// what a plain create would give, and a replaced file keeps its bits.
#include "common/TestFolder.h"
#include "files/DataFolder.h"
#include "files/RecordingFile.h"
#include "files/RecordingTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

class PrivateFiles : public TestFolderTest {
protected:
    void SetUp() override { old_ = ::umask(022); }
    void TearDown() override { ::umask(old_); }
    static Recording OneFrame() {
        Recording r;
        r.Frames.resize(1);
        r.Reasons = {"тест"};
        return r;
    }
    mode_t old_ = 0;
};

TEST_F(PrivateFiles, TheDataFolderAndTheFallbackAreTheUsersAlone) {
    const fs::path data = dir_ / "share" / "Dvigatron";
    // The target's folder does not exist: the recording goes to the data folder, made here.
    RecordingTarget target((dir_ / "missing" / "run.dvg").string(), {{data.string(), true}}, "fallback.dvg");
    ASSERT_EQ(target.Write(OneFrame()), WrittenTo::Fallback);
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(ModeOf(target.FallbackPath()), 0600u);
}

TEST_F(PrivateFiles, AChosenNameGetsThePlainModeAndAReplacedFileKeepsItsBits) {
    const fs::path chosen = dir_ / "run.dvg";
    ASSERT_TRUE(SaveRecordingFile(chosen.string(), OneFrame()));
    EXPECT_EQ(ModeOf(chosen), 0644u);
    const fs::path copy = dir_ / "copy.dvg";
    ASSERT_TRUE(SaveRecordingFile(copy.string(), OneFrame(), NewFileAccess::Private));
    EXPECT_EQ(ModeOf(copy), 0600u);
    fs::permissions(copy, fs::perms(0640));
    ASSERT_TRUE(SaveRecordingFile(copy.string(), OneFrame(), NewFileAccess::Private));
    EXPECT_EQ(ModeOf(copy), 0640u) << "the user's own choice of bits stays";
}

} // namespace
