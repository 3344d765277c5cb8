// Runs the built dvg's reading commands (record, timing) as a script would: the real receiver
// thread on the emulated ECU port replaying a small fixture recording, on virtual time
// (DVIGATRON_SIM_TIME=virtual), so every frame is exactly the one sent whatever the machine's load
// and frames come as fast as the recorder takes them. Where a test stops the process with a signal,
// DVIGATRON_SIM_FRAMES lets an exact number of frames through and then holds the line still, so
// the saved file is known exactly however late the signal comes. Waits are bounded only against a
// hang. Every run gets an empty device folder, so no real port of this machine can be reached.
#include "common/ShellRun.h"
#include "common/TestFolder.h"
#include "files/RecordingFile.h"
#include "textio/Cp1251.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kFixtures = DVG_TOOL_FIXTURES;
// Generous: the sanitizer builds run the receiver several times slower.
constexpr auto kBound = std::chrono::seconds(60);

// How a dvg process is started beyond its arguments.
struct Launch {
    std::vector<std::string> env; // "NAME=value" added to (or replacing in) the test's environment
    bool stderrClosed = false;    // started with descriptor 2 closed ("2>&-")
    // A signal already pending at dvg's first instruction: a shell blocks it, sends it to itself
    // and execs dvg, which keeps both the mask and the pending signal.
    int pendingAtStart = 0;
};

// One dvg process, stdout into a file, stderr through a pipe that the test reads as it comes.
class Process {
public:
    Process(const std::vector<std::string>& args, const fs::path& devDir, const fs::path& outFile,
            const Launch& launch = {}) {
        std::vector<std::string> env = {"DVIGATRON_DEV_DIR=" + devDir.string(), "LC_ALL=C"};
        env.insert(env.end(), launch.env.begin(), launch.env.end());
        for (char** e = environ; *e; ++e) {
            const std::string_view v(*e);
            bool replaced = false;
            for (const std::string& mine : env)
                replaced = replaced || v.starts_with(mine.substr(0, mine.find('=') + 1));
            if (!replaced)
                env.emplace_back(v);
        }
        std::vector<std::string> argv = {DVG_TOOL};
        std::string program = DVG_TOOL;
        if (launch.pendingAtStart != 0) {
            program = "/bin/sh";
            argv = {program, "-c",
                    "kill -" + std::to_string(launch.pendingAtStart) + " $$ && exec \"$0\" \"$@\"", DVG_TOOL};
        }
        argv.insert(argv.end(), args.begin(), args.end());
        auto pointers = [](std::vector<std::string>& v) {
            std::vector<char*> p;
            for (std::string& s : v)
                p.push_back(s.data());
            p.push_back(nullptr);
            return p;
        };
        std::vector<char*> argp = pointers(argv), envp = pointers(env);

        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (launch.stderrClosed)
            posix_spawn_file_actions_addclose(&actions, 2);
        else
            posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t mask;
        sigemptyset(&mask);
        if (launch.pendingAtStart != 0)
            sigaddset(&mask, launch.pendingAtStart);
        posix_spawnattr_setsigmask(&attr, &mask);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, program.c_str(), &actions, &attr, argp.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        err_ = fds[0];
    }
    ~Process() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0)
            close(err_);
    }
    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Reads stderr until it holds text or the bound passes (or stderr closes).
    bool WaitForErr(const std::string& text, Clock::time_point until) {
        while (stderr_.find(text) == std::string::npos) {
            if (!ReadSome(until))
                return false;
        }
        return true;
    }
    // Reads stderr to its end and reaps the process; -1 when it did not end within the bound.
    int Finish(Clock::time_point until) {
        while (ReadSome(until)) {
        }
        while (Clock::now() < until) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pollfd none{};
            poll(&none, 0, 10); // stderr is closed; the exit follows at once
        }
        return -1;
    }
    const std::string& Err() const { return stderr_; }
    // The reader of stderr goes away, as "| head -n 2" does after its lines.
    void CloseErr() {
        close(err_);
        err_ = -1;
        eof_ = true;
    }

