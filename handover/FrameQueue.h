#pragma once
// The hand-over of received frames from the receiver thread to the thread that takes them in.
//
// A single-producer single-consumer ring of kCapacity frames. The receiver pushes each frame as it
// completes, with the moment it completed (nanoseconds of the monotonic clock that the consumer
// reads as well: std::chrono::steady_clock in the programs); the consumer takes every queued frame
// in order whenever it runs. So an intake that is late (a save on a slow SD card, a folder full of
// leftovers, a busy window thread) loses nothing and still knows when each frame arrived.
//
// 128 frames are 171 s of stream (a frame with its gap lasts 1.34 s): far longer than any save
// the program makes. A frame that finds the ring full is not stored; it is counted (Lost) and the
// consumer shows the count, so a loss is never silent.
//
// Threads: Push and Full on the producer (receiver) thread only: no lock, no allocation, no
// system call. Pop and Empty on the consumer thread only. Lost from any thread. Reset on the
// consumer thread while no producer runs (before a receiver starts).
#include "handover/RxFrame.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

struct HandedFrame {
    RxFrame Frame;
    int64_t CompletedNs = 0; // when the receiver completed it, on the consumer's monotonic clock
};

class FrameQueue {
public:
    static constexpr uint32_t kCapacity = 128; // a power of two: the indices wrap by masking

    // Producer: queues the frame; false (and Lost raised by one) when the ring is full.
    bool Push(const RxFrame& frame, int64_t completedNs) noexcept;
    bool Full() const noexcept;

    // Consumer: the oldest queued frame, if any.
    std::optional<HandedFrame> Pop() noexcept;
    bool Empty() const noexcept;

    // Frames that did not fit since the last Reset.
    int Lost() const noexcept { return lost_.load(std::memory_order_relaxed); }

    // Consumer, with no producer running: empties the ring and sets Lost to 0.
    void Reset() noexcept;

private:
    std::array<HandedFrame, kCapacity> slots_{};
    // Free-running counters; head_ is written by the consumer only, tail_ by the producer only.
    alignas(64) std::atomic<uint32_t> head_{0};
    alignas(64) std::atomic<uint32_t> tail_{0};
    std::atomic<int> lost_{0};
    static_assert(std::atomic<uint32_t>::is_always_lock_free);
    static_assert((kCapacity & (kCapacity - 1)) == 0);
};

// The program-wide hand-over of the receiver that reads the process-wide port.
extern FrameQueue TheFrameQueue;

// Nanoseconds of std::chrono::steady_clock: the time base of HandedFrame::CompletedNs (any thread).
int64_t SteadyNowNs() noexcept;
