// Runs the built dvg's reading commands (record, timing) as a script would: the real receiver
// thread in real time on the emulated ECU port, replaying a small fixture recording (about 1.3 s
// a frame, so only a few frames). Every run gets an empty device folder, so no real port of
// this machine can be reached.
#include "files/RecordingFile.h"
#include "textio/Cp1251.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kFixtures = DVG_TOOL_FIXTURES;
// Generous: the sanitizer builds run the receiver several times slower.
constexpr auto kBound = std::chrono::seconds(60);

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One dvg process, stdout into a file, stderr through a pipe that the test reads as it comes.
class Process {
public:
    Process(const std::vector<std::string>& args, const fs::path& devDir, const fs::path& outFile) {
        std::vector<std::string> env = {"DVIGATRON_DEV_DIR=" + devDir.string(), "LC_ALL=C"};
        for (char** e = environ; *e; ++e) {
            const std::string_view v(*e);
            if (!v.starts_with("DVIGATRON_DEV_DIR=") && !v.starts_with("LC_ALL="))
                env.emplace_back(v);
        }
        std::vector<std::string> argv = {DVG_TOOL};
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
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        if (posix_spawn(&pid_, DVG_TOOL, &actions, nullptr, argp.data(), envp.data()) != 0)
            pid_ = -1;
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

class RecordTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() / (std::string("dvg-record-test-") + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "dev"); // empty: no device of this machine is reachable
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome Dvg(const std::vector<std::string>& args) {
        Process p(args, dir_ / "dev", dir_ / "stdout.txt");
        Outcome r;
        if (!p.Started())
            return r;
        r.status = p.Finish(Clock::now() + kBound);
        r.err = p.Err();
        r.out = Slurp(dir_ / "stdout.txt");
        return r;
    }
    std::unique_ptr<Process> Start(const std::vector<std::string>& args) {
        return std::make_unique<Process>(args, dir_ / "dev", dir_ / "stdout.txt");
    }

    static std::string Fixture(const char* name) { return kFixtures + "/" + name; }
    static std::string Replay() { return "SIM:" + Fixture("three-frames.dvg"); }
    fs::path dir_;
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
    EXPECT_EQ(got.Marka, "Королла 1992");
    EXPECT_EQ(got.DVS, "4A-FE");
    EXPECT_EQ(got.Transm, "Механика");
    EXPECT_EQ(Slurp(ini), iniBefore); // the user's settings file is only read

    // Progress: one plain line per frame when stderr is no terminal, with the decoder's texts.
    for (const char* text : {"Кадров: 1/3", "Кадров: 2/3", "Кадров: 3/3", "4.А  Частота вращ.: ", " об/м",
                             "6.А  Темпер.ОЖ(Прям.): ", " град.С"})
        EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos);
    EXPECT_EQ(r.out, "");
}

TEST_F(RecordTool, SigtermSavesWhatWasReceived) {
    const fs::path out = dir_ / "stopped.dvg";
    auto p = Start({"record", "--port", Replay(), out.string()});
    ASSERT_TRUE(p->Started());
    const auto until = Clock::now() + kBound;
    ASSERT_TRUE(p->WaitForErr("Кадров: 1/2000", until)) << p->Err();
    ASSERT_EQ(kill(p->Pid(), SIGTERM), 0);
    ASSERT_EQ(p->Finish(until), 0) << p->Err();

    const Recording got = Load(out);
    const Recording sent = Load(Fixture("three-frames.dvg"));
    ASSERT_GE(got.Frames.size(), 1u);
    ASSERT_LE(got.Frames.size(), sent.Frames.size()); // stopped within a frame or so of the signal
    for (size_t i = 0; i < got.Frames.size(); ++i)
        ExpectSameRawFields(got.Frames[i], sent.Frames[i], i + 1);
    // Without --reason the reason names the tool and the port; the comment is the first run's.
    EXPECT_EQ(got.Reasons, std::vector<std::string>{"dvg record, порт " + Replay()});
    EXPECT_EQ(got.Marka, "Моя машина");
}

TEST_F(RecordTool, StopBeforeTheFirstFrameWritesNothing) {
    const fs::path out = dir_ / "empty.dvg";
    auto p = Start({"record", "--port", Replay(), out.string()});
    ASSERT_TRUE(p->Started());
    const auto until = Clock::now() + kBound;
    // The first frame needs more than 1.2 s of line time after the open; the start line comes
    // before the receiver has even started.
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
                                "При неточности 2 и более мс\\. возможны сбои\\.\n");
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

} // namespace