private:
    bool ReadSome(Clock::time_point until) {
        if (eof_)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{err_, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            return true;
        if (r <= 0)
            return false;
        std::array<char, 4096> buf;
        const ssize_t n = read(err_, buf.data(), buf.size());
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        stderr_.append(buf.data(), static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int err_ = -1;
    bool reaped_ = false;
    bool eof_ = false;
    std::string stderr_;
};

struct Outcome {
    int status = -1;
    std::string out, err;
};

class RecordTool : public TestFolderTest {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "dev"); // empty: no device of this machine is reachable
        fs::create_directories(dir_ / "tmp");
    }

    // The user's data folder and the temporary folder of every run are the test's own; the
    // emulated port runs on virtual time.
    Launch Private(Launch launch = {}) const {
        launch.env.push_back("XDG_DATA_HOME=" + (dir_ / "data").string());
        launch.env.push_back("TMPDIR=" + (dir_ / "tmp").string());
        launch.env.push_back("DVIGATRON_SIM_TIME=virtual");
        return launch;
    }
    // The emulated port sends n frames and then holds its line still until the process stops.
    static Launch Frames(int n, Launch launch = {}) {
        launch.env.push_back("DVIGATRON_SIM_FRAMES=" + std::to_string(n));
        return launch;
    }
    Outcome Dvg(const std::vector<std::string>& args, const Launch& launch = {}) {
        Process p(args, dir_ / "dev", dir_ / "stdout.txt", Private(launch));
        Outcome r;
        if (!p.Started())
            return r;
        r.status = p.Finish(Clock::now() + kBound);
        r.err = p.Err();
        r.out = Slurp(dir_ / "stdout.txt");
        return r;
    }
    std::unique_ptr<Process> Start(const std::vector<std::string>& args, const Launch& launch = {},
                                   const std::string& stdoutName = "stdout.txt") {
        return std::make_unique<Process>(args, dir_ / "dev", dir_ / stdoutName, Private(launch));
    }

    static std::string Fixture(const char* name) { return kFixtures + "/" + name; }
    static std::string Replay() { return "SIM:" + Fixture("three-frames.dvg"); }
};

Recording Load(const fs::path& p) {
    RecordingReadResult r = LoadRecordingFile(p.string());
    EXPECT_EQ(r.Status, RecordingReadStatus::Ok) << p << ": " << r.Message;
    return r.Value;
}

// Frame n of the recording as the replay sent it: every raw field (times are the intake's own).
void ExpectSameRawFields(const Frame& got, const Frame& sent, size_t n) {
    EXPECT_EQ(got.Analog, sent.Analog) << "frame " << n;
    EXPECT_EQ(got.Ident, sent.Ident) << "frame " << n;
    EXPECT_EQ(got.Flags11, sent.Flags11) << "frame " << n;
    EXPECT_EQ(got.Flags12, sent.Flags12) << "frame " << n;
    EXPECT_EQ(got.TailBit, sent.TailBit) << "frame " << n;
}

