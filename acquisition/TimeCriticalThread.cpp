/*
 * Runs one body at a time on a joinable worker, finishing the previous thread first.
 */
#include "acquisition/TimeCriticalThread.h"

#include "acquisition/PlatformClock.h"

void TimeCriticalThread::Start(std::function<void(bool realtime)> body, bool timeCritical) {
    Join();
    // Raised before the thread exists: raised later, it could overwrite a quick body's false.
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this, timeCritical, body = std::move(body)] {
        const bool realtime = timeCritical && RaiseThreadPriority();
        body(realtime);
        running_.store(false, std::memory_order_release);
    });
}

void TimeCriticalThread::Join() {
    if (thread_.joinable())
        thread_.join();
}
