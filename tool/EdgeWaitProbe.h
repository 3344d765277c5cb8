#pragma once
// dvg timing's look at the port's edge waits: whether the open port wakes a waiter on a change of
// its modem lines (serial::WaitForLineChange), tried for a bounded time, and the line that says
// what came of it. A pty or a driver without the wait refuses at once; a port that can wait but
// sees no change in the time has an idle line (the ignition off, the cable on other pins).
//
// Main thread: the calling thread is the one that waits.
#include "serial/LineChange.h"

#include <cstdint>
#include <functional>
#include <string>

struct EdgeWaitTrial {
    // How the waits ended: TimedOut when the time or the wake-ups were used up, Unsupported or
    // Failed when the port said so.
    serial::LineWait Ending = serial::LineWait::TimedOut;
    int WakeUps = 0;      // waits that returned Changed
    uint64_t Counted = 0; // transitions the port counted over them (0: it does not count)
    int64_t ElapsedMs = 0;
};

// Waits for line changes until budgetMs passed, enough wake-ups came, the port refused or
// failed, or stop (when given) says so between two waits. wait: serial::WaitForLineChange; nowMs:
// a monotonic clock in milliseconds; each wait is given at most sliceMs, so that a stop request is
// seen within that. Bounded also for a port whose waits return at once without a change: at most
// budgetMs + enough waits.
EdgeWaitTrial TryEdgeWaits(const std::function<serial::LineChange(uint32_t)>& wait,
                           const std::function<int64_t()>& nowMs, uint32_t budgetMs, int enough,
                           uint32_t sliceMs = 250, const std::function<bool()>& stop = {});

// "Ожидание перепадов: ..." in the tool's language.
std::string EdgeWaitText(const EdgeWaitTrial& trial);