TEST_F(RecordTool, RecordsTheFramesTheReplaySends) {
    const fs::path ini = dir_ / "DvigatronByKvazir77.ini";
    std::ofstream(ini, std::ios::binary) << Utf8ToCp1251("[Main]\r\nVersion=7090\r\n[Param]\r\nDTR=1\r\n"
                                                         "[Koment]\r\nMarka=Королла 1992\r\nDVS=4A-FE\r\n"
                                                         "Transm=Механика\r\n");
    const std::string iniBefore = Slurp(ini);
    const fs::path out = dir_ / "out.dvg";
    Outcome r = Dvg({"record", "--port", Replay(), "--frames", "3", "--settings", ini.string(), "--reason",
                     "проверка на стенде", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;

    Outcome check = Dvg({"check", out.string()});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("Кадров:\t3\n"), std::string::npos) << check.out;

    const Recording got = Load(out);
    const Recording sent = Load(Fixture("three-frames.dvg"));
    ASSERT_EQ(got.Frames.size(), 3u);
    ASSERT_GE(sent.Frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        ExpectSameRawFields(got.Frames[i], sent.Frames[i], i + 1);
    EXPECT_EQ(got.Reasons, std::vector<std::string>{"проверка на стенде"});
    EXPECT_TRUE(got.Description.empty());
    EXPECT_EQ(got.CarModel, "Королла 1992");
    EXPECT_EQ(got.EngineType, "4A-FE");
    EXPECT_EQ(got.Transmission, "Механика");
    EXPECT_EQ(Slurp(ini), iniBefore); // the user's settings file is only read

    // Progress: one plain line per intake when stderr is no terminal (frames that came together
    // share one), counting up to the last frame, with the decoder's texts.
    std::vector<int> counts;
    for (size_t at = r.err.find("Кадров: "); at != std::string::npos; at = r.err.find("Кадров: ", at + 1)) {
        EXPECT_TRUE(at == 0 || r.err[at - 1] == '\n') << r.err;
        counts.push_back(std::atoi(r.err.c_str() + at + std::string_view("Кадров: ").size()));
    }
    ASSERT_FALSE(counts.empty()) << r.err;
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()) &&
                std::adjacent_find(counts.begin(), counts.end()) == counts.end())
        << r.err;
    EXPECT_EQ(counts.back(), 3) << r.err;
    for (const char* text :
         {"Кадров: 3/3", "4.А  Частота вращ.: ", " об/м", "6.А  Темпер.ОЖ(Прям.): ", " град.С"})
        EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos);
    EXPECT_EQ(r.out, "");
}

TEST_F(RecordTool, SigtermSavesWhatWasReceived) {
    const fs::path out = dir_ / "stopped.dvg";
    auto p = Start({"record", "--port", Replay(), out.string()}, Frames(5));
    ASSERT_TRUE(p->Started());
    const auto until = Clock::now() + kBound;
    ASSERT_TRUE(p->WaitForErr("Кадров: 5/2000", until)) << p->Err();
    ASSERT_EQ(kill(p->Pid(), SIGTERM), 0);
    ASSERT_EQ(p->Finish(until), 0) << p->Err();

    // Five frames: the replay's three, then its loop from the start again.
    const Recording got = Load(out);
    const Recording sent = Load(Fixture("three-frames.dvg"));
    ASSERT_EQ(got.Frames.size(), 5u);
    for (size_t i = 0; i < got.Frames.size(); ++i)
        ExpectSameRawFields(got.Frames[i], sent.Frames[i % sent.Frames.size()], i + 1);
    EXPECT_NE(p->Err().find("кадров: 5"), std::string::npos) << p->Err();
    // Without --reason the reason names the tool and the port; the comment is the first run's.
    EXPECT_EQ(got.Reasons, std::vector<std::string>{"dvg record, порт " + Replay()});
    EXPECT_EQ(got.CarModel, "Моя машина");
}

