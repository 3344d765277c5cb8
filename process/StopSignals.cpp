/*
 * Takes over the polite-stop signals that were not ignored at the start and remembers which, so
 * that a later restore leaves the launcher's ignored ones alone.
 */
#include "process/StopSignals.h"

#include "process/StopSignalsPlatform.h"

#include <csignal>
#include <vector>

namespace {

std::vector<int> taken; // the signals CatchStopSignals installed its handler for

} // namespace

void CatchStopSignals(StopSignalHandler handler) {
    taken.clear();
    for (const stopSignals::NamedSignal& stop : stopSignals::PlatformStopSignals()) {
        const int sig = stop.number;
        if (stopSignals::IgnoredNow(sig))
            continue;
        stopSignals::InstallStopHandler(sig, handler);
        taken.push_back(sig);
    }
    // Unblocked last, so that a stop already pending meets the new handler and not the default
    // action.
    stopSignals::UnblockSignals(taken);
}

void RestoreStopSignals() {
    for (int sig : taken)
        std::signal(sig, SIG_DFL);
}

const char* StopSignalName(int signal) {
    for (const stopSignals::NamedSignal& stop : stopSignals::PlatformStopSignals())
        if (stop.number == signal)
            return stop.name;
    return "";
}
