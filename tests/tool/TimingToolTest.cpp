// dvg timing names the policy its check thread got (a receiver starts the same way) and, without
// the real-time policy, the one command that grants it. The built dvg runs in a child whose
// limits this test sets: CAP_SYS_NICE dropped from its bounding set and RLIMIT_RTPRIO chosen, so
// the refusal an ordinary user meets is seen also when the tests run as root. With --port it
// measures the port too (a pty of this test, never a real tty); the trial of the edge waits and
// its line are also tested in-process on a scripted port.
#include "tool/EdgeWaitProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <optional>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// rtprio: RLIMIT_RTPRIO (soft and hard) in the child; dropNice: CAP_SYS_NICE out of reach; extra:
// more arguments (--settings FILE).
Outcome DvgTiming(std::optional<rlim_t> rtprio, bool dropNice, const char* port = nullptr,
                  std::vector<std::string> extra = {}) {
    std::vector<std::string> env{"LC_ALL=C"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{DVG_TOOL, "timing"};
    if (port != nullptr) {
        args.emplace_back("--port");
        args.emplace_back(port);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Outcome r;
    int out[2];
    if (pipe(out) != 0)
        return r;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (dropNice && geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0) != 0)
            _exit(121);
        if (rtprio) {
            const rlimit l{*rtprio, *rtprio};
            if (setrlimit(RLIMIT_RTPRIO, &l) != 0)
                _exit(122);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Lines 2 and after (line 1 is the check's result text).
std::vector<std::string> PolicyLines(const std::string& out) {
    std::vector<std::string> lines;
    size_t at = out.find('\n');
    while (at != std::string::npos && at + 1 < out.size()) {
        const size_t end = out.find('\n', at + 1);
        lines.push_back(out.substr(at + 1, end - at - 1));
        at = end;
    }
    return lines;
}

// Whether a new thread of this process gets SCHED_FIFO at the highest priority.
bool ThisMachineGrantsFifo() {
    bool granted = false;
    std::thread([&granted] {
        sched_param p{};
        p.sched_priority = sched_get_priority_max(SCHED_FIFO);
        granted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
    }).join();
    return granted;
}

TEST(TimingTool, SaysTheReceiversPolicyAsTheMachineGivesIt) {
    Outcome r = DvgTiming(std::nullopt, false);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = PolicyLines(r.out);
    ASSERT_FALSE(lines.empty()) << r.out;
    if (ThisMachineGrantsFifo()) {
        EXPECT_EQ(lines, std::vector<std::string>{"Поток приёма: SCHED_FIFO, приоритет 99"});
    } else {
        EXPECT_EQ(lines[0].rfind("Поток приёма: обычный приоритет (SCHED_OTHER): ", 0), 0u) << lines[0];
    }
}

// With --port, the port itself: the cost of a status read, how the status changed, whether it
// wakes a waiter on a line change, and the way a reading would take.
TEST(TimingTool, APortIsMeasuredByItsStatusReads) {
    Outcome r = DvgTiming(std::nullopt, false, "SIM");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = PolicyLines(r.out);
    ASSERT_GE(lines.size(), 5u) << r.out;
    const size_t n = lines.size();
    EXPECT_EQ(lines[n - 4].rfind("Чтение состояния порта: мин ", 0), 0u) << lines[n - 4];
    EXPECT_NE(lines[n - 4].find(" чтений"), std::string::npos) << lines[n - 4];
    // The emulated line is moving (the frames' bits): changes are seen, a cell or more apart.
    EXPECT_EQ(lines[n - 3].rfind("Смены состояния за 1 с: ", 0), 0u) << lines[n - 3];
    EXPECT_EQ(lines[n - 2].rfind("Ожидание перепадов: ", 0), 0u) << lines[n - 2];
    EXPECT_EQ(lines[n - 1].rfind("Приём: ", 0), 0u) << lines[n - 1];
}

// A pty, as a machine without an adapter has: the wait is refused at once, so a reading samples;
// with ReduceCpuLoad off it samples by choice.
TEST(TimingTool, APtyRefusesTheEdgeWaitsAndTheReadingSamples) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const std::string folder =
        std::filesystem::temp_directory_path() / ("dvg-timing-pty-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string off = folder + "/lowcp-off.ini";
    {
        std::ofstream ini(off, std::ios::binary);
        ini << "[Main]\r\nVersion=7090\r\n[Param]\r\nLowCP=0\r\n";
    }
    struct Case {
        std::vector<std::string> extra;
        const char* path;
    };
    for (const Case& c :
         {Case{{}, "Приём: опрос состояния линии (порт не умеет ждать перепадов линии)"},
          Case{{"--settings", off}, "Приём: опрос состояния линии (выключена «Пониженная загрузка ЦП»)"}}) {
        Outcome r = DvgTiming(std::nullopt, false, name, c.extra);
        ASSERT_EQ(r.status, 0) << r.out;
        const auto lines = PolicyLines(r.out);
        ASSERT_GE(lines.size(), 5u) << r.out;
        const size_t n = lines.size();
        EXPECT_EQ(lines[n - 2],
                  "Ожидание перепадов: порт не умеет будить ожидающего (приём опрашивает линию)");
        EXPECT_EQ(lines[n - 1], c.path);
    }
    std::filesystem::remove_all(folder);
    close(slave);
    close(master);
}

// What the tool says of a trial of the edge waits, on a scripted port and a virtual clock.
TEST(TimingTool, EdgeWaitTrialAndItsLine) {
    using serial::LineChange;
    using serial::LineWait;
    struct Case {
        const char* what;
        std::vector<LineChange> answers; // then time-outs
        int wakeUps;
        int64_t elapsedMs;
        std::string line;
    };
    const Case cases[] = {
        {"a pty",
         {{LineWait::Unsupported}},
         0,
         10,
         "Ожидание перепадов: порт не умеет будить ожидающего (приём опрашивает линию)"},
        {"a vanished adapter",
         {{LineWait::Changed, 0x20, 1}, {LineWait::Failed}},
         1,
         20,
         "Ожидание перепадов: ошибка порта"},
        {"an idle line",
         {},
         0,
         2000,
         "Ожидание перепадов: порт умеет, но линия за 2.0 с не менялась (зажигание выключено?)"},
        {"a moving line, counted", std::vector<LineChange>(25, LineChange{LineWait::Changed, 0x20, 2}), 20,
         200, "Ожидание перепадов: работает (пробуждений за 0.2 с: 20, перепадов по счётчику порта: 40)"},
        {"a moving line, not counted", std::vector<LineChange>(3, LineChange{LineWait::Changed, 0, 0}), 3,
         2000, "Ожидание перепадов: работает (пробуждений за 2.0 с: 3; порт не считает перепады)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t now = 0;
        size_t next = 0;
        auto wait = [&](uint32_t timeoutMs) {
            if (next < c.answers.size()) {
                now += 10; // each answer 10 ms after the wait began
                return c.answers[next++];
            }
            now += timeoutMs; // nothing more: the wait runs to its time-out
            return LineChange{LineWait::TimedOut, 0x20, 0};
        };
        const EdgeWaitTrial trial = TryEdgeWaits(
            wait, [&] { return now; }, 2000, 20);
        EXPECT_EQ(trial.WakeUps, c.wakeUps);
        EXPECT_EQ(trial.ElapsedMs, c.elapsedMs);
        EXPECT_EQ(EdgeWaitText(trial), c.line);
    }
    // Each wait gets at most a slice, and a stop request between two waits ends the trial.
    int64_t now = 0;
    uint32_t longest = 0;
    int waited = 0;
    const EdgeWaitTrial stopped = TryEdgeWaits(
        [&](uint32_t timeoutMs) {
            longest = std::max(longest, timeoutMs);
            ++waited;
            now += timeoutMs;
            return LineChange{LineWait::TimedOut, 0, 0};
        },
        [&] { return now; }, 2000, 20, 250, [&] { return now >= 500; });
    EXPECT_EQ(longest, 250u);
    EXPECT_EQ(waited, 2);
    EXPECT_EQ(stopped.ElapsedMs, 500);
    // A port whose waits return at once without a change cannot keep the trial going for good.
    int waits = 0;
    const EdgeWaitTrial stuck = TryEdgeWaits(
        [&](uint32_t) {
            ++waits;
            return LineChange{LineWait::TimedOut, 0, 0};
        },
        [] { return int64_t{0}; }, 2000, 20);
    EXPECT_EQ(stuck.WakeUps, 0);
    EXPECT_LE(waits, 2020);
}

TEST(TimingTool, RefusedPolicyNamesTheLimitAndTheLineThatGrantsIt) {
    Outcome r = DvgTiming(0, true);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = PolicyLines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0],
              "Поток приёма: обычный приоритет (SCHED_OTHER): нет права на SCHED_FIFO (ulimit -r: 0)");
    // Where the package's limits file is installed, joining group dialout grants it; elsewhere
    // the file must be written first.
    if (std::filesystem::exists("/etc/security/limits.d/dvigatron.conf")) {
        EXPECT_EQ(lines[1].rfind("Разрешить: ", 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find("войти заново"), std::string::npos) << lines[1];
    } else {
        EXPECT_EQ(lines[1],
                  "Разрешить: echo '@dialout - rtprio 99' | sudo tee /etc/security/limits.d/dvigatron.conf"
                  " && sudo adduser $USER dialout, затем войти заново");
    }
}

TEST(TimingTool, LimitBelowTheHighestPriorityIsTakenAsGranted) {
    // The hard limit can only be raised with CAP_SYS_RESOURCE; lowering it always works.
    rlimit now{};
    ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &now), 0);
    if (now.rlim_max != RLIM_INFINITY && now.rlim_max < 50)
        GTEST_SKIP() << "RLIMIT_RTPRIO's hard limit here is " << now.rlim_max << ": no limit of 50 to give";
    Outcome r = DvgTiming(50, true);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = PolicyLines(r.out);
    ASSERT_FALSE(lines.empty()) << r.out;
    if (lines[0].find("SCHED_OTHER") != std::string::npos && lines[0].find("ulimit -r") == std::string::npos)
        GTEST_SKIP() << "the kernel refuses SCHED_FIFO here for another reason: " << lines[0];
    EXPECT_EQ(lines, std::vector<std::string>{"Поток приёма: SCHED_FIFO, приоритет 50"});
}

} // namespace
