// The recovery copy under a real kill: a process takes frames into it as fast as it can and is
// killed with SIGKILL at some moment after frame K; the copy must then load as a complete
// recording holding at least the last checkpoint before K (the first frame, then every 20th).
// K stays within a few hundred frames: every checkpoint is flushed to disk, and the test must not
// flood the disk of a machine that runs real-time tests.
#include "common/TestFolder.h"
#include "files/CheckpointSchedule.h"
#include "files/RecordingFile.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the writer and kills it once its stdout has named frame killAfter; false when it did not
// get that far within the bound.
bool RunAndKill(const fs::path& copy, int killAfter) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string path = copy.string(), frames = "400", program = DVG_RECOVERY_WRITER;
    char* argv[] = {program.data(), path.data(), frames.data(), nullptr};
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    bool reached = false;
    std::string text;
    const std::string wanted = "\n" + std::to_string(killAfter) + "\n";
    while (spawned && !reached) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 60'000) <= 0)
            break;
        std::array<char, 4096> buf;
        const ssize_t n = read(out[0], buf.data(), buf.size());
        if (n <= 0)
            break;
        text.append(buf.data(), static_cast<size_t>(n));
        reached = ("\n" + text).find(wanted) != std::string::npos;
    }
    if (spawned) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    return reached;
}

TEST(RecoveryCopyKilled, LoadsWithEveryCheckpointBeforeTheKill) {
    const TestFolder folder;
    const fs::path& dir = folder.path;
    for (int killAfter : {1, 2, 20, 21, 45, 300}) {
        SCOPED_TRACE("killed after frame " + std::to_string(killAfter));
        const fs::path copy = dir / "Dvigatron" / "recovery.dvg";
        ASSERT_TRUE(RunAndKill(copy, killAfter));
        const RecordingReadResult r = LoadRecordingFile(copy.string());
        ASSERT_EQ(r.Status, RecordingReadStatus::Ok) << r.Message;
        const int lastCheckpoint = killAfter - (killAfter - 1) % kCheckpointFrames;
        const int n = static_cast<int>(r.Value.Frames.size());
        EXPECT_GE(n, lastCheckpoint);
        EXPECT_EQ((n - 1) % kCheckpointFrames, 0) << n << " frames: not a checkpoint";
        EXPECT_EQ(r.Value.Reasons, std::vector<std::string>{"killed mid-way"});
        for (int f = 1; f <= n; ++f)
            ASSERT_EQ(r.Value.Frames[static_cast<size_t>(f - 1)].Analog[1], static_cast<uint8_t>(f)) << f;
    }
}

} // namespace
