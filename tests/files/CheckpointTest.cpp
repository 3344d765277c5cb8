// Where and when a recording in progress reaches the disk: the checkpoint rule on a virtual
// clock, the fallback places of the recorder, and the program's recovery copy.
#include "common/TestFolder.h"
#include "files/CheckpointSchedule.h"
#include "files/DataFolder.h"
#include "files/RecordingFile.h"
#include "files/RecordingTarget.h"
#include "files/RecoveryCopy.h"
#include "textio/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// ---- the rule ---------------------------------------------------------------------------------

struct Step {
    // Number of frames taken so far in the reading, not the number taken since the last step; a
    // step may repeat the value of the one before, which means that only time has passed.
    int frames;
    // Milliseconds on the virtual clock, which starts at the 0 given to Restart. No real time
    // passes, so a stall of ten minutes costs the test nothing.
    int64_t atMs;
    bool due;
    bool writeSucceeds = true; // applies when due
};

// One reading told as successive steps. The steps share one schedule, so the answer at each
// depends on the tries reported before it.
struct ScheduleCase {
    const char* name;
    std::vector<Step> steps;
};

// Two limits make a write due: 20 frames not yet written, or 60,000 ms since the last try with at
// least one new frame. After a write at frame 1 the next falls due at 21 and then at 41, whatever
// the clock says below a minute.
TEST(CheckpointSchedule, WritesTheFirstFrameEveryTwentyAndEveryMinute) {
    // In the failure cases the minute counts from the last try, failed or not: a try failing at
    // 1,300 ms with frame 2 is due again at 61,300 if no frame comes, and one failing at 27,300 is
    // still not due at 87,299 but is at 87,300. A new frame after a failure cuts this wait short.
    const std::vector<ScheduleCase> cases = {
        {"first frame at once, then every 20th",
         {{1, 1'300, true},
          {2, 2'600, false},
          {20, 26'000, false},
          {21, 27'300, true},
          {40, 52'000, false},
          {41, 53'300, true}}},
        {"a minute without a write writes what came",
         {{1, 0, true}, {2, 59'999, false}, {2, 60'000, true}, {3, 61'000, false}, {3, 120'000, true}}},
        {"nothing new, nothing written, however long",
         {{1, 0, true}, {1, 60'000, false}, {1, 600'000, false}}},
        {"no frame yet", {{0, 0, false}, {0, 120'000, false}}},
        {"a failed write is retried with the next frame, not at once",
         {{1, 0, true, false},
          {1, 200, false},
          {1, 59'000, false},
          {2, 1'300, true, false},
          {2, 1'500, false},
          {2, 61'300, true},
          {3, 62'000, false}}},
        {"a failed 20th is retried with the 21st and keeps the minute",
         {{1, 0, true},
          {20, 26'000, false},
          {21, 27'300, true, false},
          {21, 27'500, false},
          {22, 28'600, true},
          {23, 29'900, false}}},
        {"a long stall after a failure retries after the period",
         {{1, 0, true}, {21, 27'300, true, false}, {21, 87'299, false}, {21, 87'300, true}}},
    };
    for (const ScheduleCase& c : cases) {
        // Each case gets its own schedule, since written frames and the time of the last try would
        // otherwise leak into the next case.
        CheckpointSchedule s;
        s.Restart(0);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // A fatal check, because a wrong answer here also decides whether Tried is called, and
            // the later steps would then fail for no reason of their own.
            ASSERT_EQ(s.Due(step.frames, step.atMs), step.due) << c.name << ", step " << i;
            if (step.due)
                s.Tried(step.frames, step.atMs, step.writeSucceeds);
        }
    }
}

// A new reading counts its frames from 1 again. If Restart kept the 30 written frames, frame 1 of
// the next reading would look long written and would not be due.
TEST(CheckpointSchedule, RestartForgetsTheLastReading) {
    CheckpointSchedule s;
    s.Restart(0);
    s.Tried(30, 1000, true);
    EXPECT_FALSE(s.Due(30, 2000));
    s.Restart(5000);
    EXPECT_EQ(s.WrittenFrames(), 0);
    EXPECT_TRUE(s.Due(1, 5000)) << "the new reading's first frame";
}

// ---- the folders ------------------------------------------------------------------------------

TEST(DataFolder, UserDataFolderFollowsTheBaseDirectoryRules) {
    struct Case {
        FolderEnvironment env;
        std::string folder;
    };
    // An absolute first entry wins; an empty or relative one is ignored in favour of the home
    // folder. A home that is empty or relative gives no folder at all, shown as an empty string,
    // and the temporary folder is not used in its place.
    const std::vector<Case> cases = {
        {{"/x/data", "/home/u", "", "/tmp"}, "/x/data/Dvigatron"},
        {{"", "/home/u", "", "/tmp"}, "/home/u/.local/share/Dvigatron"},
        {{"relative/data", "/home/u", "", "/tmp"}, "/home/u/.local/share/Dvigatron"},
        {{"", "", "", "/tmp"}, ""},
        {{"", "home", "", "/tmp"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserDataFolder(c.env), c.folder) << c.env.xdgDataHome << " " << c.env.home;
}

TEST(DataFolder, FallbacksAreBesideTheTargetThenDataThenTemporary) {
    const FolderEnvironment env{"/x/data", "/home/u", "", "/var/tmp"};
    // The order is the order of trying: the folder of the target comes first, so that the
    // recording stays near the place the user asked for, and the temporary folder comes last.
    EXPECT_EQ(FallbackFolders("/mnt/stick/run.dvg", env),
              (std::vector<std::string>{"/mnt/stick", "/x/data/Dvigatron", "/var/tmp"}));
    // A bare file name has no folder part, so its folder is the current one, written as a dot.
    EXPECT_EQ(FallbackFolders("run.dvg", env),
              (std::vector<std::string>{".", "/x/data/Dvigatron", "/var/tmp"}));
    // Places that the environment does not give are left out and not returned as empty strings, so
    // the list shrinks to the current folder.
    EXPECT_EQ(FallbackFolders("", {"", "", "", ""}), std::vector<std::string>{"."});
}

// ---- on disk ----------------------------------------------------------------------------------

class OnDisk : public TestFolderTest {
protected:
    // The replaced write function is state outside the fixture and outlives a test. Without this
    // reset the always failing writer of the full disk test would break the tests that run after
    // it in the same process.
    void TearDown() override { SetAtomicFileWriteFn(nullptr); }

    // Counts frames by loading the file with the program's own reader, so a truncated or damaged
    // file fails here too and not just one with a wrong count.
    static size_t FramesIn(const std::string& path) {
        const RecordingReadResult r = LoadRecordingFile(path);
        EXPECT_EQ(r.Status, RecordingReadStatus::Ok) << path << ": " << r.Message;
        return r.Value.Frames.size();
    }
    // Makes n frames that differ in their first analog byte: frame 1 holds 1, frame 20 holds 20.
    // The Cyrillic reason takes the text through the code page conversion as well.
    static Recording Frames(int n) {
        Recording r;
        r.Frames.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            r.Frames[static_cast<size_t>(i)].Analog[1] = static_cast<uint8_t>(i + 1);
        r.Reasons = {"проверка"};
        return r;
    }
};

TEST_F(OnDisk, TargetThatCannotBeWrittenSendsTheRecordingToTheFirstFolderThatTakesIt) {
    fs::create_directories(dir_ / "stick");
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "tmp");
    // A regular file in the path makes it impossible to create a folder below it, even where
    // folders may be made. This holds for any user, unlike a folder without write permission,
    // which root can still write to.
    std::ofstream(InFolder("blocked")) << "a file where the data folder should be";
    struct Case {
        const char* name;
        std::string target;
        // Tried in order. The flag after the path allows the folder to be created; without it a
        // folder that is not there is passed over.
        std::vector<FallbackFolder> folders;
        std::string landsIn; // "" for the target itself
    };
    const std::vector<Case> cases = {
        {"writable target",
         InFolder("stick/run.dvg"),
         {{InFolder("stick")}, {InFolder("data")}, {InFolder("tmp")}},
         ""},
        {"a folder in the target's place: beside it",
         InFolder("stick/dir.dvg"),
         {{InFolder("stick")}, {InFolder("data")}, {InFolder("tmp")}},
         InFolder("stick")},
        {"the stick's folder is gone: never re-made, the data folder is made",
         InFolder("gone/run.dvg"),
         {{InFolder("gone")}, {InFolder("data/Dvigatron"), true}, {InFolder("tmp")}},
         InFolder("data/Dvigatron")},
        {"no data folder possible: temporary",
         InFolder("gone/run.dvg"),
         {{InFolder("gone")}, {InFolder("blocked/Dvigatron"), true}, {InFolder("tmp")}},
         InFolder("tmp")},
        {"an empty name: beside, in the current folder's place",
         "",
         {{InFolder("stick")}},
         InFolder("stick")},
    };
    // A folder that bears the target's name cannot be replaced by a file, so the write to this
    // target fails while its parent folder still accepts files.
    fs::create_directories(dir_ / "stick" / "dir.dvg");
    for (const Case& c : cases) {
        RecordingTarget t(c.target, c.folders, "dvg-record-20261224-101500.dvg");
        ASSERT_EQ(t.Write(Frames(3)), c.landsIn.empty() ? WrittenTo::Target : WrittenTo::Fallback) << c.name;
        if (c.landsIn.empty()) {
            EXPECT_EQ(t.FallbackPath(), "") << c.name;
            EXPECT_EQ(FramesIn(c.target), 3u) << c.name;
        } else {
            // Compared as paths: Windows joins with either separator.
            EXPECT_EQ(fs::path(t.FallbackPath()), fs::path(c.landsIn) / "dvg-record-20261224-101500.dvg")
                << c.name;
            EXPECT_EQ(FramesIn(t.FallbackPath()), 3u) << c.name;
            // Two of the cases land in the same folder under the same name. If the file stayed,
            // the later case would find the name taken and get a numbered one, and the path check
            // above would fail.
            fs::remove(t.FallbackPath());
        }
        EXPECT_FALSE(fs::exists(InFolder("gone"))) << c.name << ": a vanished folder is not made again";
    }
}

// The target is tried afresh at each write, so one object can move from the fallback back to the
// target. The fallback name is chosen once, avoiding files that already exist, and is then reused
// for later writes.
TEST_F(OnDisk, FallbackNeverReplacesAForeignFileAndGoesOnceTheTargetTakesAll) {
    const std::string name = "dvg-record-20261224-101500.dvg";
    std::ofstream(InFolder(name)) << "someone else's";
    fs::create_directories(dir_ / "target.dvg"); // not writable as a file, for now
    RecordingTarget t(InFolder("target.dvg"), {{dir_.string()}}, name);
    ASSERT_EQ(t.Write(Frames(1)), WrittenTo::Fallback);
    // The plain name belongs to the file made above, so a number is added before the extension.
    EXPECT_EQ(t.FallbackPath(), InFolder("dvg-record-20261224-101500-2.dvg"));
    ASSERT_EQ(t.Write(Frames(20)), WrittenTo::Fallback);
    EXPECT_EQ(t.FallbackPath(), InFolder("dvg-record-20261224-101500-2.dvg")) << "the same file, replaced";
    EXPECT_EQ(FramesIn(t.FallbackPath()), 20u);

    fs::remove(dir_ / "target.dvg"); // the obstacle is gone
    ASSERT_EQ(t.Write(Frames(21)), WrittenTo::Target);
    EXPECT_EQ(FramesIn(InFolder("target.dvg")), 21u);
    EXPECT_FALSE(fs::exists(InFolder("dvg-record-20261224-101500-2.dvg"))) << "no stale partial copy stays";
    EXPECT_EQ(t.FallbackPath(), "");
    std::ifstream foreign(InFolder(name));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(foreign), {}), "someone else's");
}

TEST_F(OnDisk, FullDiskEverywhereWritesNowhereAndSaysSo) {
    // Stands in for the system's write call and fails as it does on a full disk: -1 with the
    // reason in errno. Files can still be created, so the failure comes in the middle of the save,
    // when there is something to clean up.
    SetAtomicFileWriteFn([](int, const void*, unsigned long) -> long {
        errno = ENOSPC;
        return -1;
    });
    RecordingTarget t(InFolder("run.dvg"), {{dir_.string()}, {InFolder("data"), true}}, "fallback.dvg");
    EXPECT_EQ(t.Write(Frames(2)), WrittenTo::Nowhere);
    EXPECT_EQ(t.FallbackPath(), "");
    // Neither an empty nor a partial file may stay behind under a final name, as it would look
    // like a recording.
    EXPECT_FALSE(fs::exists(InFolder("run.dvg")));
    EXPECT_FALSE(fs::exists(InFolder("fallback.dvg")));
}

TEST(RecordingTargetName, FallbackNameIsShortAndDated) {
    const std::string name = RecordingTarget::FallbackFileName();
    EXPECT_EQ(name.rfind("dvg-record-", 0), 0u) << name;
    // The name carries the current date and time, so just its length can be compared: 11
    // characters of prefix, 8 of date, a dash, 6 of time and 4 of extension make 30.
    EXPECT_EQ(name.size(), std::string("dvg-record-20261224-101500.dvg").size()) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".dvg");
}

// The program's recovery copy, over a store filled as the intake fills it.
class Recovery : public OnDisk {
protected:
    // The base must run first, since the path of the copy is built from the test's folder. The
    // folder for the copy is not created here; the first successful write has to do it.
    void SetUp() override {
        OnDisk::SetUp();
        copy_ = RecoveryCopy(InFolder("data/Dvigatron/recovery.dvg"));
    }
    // Feeds n frames one at a time, each followed by its own FrameTaken, 1,300 ms apart. The
    // result of each call goes to written_, so a test can see at which frames the disk was
    // reached.
    void Take(int n) {
        for (int i = 0; i < n; ++i) {
            RxFrame rx;
            rx.Data[0][0] = (taken_ & 1) != 0;
            TakeFrame(store_, rx, 0);
            ++taken_;
            written_.push_back(copy_.FrameTaken(store_, attachments_, now_));
            now_ += 1300;
        }
    }
    // One intake of n frames that the queue held while a slow save ran.
    bool TakeAtOnce(int n) {
        for (int i = 0; i < n; ++i) {
            RxFrame rx;
            rx.Data[0][0] = (taken_ & 1) != 0;
            TakeFrame(store_, rx, 0);
            ++taken_;
        }
        // The clock moves on for all n frames before the single call, so the copy sees one late
        // intake, not n timely ones.
        now_ += 1300 * n;
        return copy_.FrameTaken(store_, attachments_, now_);
    }
    FrameStore store_;
    RecoveryCopy copy_{""}; // in the test's folder, from SetUp
    // Supplies everything in the recording except its frames, which come from the store. It is a
    // function, so the copy can ask for the texts when it needs them.
    std::function<Recording()> attachments_ = [] {
        Recording r;
        r.CarModel = "Королла";
        return r;
    };
    int taken_ = 0;
    int64_t now_ = 0;
    std::vector<bool> written_;
};

TEST_F(Recovery, FollowsAReadingUntilItIsSaved) {
    // The intake puts the next frame into this slot, so 1 begins a reading at the start of the
    // store.
    store_.NextFrame = 1;
    copy_.ReadingStarted(now_);
    EXPECT_FALSE(copy_.Exists()) << "nothing before the first frame";
    Take(1);
    ASSERT_TRUE(copy_.Exists()) << "the folder is made on demand";
    EXPECT_EQ(FramesIn(copy_.Path()), 1u);
    // Frames 1, 21 and 41 fall at 0, 26,000 and 52,000 ms. The gaps stay under a minute, so the
    // three writes come from the count of 20 alone.
    Take(40);
    EXPECT_EQ(FramesIn(copy_.Path()), 41u);
    EXPECT_EQ(std::count(written_.begin(), written_.end(), true), 3) << "frames 1, 21 and 41";
    Take(5);
    EXPECT_EQ(FramesIn(copy_.Path()), 41u) << "the last 5 frames wait for the next checkpoint";
    copy_.ReadingStopped(store_, attachments_, now_);
    EXPECT_EQ(FramesIn(copy_.Path()), 46u) << "a stop writes what came since";
    EXPECT_EQ(LoadRecordingFile(copy_.Path()).Value.CarModel, "Королла") << "a normal recording file";
    // Saving under another path shows that the user now has the recording, so the copy is removed
    // and the following of the reading ends.
    copy_.Saved(InFolder("run.dvg"));
    EXPECT_FALSE(copy_.Exists());
    EXPECT_FALSE(copy_.Following());
}

TEST_F(Recovery, OneIntakeOfManyFramesCountsEveryFrame) {
    store_.NextFrame = 1;
    copy_.ReadingStarted(now_);
    Take(1);
    ASSERT_EQ(FramesIn(copy_.Path()), 1u);
    EXPECT_TRUE(TakeAtOnce(30)) << "30 frames not on disk are due at once, not after 20 more intakes";
    EXPECT_EQ(FramesIn(copy_.Path()), 31u);
    // With 31 frames on disk, 19 more leave 50 in the store, one short of the limit, and just
    // 24,700 ms have passed. The next single frame makes it 20 and the write falls due.
    EXPECT_FALSE(TakeAtOnce(19));
    EXPECT_TRUE(TakeAtOnce(1));
    EXPECT_EQ(FramesIn(copy_.Path()), 51u);
    TakeAtOnce(3);
    copy_.ReadingStopped(store_, attachments_, now_);
    EXPECT_EQ(FramesIn(copy_.Path()), 54u);
}

TEST_F(Recovery, NewReadingRemovesTheOldCopyALoadKeepsIt) {
    store_.NextFrame = 1;
    copy_.ReadingStarted(now_);
    Take(3);
    copy_.ReadingStopped(store_, attachments_, now_);
    ASSERT_EQ(FramesIn(copy_.Path()), 3u);

    copy_.Loaded(InFolder("other.dvg")); // a load put another recording into the store
    // After a load the store no longer holds the reading, so neither this frame nor the stop below
    // may be written over the copy. The count of 3 checked further down would change if they were.
    Take(1);
    copy_.ReadingStopped(store_, attachments_, now_);
    copy_.Saved(
        InFolder("other.dvg")); // the loaded recording saved: the copy of the reading is not its business
    ASSERT_TRUE(copy_.Exists());
    EXPECT_EQ(FramesIn(copy_.Path()), 3u);

    copy_.Loaded(copy_.Path()); // the copy itself, opened with the normal load
    ASSERT_TRUE(copy_.Exists());
    copy_.Saved(copy_.Path()); // saved over itself: still the copy
    ASSERT_TRUE(copy_.Exists());
    // The same call left the copy alone further up. The difference is what the store holds: here
    // it is the copy itself that was loaded, so saving it elsewhere makes the copy redundant.
    copy_.Saved(InFolder("rescued.dvg"));
    EXPECT_FALSE(copy_.Exists()) << "the copy, saved under a name of the user's, is no longer needed";

    store_.NextFrame = 1;
    copy_.ReadingStarted(now_);
    Take(1);
    copy_.Loaded(InFolder("other.dvg"));
    store_.NextFrame = 1;
    copy_.ReadingStarted(now_);
    EXPECT_FALSE(copy_.Exists()) << "the user started a new reading";
}

TEST_F(Recovery, FailedWriteIsQuietAndRetriedWithTheNextFrame) {
    std::ofstream(InFolder("data")) << "a file where the folder should be";
    store_.NextFrame = 1;
    copy_.ReadingStarted(now_);
    Take(2);
    // The second frame is tried although only one new frame has come, because the first try
    // failed. Both failures show in the return value alone.
    EXPECT_EQ(written_, (std::vector<bool>{false, false}));
    fs::remove(InFolder("data"));
    Take(1);
    EXPECT_EQ(written_.back(), true);
    // The first write that succeeds holds all frames since the start, so the two failed tries lose
    // nothing.
    EXPECT_EQ(FramesIn(copy_.Path()), 3u);
}

TEST_F(Recovery, NoDataFolderKeepsNoCopy) {
    RecoveryCopy none{""};
    none.ReadingStarted(0);
    RxFrame rx;
    TakeFrame(store_, rx, 0);
    // A first frame would normally be due at once. With an empty path there is nowhere to write,
    // so the answer is false and not an error.
    EXPECT_FALSE(none.FrameTaken(store_, attachments_, 0));
    EXPECT_FALSE(none.Exists());
}

} // namespace
