// dvg timing names the policy its check thread got (a receiver starts the same way) and, without
// the real-time policy, the one command that grants it. The built dvg runs in a child whose
// limits this test sets: CAP_SYS_NICE dropped from its bounding set and RLIMIT_RTPRIO chosen, so
// the refusal an ordinary user meets is seen also when the tests run as root.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <linux/capability.h>
#include <optional>
#include <pthread.h>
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

// rtprio: RLIMIT_RTPRIO (soft and hard) in the child; dropNice: CAP_SYS_NICE out of reach.
Outcome DvgTiming(std::optional<rlim_t> rtprio, bool dropNice, const char* port = nullptr) {
    std::vector<std::string> env{"LC_ALL=C"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char tool[] = DVG_TOOL;
    char timing[] = "timing";
    char portOption[] = "--port";
    std::string portName = port != nullptr ? port : "";
    char* argv[] = {tool, timing, port != nullptr ? portOption : nullptr, portName.data(), nullptr};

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
        execve(tool, argv, envp.data());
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

// With --port, the port itself: the cost of a status read, how the status changed, the path.
TEST(TimingTool, APortIsMeasuredByItsStatusReads) {
    Outcome r = DvgTiming(std::nullopt, false, "SIM");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = PolicyLines(r.out);
    ASSERT_GE(lines.size(), 4u) << r.out;
    const size_t n = lines.size();
    EXPECT_EQ(lines[n - 3].rfind("Чтение состояния порта: мин ", 0), 0u) << lines[n - 3];
    EXPECT_NE(lines[n - 3].find(" чтений"), std::string::npos) << lines[n - 3];
    // The emulated line is moving (the frames' bits): changes are seen, a cell or more apart.
    EXPECT_EQ(lines[n - 2].rfind("Смены состояния за 1 с: ", 0), 0u) << lines[n - 2];
    EXPECT_EQ(lines[n - 1], "Приём: опрос состояния линии (ожидание перепадов DSR не используется)");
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
