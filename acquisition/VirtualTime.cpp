#include "acquisition/VirtualTime.h"

#include <chrono>
#include <thread>

namespace {

// While held, the receiver thread looks again every millisecond: a stop then ends it within one.
void WaitAMoment() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

int64_t VirtualTimeClock::MoveTo(int64_t ns) {
    while (ns > time_.Limit() && !idle_.Load()) {
        time_.AdvanceTo(time_.Limit());
        WaitAMoment();
    }
    time_.AdvanceTo(ns);
    return time_.NowNs();
}

bool VirtualTimeClock::HoldWhileFull(const FrameQueue& queue, const SharedFlag& idle) {
    while (queue.Full() && !idle.Load())
        WaitAMoment();
    return !queue.Full();
}
