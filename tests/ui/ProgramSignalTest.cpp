// The real program, offscreen, ended from outside: a polite signal runs the main window's close
// (the settings file written, the port given back) and the program exits normally. The signal
// is pending from the program's first instruction on, so it arrives before any window exists.
// The program runs as a copy in a private folder, where its settings file lands.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Exit status, 128 + signal when killed by one, -1 when still running after the bound.
int RunWithPendingSignal(const fs::path& program, int sig, const fs::path& folder) {
    // Leaks of the toolkit at exit are not this test's business; any other sanitizer finding is.
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen", "DVIGATRON_DEV_DIR=" + (folder / "dev").string(),
        "XDG_DATA_HOME=" + (folder / "data").string(), "XDG_CONFIG_HOME=" + (folder / "config").string(),
        "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        bool mine = false;
        for (const std::string& m : env)
            mine = mine || v.starts_with(m.substr(0, m.find('=') + 1));
        if (!mine)
            env.push_back(v);
    }
    // A shell with the signal blocked sends it to itself and execs the program: the mask and the
    // pending signal survive the exec.
    std::vector<std::string> args = {"/bin/sh", "-c", "kill -" + std::to_string(sig) + " $$ && exec \"$0\"",
                                     program.string()};
    auto pointers = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (std::string& s : v)
            p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argp = pointers(args), envp = pointers(env);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, sig);
    posix_spawnattr_setsigmask(&attr, &mask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/bin/sh", nullptr, &attr, argp.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    if (spawned != 0)
        return -1;
    // The exit sequence itself takes about 2.1 s (21 dots, 100 ms apart); the bound is generous.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd p{pidfd, POLLIN, 0};
    const bool ended = pidfd >= 0 && poll(&p, 1, 60'000) == 1;
    if (pidfd >= 0)
        close(pidfd);
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ended)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProgramEndedFromOutside, PoliteSignalsCloseTheProgramAsItsWindowDoes) {
    const fs::path built = DVG_PROGRAM;
    ASSERT_TRUE(fs::exists(built)) << built;
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGPWR}) {
        SCOPED_TRACE(strsignal(sig));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const fs::path folder = dir.path().toStdString();
        fs::create_directories(folder / "dev");
        const fs::path program = folder / "Dvigatron";
        fs::copy_file(built, program);
        std::ofstream(folder / "DvigatronByKvazir77.ini") << ""; // a portable copy: its settings here
        EXPECT_EQ(RunWithPendingSignal(program, sig, folder), 0);
        EXPECT_TRUE(fs::exists(folder / "DvigatronByKvazir77.ini") &&
                    fs::file_size(folder / "DvigatronByKvazir77.ini") > 0)
            << "the exit sequence did not write the settings";
    }
}

// A recovery copy of an earlier reading makes the program name it in a box at start; the signal
// comes while that box waits (or just before it would open): the program still ends, and the box's
// text goes to stderr instead of waiting for someone to press "Ok".
TEST(ProgramEndedFromOutside, ABoxWaitingAtStartDoesNotKeepTheProgramAlive) {
    const fs::path built = DVG_PROGRAM;
    ASSERT_TRUE(fs::exists(built)) << built;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    fs::create_directories(folder / "dev");
    fs::create_directories(folder / "data" / "Dvigatron");
    {
        std::FILE* copy = std::fopen((folder / "data" / "Dvigatron" / "recovery.dvg").c_str(), "wb");
        ASSERT_NE(copy, nullptr);
        std::fputs("File for Dvigatron 1.0.0.3\r\n", copy);
        std::fclose(copy);
    }
    const fs::path program = folder / "Dvigatron";
    fs::copy_file(built, program);
    std::ofstream(folder / "DvigatronByKvazir77.ini") << ""; // a portable copy: its settings here
    EXPECT_EQ(RunWithPendingSignal(program, SIGTERM, folder), 0) << "-1: still running after 60 s";
    EXPECT_TRUE(fs::exists(folder / "DvigatronByKvazir77.ini") &&
                fs::file_size(folder / "DvigatronByKvazir77.ini") > 0)
        << "the exit sequence did not write the settings";
}

} // namespace

namespace {

// --version and --help print and end, as GNU programs do, without a display; the version is
// the one the package and dvg carry.
TEST(ProgramCommandLine, VersionAndHelpPrintWithoutAWindow) {
    for (const char* option : {"--version", "--help"}) {
        const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                                    DVG_PROGRAM + "' " + option;
        std::FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[512];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        const int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << option << ": " << out;
        if (std::string_view(option) == "--version") {
            EXPECT_EQ(out.rfind("Dvigatron 1.", 0), 0u) << out;
        } else {
            EXPECT_NE(out.find("Использование: Dvigatron [ФАЙЛ.dvg]"), std::string::npos) << out;
        }
    }
}

} // namespace
