/*
 * Passes frames between two threads through a ring without a lock. Push fills a slot before it
 * releases tail_, and Pop copies a slot before it releases head_; each side's acquire load of the
 * other's counter makes that order hold across threads.
 */
#include "handover/FrameQueue.h"

#include <chrono>

FrameQueue TheFrameQueue;

int64_t SteadyNowNs() noexcept {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool FrameQueue::Push(const RxFrame& frame, int64_t completedNs) noexcept {
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    // Unsigned subtraction survives counter wrap: tail 2 minus head 4294967290 is 8 queued frames.
    if (tail - head_.load(std::memory_order_acquire) >= kCapacity) {
        lost_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    slots_[tail & (kCapacity - 1)] = HandedFrame{frame, completedNs};
    tail_.store(tail + 1, std::memory_order_release); // publishes the slot to the consumer
    return true;
}

bool FrameQueue::Full() const noexcept {
    return tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire) >= kCapacity;
}

std::optional<HandedFrame> FrameQueue::Pop() noexcept {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire))
        return std::nullopt;
    HandedFrame out = slots_[head & (kCapacity - 1)];
    head_.store(head + 1, std::memory_order_release); // gives the slot back to the producer
    return out;
}

bool FrameQueue::Empty() const noexcept {
    return head_.load(std::memory_order_relaxed) == tail_.load(std::memory_order_acquire);
}

void FrameQueue::Reset() noexcept {
    // Moves head_ up to tail_ instead of zeroing both, so tail_ keeps the producer as its only
    // writer.
    head_.store(tail_.load(std::memory_order_acquire), std::memory_order_release);
    lost_.store(0, std::memory_order_relaxed);
}
