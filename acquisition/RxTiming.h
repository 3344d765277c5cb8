#pragma once
// Counter arithmetic shared by the receivers and the timing check.
//
// The ECU's bit time is 8.2 ms. Deadlines are offsets from a reference counter reading T0,
// recomputed in floating point (long double, the 64-bit-significand format) on every polling
// pass from the counter frequency K in counts per second. Pure functions, any thread.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

inline constexpr long double kBitTime = 0.0082L; // seconds

// Text the information field shows when the platform has no high-resolution counter.
inline constexpr std::string_view kNoCounterText = "Однако не хотит:)";

// Smallest integer not below K·τ·m. The result is kept as a signed 32-bit value and then widened,
// so the offsets (and with them the sampling points) are the same on every platform's counter
// arithmetic; with any real counter frequency the value fits (1 GHz · 8.2 ms · 14 ≈ 1.15e8).
inline int64_t CeilOffset(int64_t k, long double m) {
    const long double x = std::ceil(static_cast<long double>(k) * kBitTime * m);
    return static_cast<int32_t>(static_cast<int64_t>(x)); // wraps like a 32-bit integer would
}

// K·τ·m rounded to the nearest integer, halves to even, as a signed 64-bit value.
inline int64_t RoundOffset(int64_t k, long double m) {
    return std::llrint(static_cast<long double>(k) * kBitTime * m); // default rounding: to nearest even
}

// K·0.001·i rounded half to even: the timing check's i-th deadline after T0.
inline int64_t MillisecondOffset(int64_t k, int i) {
    return std::llrint(static_cast<long double>(k) * 0.001L * static_cast<long double>(i));
}

// Where a blocking sleep before a known deadline should end, or `now` when no sleep is due.
// Polling the last stretch (the lead) keeps every deadline seen by the first counter reading
// after it; the lead is never more than half of the time left, so that deadlines 1 ms apart (the
// timing check) still get a sleep: a real-time thread that never sleeps is throttled by the
// kernel for ~50 ms every second.
inline int64_t NapEndWithLead(int64_t deadline, int64_t now, int64_t lead) {
    const int64_t left = deadline - now;
    if (left <= 0)
        return now;
    lead = std::min<int64_t>(lead, left / 2);
    if (lead <= 0)
        return now; // a sleep would end at the deadline itself, after the reading polling would make
    return deadline - lead;
}

// The fixed lead of 1 ms: a SCHED_FIFO thread's wake-up comes tens of microseconds late, and
// rarely a few hundred.
inline int64_t NapEnd(int64_t k, int64_t deadline, int64_t now) {
    return NapEndWithLead(deadline, now, k / 1000);
}

// The lead of the receiver's low-load path before an expected start edge, from the worst recent
// wake-up latency (counts): twice that plus 50 µs, at least 750 µs and at most the fixed 1 ms.
// From there on the line is looked at every 0.1 ms (a wake-up each), so the lead only has to
// keep the last long sleep before the edge from ending after it (an edge that comes before the
// look-out looks finely is taken by the long sleep's look and marked as late). The floor covers
// the wake-ups and stalls under 1 ms that a virtual machine's host causes now and then (about 1
// in 1000 sleeps on the development machine): with a lower one (500 µs tried) such a stall at the
// wrong moment marks a frame. A machine whose sleeps wake later looks finely longer. Each 100 µs
// of lead costs one wake-up an edge (about 0.02 % of a core at 13 edges a frame).
inline int64_t AdaptiveLead(int64_t k, int64_t worstWake) {
    return std::clamp<int64_t>(2 * worstWake + k / 20'000, k * 3 / 4'000, k / 1'000);
}