TEST_F(RecordTool, StopBeforeTheFirstFrameWritesNothing) {
    const fs::path out = dir_ / "empty.dvg";
    auto p = Start({"record", "--port", Replay(), out.string()}, Frames(0));
    ASSERT_TRUE(p->Started());
    const auto until = Clock::now() + kBound;
    ASSERT_TRUE(p->WaitForErr("Ctrl-C", until)) << p->Err();
    ASSERT_EQ(kill(p->Pid(), SIGINT), 0);
    EXPECT_EQ(p->Finish(until), 1) << p->Err();
    EXPECT_NE(p->Err().find("не принято ни одного кадра"), std::string::npos) << p->Err();
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(RecordTool, PortThatCannotBeOpenedGivesItsNameAndExitOne) {
    const fs::path out = dir_ / "never.dvg";
    for (const std::string& port : {std::string("COM1"), std::string("SIM:") + (dir_ / "absent.dvg").string(),
                                    (dir_ / "dev" / "ttyUSB9").string()}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"record", "--port", port, out.string()},
              std::vector<std::string>{"timing", "--port", port}}) {
            Outcome r = Dvg(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << port;
            EXPECT_NE(r.err.find("Ошибка: порт " + port), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_FALSE(fs::exists(out));
}

// The second line says why, where the system told: a missing device, a file that is no port.
TEST_F(RecordTool, PortThatCannotBeOpenedSaysWhyOnASecondLine) {
    fs::create_directories(dir_ / "dev");
    std::ofstream(dir_ / "dev" / "plain") << "x";
    const struct {
        std::string port;
        const char* why;
    } cases[] = {
        {(dir_ / "dev" / "ttyUSB9").string(), "не открывается\nнет такого порта\n"},
        {(dir_ / "dev" / "plain").string(), "не открывается\nэто не последовательный порт\n"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"record", "--port", c.port, (dir_ / "never.dvg").string()},
              std::vector<std::string>{"timing", "--port", c.port}}) {
            const Outcome r = Dvg(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << c.port;
            EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        }
    }
    std::vector<std::string> english{"--lang", "en",          "record",
                                     "--port", cases[0].port, (dir_ / "never.dvg").string()};
    EXPECT_NE(Dvg(english).err.find("\nno such port\n"), std::string::npos);
}

TEST_F(RecordTool, UnwritableTargetIsRefusedBeforeReading) {
    Outcome r = Dvg({"record", "--port", Replay(), (dir_ / "no-such-folder" / "out.dvg").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("нет такой папки"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("чтение с порта"), std::string::npos) << r.err;
    Outcome d = Dvg({"record", "--port", Replay(), dir_.string()});
    EXPECT_EQ(d.status, 1);

    const fs::path readOnly = dir_ / "kept.dvg";
    std::ofstream(readOnly, std::ios::binary) << "kept";
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Outcome k = Dvg({"record", "--port", Replay(), readOnly.string()});
    EXPECT_EQ(k.status, 1);
    EXPECT_NE(k.err.find("только для чтения"), std::string::npos) << k.err;
    EXPECT_EQ(k.err.find("чтение с порта"), std::string::npos) << k.err;
    EXPECT_EQ(Slurp(readOnly), "kept");
}

TEST_F(RecordTool, BadUsageExitsWithTwo) {
    const std::string out = (dir_ / "out.dvg").string();
    const std::vector<std::vector<std::string>> cases = {
        {"record", out},
        {"record", "--port", "", out},
        {"record", "--port", "SIM"},
        {"record", "--port", "SIM", out, "second.dvg"},
        {"record", "--port", "SIM", "--frames", "0", out},
        {"record", "--port", "SIM", "--frames", "2001", out},
        {"record", "--port", "SIM", "--frames", "-3", out},
        {"record", "--port", "SIM", "--frames", "3x", out},
        {"record", "--port", "SIM", "--frames", out},
        {"record", "--port", "SIM", "--reason", " ", out},
        {"record", "--port", "SIM", "--speed", "1", out},
        {"timing", "extra"},
        {"timing", "--port", ""},
        {"timing", "--frames", "3"},
    };
    for (const auto& args : cases) {
        Outcome r = Dvg(args);
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        EXPECT_EQ(r.status, 2) << line << "\n" << r.err;
        EXPECT_NE(r.err.find("Использование: dvg " + args[0]), std::string::npos) << line << "\n" << r.err;
        EXPECT_FALSE(fs::exists(out)) << line;
    }
}

TEST_F(RecordTool, TimingPrintsTheChecksResultText) {
    // GoogleTest's own (POSIX) regular expressions: std::regex trips a false GCC 12 warning in
    // the sanitizer build.
    const auto text =
        ::testing::MatchesRegex("Средняя неточность отсчёта - [0-9]+,[0-9]+мс\\. Мах - [0-9]+,[0-9]+мс\\. "
                                "При неточности 2 и более мс\\. возможны сбои\\.\n"
                                "Поток приёма: .+\n"); // the policy: TimingToolTest.cpp
    Outcome r = Dvg({"timing", "--decimal-separator", ","});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, text);
    EXPECT_EQ(r.err, "");

    Outcome sim = Dvg({"timing", "--port", "SIM", "--decimal-separator=,"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    EXPECT_THAT(sim.out, text);
}

TEST_F(RecordTool, HelpNamesTheReadingCommands) {
    Outcome r = Dvg({"--help"});
    ASSERT_EQ(r.status, 0);
    for (const char* word : {"dvg record --port NAME [--frames N] [--reason TEXT] OUT.dvg",
                             "dvg timing [--port NAME]", "dvg record, порт NAME", "SIM"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

// ---- every way out saves what came ----------------------------------------------------------

size_t FramesIn(const fs::path& p) {
    return Load(p).Frames.size();
}

TEST_F(RecordTool, EveryPoliteEndOfTheProcessSavesWhatWasReceived) {
    // A closed terminal or SSH session (HUP), Ctrl-C, kill, Ctrl-\.
    for (const auto& [sig, name] : std::vector<std::pair<int, std::string>>{
             {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}}) {
        const fs::path out = dir_ / (name + ".dvg");
        auto p = Start({"record", "--port", Replay(), out.string()}, Frames(2));
        ASSERT_TRUE(p->Started());
        const auto until = Clock::now() + kBound;
        ASSERT_TRUE(p->WaitForErr("Кадров: 2/2000", until)) << name << "\n" << p->Err();
        ASSERT_EQ(kill(p->Pid(), sig), 0);
        EXPECT_EQ(p->Finish(until), 0) << name << "\n" << p->Err();
        EXPECT_NE(p->Err().find("остановлено (" + name + ")"), std::string::npos) << p->Err();
        EXPECT_NE(p->Err().find("Данные в: " + out.string()), std::string::npos) << p->Err();
        EXPECT_EQ(FramesIn(out), 2u) << name;
    }
}

TEST_F(RecordTool, SignalBeforeTheHandlerCouldExistStillEndsThroughTheExitPath) {
    // Pending from the first instruction on: without a handler in place it would kill.
    const fs::path out = dir_ / "early.dvg";
    Launch launch;
    launch.pendingAtStart = SIGHUP;
    auto p = Start({"record", "--port", Replay(), out.string()}, launch);
    ASSERT_TRUE(p->Started());
    EXPECT_EQ(p->Finish(Clock::now() + kBound), 1) << "killed by the signal instead\n" << p->Err();
    EXPECT_NE(p->Err().find("остановлено (SIGHUP)"), std::string::npos) << p->Err();
    EXPECT_NE(p->Err().find("не принято ни одного кадра"), std::string::npos) << p->Err();
    EXPECT_EQ(p->Err().find("чтение с порта"), std::string::npos) << "a stop before the start reads nothing";
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(RecordTool, HangupIgnoredByTheLauncherStaysIgnored) {
    // nohup dvg record ...: the user asked for the reading to outlive the terminal. The hangup
    // goes first and the stop after it: a hangup that was not ignored would be the stop's reason
    // (the first signal names it), or would kill the process.
    const fs::path out = dir_ / "nohup.dvg";
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &old);
    auto p = Start({"record", "--port", Replay(), out.string()}, Frames(2));
    sigaction(SIGHUP, &old, nullptr);
    ASSERT_TRUE(p->Started());
    const auto until = Clock::now() + kBound;
    ASSERT_TRUE(p->WaitForErr("Кадров: 2/2000", until)) << p->Err();
    ASSERT_EQ(kill(p->Pid(), SIGHUP), 0);
    ASSERT_EQ(kill(p->Pid(), SIGTERM), 0);
    EXPECT_EQ(p->Finish(until), 0) << p->Err();
    EXPECT_EQ(p->Err().find("SIGHUP"), std::string::npos) << p->Err();
    EXPECT_NE(p->Err().find("остановлено (SIGTERM)"), std::string::npos) << p->Err();
    EXPECT_EQ(FramesIn(out), 2u);
}

TEST_F(RecordTool, ProgressThatCannotBeWrittenIsDropped) {
    // stderr closed from the start (2>&-): the reading ends at its frame count as if nothing
    // happened. A reader that quits after the first frame's line (| head): the lines of the
    // frames after it and the summary go into a pipe without a reader, and the recording is
    // saved all the same.
    const fs::path closed = dir_ / "closed.dvg";
    auto c = Start({"record", "--port", Replay(), "--frames", "2", closed.string()}, Launch{{}, true, 0},
                   "closed.out");
    const fs::path quit = dir_ / "quit.dvg";
    auto q = Start({"record", "--port", Replay(), "--frames", "3", quit.string()}, Frames(1), "quit.out");
    ASSERT_TRUE(c->Started());
    ASSERT_TRUE(q->Started());
    const auto until = Clock::now() + kBound;
    ASSERT_TRUE(q->WaitForErr("Кадров: 1/3", until)) << q->Err();
    q->CloseErr();
    ASSERT_EQ(kill(q->Pid(), SIGTERM), 0);
    EXPECT_EQ(c->Finish(until), 0);
    EXPECT_EQ(q->Finish(until), 0) << "SIGPIPE or a failed write ended it";
    EXPECT_EQ(FramesIn(closed), 2u);
    EXPECT_EQ(FramesIn(quit), 1u);
    for (const fs::path& out : {closed, quit}) {
        // Nothing of the progress text may land in a file that took descriptor 2.
        EXPECT_EQ(Slurp(out).find("Кадров"), std::string::npos) << out;
    }
    EXPECT_EQ(Slurp(dir_ / "closed.out"), "");
}

TEST_F(RecordTool, KillDuringTheReadingLeavesTheCheckpointOnDisk) {
    // SIGKILL (or a power cut) cannot be caught: the first frame is already in the file when its
    // progress line comes, and the file is whole.
    const fs::path out = dir_ / "killed.dvg";
    auto p = Start({"record", "--port", Replay(), out.string()}, Frames(1));
    ASSERT_TRUE(p->Started());
    const auto until = Clock::now() + kBound;
    ASSERT_TRUE(p->WaitForErr("Кадров: 1/2000", until)) << p->Err();
    ASSERT_EQ(kill(p->Pid(), SIGKILL), 0);
    EXPECT_EQ(p->Finish(until), 128 + SIGKILL);
    const Recording got = Load(out);
    ASSERT_EQ(got.Frames.size(), 1u);
    ExpectSameRawFields(got.Frames[0], Load(Fixture("three-frames.dvg")).Frames[0], 1);
    EXPECT_EQ(got.Reasons, std::vector<std::string>{"dvg record, порт " + Replay()}) << "a complete file";
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(RecordTool, FinalSaveThatFailsGoesToTheFallbackAndSaysWhere) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& target)> breakTarget; // after the first frame
        fs::path landsIn;
    };
    const std::vector<Case> cases = {
        {"a folder took the target's name: beside it",
         [](const fs::path& t) {
             fs::remove(t);
             fs::create_directories(t / "x");
         },
         dir_ / "a"},
        {"the target's folder vanished (a stick pulled): the user's data folder",
         [](const fs::path& t) { fs::remove_all(t.parent_path()); }, dir_ / "data" / "Dvigatron"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir_ / "a");
        const fs::path out = dir_ / "a" / "run.dvg";
        auto p = Start({"record", "--port", Replay(), out.string()}, Frames(1));
        ASSERT_TRUE(p->Started());
        const auto until = Clock::now() + kBound;
        ASSERT_TRUE(p->WaitForErr("Кадров: 1/2000", until)) << p->Err();
        c.breakTarget(out);
        ASSERT_EQ(kill(p->Pid(), SIGTERM), 0);
        EXPECT_EQ(p->Finish(until), 1) << p->Err();
        std::vector<fs::path> saved;
        if (fs::is_directory(c.landsIn))
            for (const auto& e : fs::directory_iterator(c.landsIn))
                if (e.path().filename().string().starts_with("dvg-record-"))
                    saved.push_back(e.path());
        ASSERT_EQ(saved.size(), 1u) << p->Err();
        EXPECT_EQ(FramesIn(saved[0]), 1u);
        EXPECT_NE(p->Err().find("файл " + out.string() + " не записан"), std::string::npos) << p->Err();
        EXPECT_NE(p->Err().find("сохранена в " + saved[0].string()), std::string::npos) << p->Err();
        fs::remove_all(dir_ / "a");
        fs::remove_all(dir_ / "data");
    }
}

TEST_F(RecordTool, EmptyFileNameIsRefusedBeforeReading) {
    Outcome r = Dvg({"record", "--port", Replay(), ""});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("имя файла записи не может быть пустым"), std::string::npos) << r.err;
}

// ---- the port is given back -----------------------------------------------------------------

// A pty whose other end the test holds, linked into the device folder as ttyUSB0 (COM33).
class PortGivenBack : public RecordTool {
protected:
    void SetUp() override {
        RecordTool::SetUp();
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_ = ptsname(master_);
        fs::create_symlink(slave_, dir_ / "dev" / "ttyUSB0");
    }
    void TearDown() override {
        close(master_);
        RecordTool::TearDown();
    }
    // Whether the tty is still in exclusive mode (which refuses every open but root's).
    bool StillExclusive() const {
        const int fd = open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(fd, 0) << slave_;
        int exclusive = 0;
        EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
        close(fd);
        return exclusive != 0;
    }
    int master_ = -1;
    std::string slave_;
};

TEST_F(PortGivenBack, AfterASignalAfterNoFramesAndAfterTheTimingCheck) {
    auto p = Start({"record", "--port", "COM33", (dir_ / "pty.dvg").string()});
    ASSERT_TRUE(p->Started());
    const auto until = Clock::now() + kBound;
    ASSERT_TRUE(p->WaitForErr("Ctrl-C", until)) << p->Err();
    EXPECT_TRUE(StillExclusive()) << "held while reading";
    ASSERT_EQ(kill(p->Pid(), SIGTERM), 0);
    EXPECT_EQ(p->Finish(until), 1) << p->Err(); // a pty has no modem lines: no frame
    EXPECT_FALSE(StillExclusive()) << "the recorder left the port exclusive";

    Outcome t = Dvg({"timing", "--port", "COM33"});
    EXPECT_EQ(t.status, 0) << t.err;
    EXPECT_FALSE(StillExclusive()) << "the timing check left the port exclusive";

    // A signal during the check, while the port is held: the port first, then the signal's own end.
    auto c = Start({"timing", "--port", "COM33"});
    ASSERT_TRUE(c->Started());
    const auto bound = Clock::now() + kBound;
    bool held = false;
    while (!held && Clock::now() < bound)
        held = StillExclusive(); // the check holds the port for about a second
    ASSERT_TRUE(held) << "the timing check never held the port";
    ASSERT_EQ(kill(c->Pid(), SIGTERM), 0);
    EXPECT_EQ(c->Finish(bound), 128 + SIGTERM) << c->Err();
    EXPECT_FALSE(StillExclusive()) << "a signal during the timing check left the port exclusive";
}

TEST_F(PortGivenBack, ClosedStderrNeverBecomesThePort) {
    // With descriptor 2 closed, the port's open would get it, and every message would go out on
    // the serial line to the adapter.
    Launch launch;
    launch.stderrClosed = true;
    auto p = Start({"record", "--port", "COM33", (dir_ / "pty.dvg").string()}, launch);
    ASSERT_TRUE(p->Started());
    const auto bound = Clock::now() + kBound;
    bool held = false;
    while (!held && Clock::now() < bound)
        held = StillExclusive();
    ASSERT_TRUE(held);
    ASSERT_EQ(kill(p->Pid(), SIGTERM), 0);
    EXPECT_EQ(p->Finish(bound), 1);
    char buf[256];
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = read(master_, buf, sizeof buf);
    EXPECT_LE(n, 0) << "the line got: " << std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

} // namespace
