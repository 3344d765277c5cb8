#pragma once
// One worker thread at time-critical priority (a receiver or the timing check).
//
// Start runs body(realtime) on a new std::thread after RaiseThreadPriority on that thread;
// realtime tells the body whether to sleep before deadlines (PlatformClock). A body on virtual time
// (VirtualTime.h) keeps the normal priority (timeCritical false, realtime false): it meets no
// deadline of the machine, and a time-critical thread spinning on virtual time would only take
// the processor from the consumer it waits for. Running() is true
// from Start until the body has returned. Join waits for the body's end. The destructor joins
// too, so the owner must first have made the body end (receivers: Idle raised).
//
// Threads: every member is for the owning (window) thread; only the body runs on the worker.
#include <atomic>
#include <functional>
#include <thread>

class TimeCriticalThread {
public:
    TimeCriticalThread() = default;
    TimeCriticalThread(const TimeCriticalThread&) = delete;
    TimeCriticalThread& operator=(const TimeCriticalThread&) = delete;
    ~TimeCriticalThread() { Join(); }

    // Precondition: no body still running (Join first, or check Running()).
    void Start(std::function<void(bool realtime)> body, bool timeCritical = true);
    bool Running() const { return running_.load(std::memory_order_acquire); }
    void Join();

private:
    std::thread thread_;
    std::atomic<bool> running_{false};
};
