#include "process/StopSignals.h"

#include "process/StopSignalsPlatform.h"

#include <csignal>
#include <vector>

namespace {

std::vector<int> taken; // the signals CatchStopSignals installed its handler for

} // namespace

void CatchStopSignals(StopSignalHandler handler) {
    taken.clear();
    for (int sig : stopSignals::PlatformStopSignals()) {
        if (stopSignals::IgnoredNow(sig))
            continue;
        stopSignals::InstallStopHandler(sig, handler);
        taken.push_back(sig);
    }
    stopSignals::UnblockSignals(taken);
}

void RestoreStopSignals() {
    for (int sig : taken)
        std::signal(sig, SIG_DFL);
}
