#pragma once
// A one-byte boolean that another thread reads afresh at every test without a lock
// (Idle, ReduceCpuLoad). Copyable so that records holding one stay plain values.
#include <atomic>

class SharedFlag {
public:
    constexpr SharedFlag(bool v = false) noexcept : value_(v) {}
    SharedFlag(const SharedFlag& o) noexcept : value_(o.Load()) {}
    SharedFlag& operator=(const SharedFlag& o) noexcept {
        Store(o.Load());
        return *this;
    }
    SharedFlag& operator=(bool v) noexcept {
        Store(v);
        return *this;
    }
    operator bool() const noexcept { return Load(); }
    bool Load(std::memory_order order = std::memory_order_acquire) const noexcept {
        return value_.load(order);
    }
    void Store(bool v, std::memory_order order = std::memory_order_release) noexcept {
        value_.store(v, order);
    }

private:
    std::atomic<bool> value_;
    static_assert(std::atomic<bool>::is_always_lock_free);
};
