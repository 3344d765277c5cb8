/*
 * Keeps the first stop signal of the run in one atomic number, 0 meaning none. Handlers store it
 * through RecordStopSignal, the reading side polls it, and release passes it on to the handling
 * then in force.
 */
#include "tool/StopSignals.h"

#include "process/StopSignals.h"
#include "tool/StopSignalsPlatform.h"

#include <atomic>
#include <csignal>

namespace {

// Written by the handlers only; lock-free, so touching them there is async-signal-safe.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int sig) {
    RecordStopSignal(sig);
}

} // namespace

void RecordStopSignal(int sig) {
    int none = 0;
    // Swaps only while caught is still 0: SIGINT followed by SIGTERM leaves SIGINT.
    caught.compare_exchange_strong(none, sig, std::memory_order_relaxed);
}

void InstallStopSignals() {
    InstallPlatformStops();
    CatchStopSignals(OnStopSignal);
}

void ReleaseStopSignals() {
    ReleasePlatformStops();
    RestoreStopSignals();
    // Raised only after the handlers are given back; before that, the signal would just reach
    // OnStopSignal again.
    if (const int sig = caught.load(std::memory_order_relaxed); sig != 0)
        std::raise(sig);
}

bool StopRequested() {
    return caught.load(std::memory_order_relaxed) != 0;
}

const char* StopSignal() {
    return StopSignalName(caught.load(std::memory_order_relaxed));
}
