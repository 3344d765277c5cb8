#include "tool/StopSignals.h"

#include <atomic>
#include <csignal>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Written by the handlers only; lock-free, so touching them there is async-signal-safe.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef _WIN32
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGBREAK};
#else
// SIGPWR: a UPS or the car computer's power supply says the system is going down.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPWR};
#endif
bool ignoredAtStart[sizeof kStopSignals / sizeof kStopSignals[0]] = {};

extern "C" void OnStopSignal(int sig) {
    int none = 0;
    caught.compare_exchange_strong(none, sig, std::memory_order_relaxed);
#ifdef _WIN32
    std::signal(sig, OnStopSignal); // the C runtime resets the handler before calling it
#endif
}

#ifdef _WIN32
HANDLE handledEvent = nullptr;

// Runs on a thread of its own. Closing the console, logging off or shutting down ends the
// process when this returns: wait for the save first (Windows allows a few seconds).
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        OnStopSignal(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        OnStopSignal(SIGBREAK);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        OnStopSignal(SIGTERM);
        if (handledEvent != nullptr)
            WaitForSingleObject(handledEvent, 4500);
        return TRUE;
    default:
        return FALSE;
    }
}
#else
void OpenStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}
#endif

const char* Name(int sig) {
    switch (sig) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
#ifdef _WIN32
    case SIGBREAK:
        return "SIGBREAK";
#else
    case SIGHUP:
        return "SIGHUP";
    case SIGQUIT:
        return "SIGQUIT";
    case SIGPWR:
        return "SIGPWR";
#endif
    default:
        return "";
    }
}

} // namespace

void InstallStopSignals() {
#ifdef _WIN32
    handledEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    for (int sig : kStopSignals)
        std::signal(sig, OnStopSignal);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    OpenStandardDescriptors();
    sigset_t stops;
    sigemptyset(&stops);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        struct sigaction old {};
        sigaction(kStopSignals[i], nullptr, &old);
        ignoredAtStart[i] = old.sa_handler == SIG_IGN;
        if (ignoredAtStart[i])
            continue;
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        // SA_RESTART: a signal must not turn a write of the file into a failure.
        sa.sa_flags = SA_RESTART;
        sigaction(kStopSignals[i], &sa, nullptr);
        sigaddset(&stops, kStopSignals[i]);
    }
    std::signal(SIGPIPE, SIG_IGN);
    // A background job writing to a terminal with "stty tostop" would be stopped; progress is
    // worth less than the reading.
    std::signal(SIGTTOU, SIG_IGN);
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
#endif
}

void ReleaseStopSignals() {
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
#else
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGTTOU, SIG_DFL);
#endif
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        if (!ignoredAtStart[i])
            std::signal(kStopSignals[i], SIG_DFL);
    if (const int sig = caught.load(std::memory_order_relaxed); sig != 0)
        std::raise(sig);
}

bool StopRequested() {
    return caught.load(std::memory_order_relaxed) != 0;
}

const char* StopSignal() {
    return Name(caught.load(std::memory_order_relaxed));
}

void StopHandled() {
#ifdef _WIN32
    if (handledEvent != nullptr)
        SetEvent(handledEvent);
#endif
}
