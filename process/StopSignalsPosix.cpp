/*
 * Answers the platform questions of StopSignals.cpp with sigaction and the calling thread's signal
 * mask.
 */
#include "process/StopSignalsPlatform.h"

#include <csignal>
#include <pthread.h>

namespace {

constexpr stopSignals::NamedSignal kStopSignals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}, {SIGPWR, "SIGPWR"},
};

} // namespace

namespace stopSignals {

std::span<const NamedSignal> PlatformStopSignals() {
    return kStopSignals;
}

bool IgnoredNow(int sig) {
    struct sigaction old {};
    // A null new action makes sigaction a pure query: the present handling is copied to old and
    // stays in force.
    sigaction(sig, nullptr, &old);
    return old.sa_handler == SIG_IGN;
}

void InstallStopHandler(int sig, StopSignalHandler handler) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

void UnblockSignals(std::span<const int> signals) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : signals)
        sigaddset(&set, sig);
    // SIG_UNBLOCK takes the set out of the mask and leaves other blocked signals blocked.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace stopSignals
