#pragma once
// A CPU hog for the real-time benchmarks: one spinning child process per core, started and
// stopped by the benchmark itself (by pid). Each child also ends by itself after `limitSeconds`
// and when the benchmark dies, so nothing is left behind.
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

class CpuHog {
public:
    explicit CpuHog(unsigned limitSeconds, unsigned processes = std::thread::hardware_concurrency()) {
        for (unsigned i = 0; i < processes; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                alarm(limitSeconds);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~CpuHog() {
        for (pid_t pid : pids_)
            kill(pid, SIGKILL);
        for (pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
    }
    size_t Count() const { return pids_.size(); }

private:
    std::vector<pid_t> pids_;
};
