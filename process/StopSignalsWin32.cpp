#include "process/StopSignalsPlatform.h"

#include <atomic>
#include <csignal>

namespace {

constexpr stopSignals::NamedSignal kStopSignals[] = {
    {SIGINT, "SIGINT"},
    {SIGTERM, "SIGTERM"},
    {SIGBREAK, "SIGBREAK"},
};

std::atomic<StopSignalHandler> installed{nullptr};

// The C runtime resets a handler to the default before calling it: it goes in again each time.
extern "C" void ForwardStopSignal(int sig) {
    std::signal(sig, ForwardStopSignal);
    if (const StopSignalHandler handler = installed.load())
        handler(sig);
}

} // namespace

namespace stopSignals {

std::span<const NamedSignal> PlatformStopSignals() {
    return kStopSignals;
}

// The C runtime gives no way to ask without changing it; Windows launchers do not ignore these.
bool IgnoredNow(int) {
    return false;
}

void InstallStopHandler(int sig, StopSignalHandler handler) {
    installed.store(handler);
    std::signal(sig, ForwardStopSignal);
}

// The C runtime's signals are never blocked.
void UnblockSignals(std::span<const int>) {}

} // namespace stopSignals
