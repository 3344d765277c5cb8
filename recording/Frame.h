#pragma once
// One received diagnostic frame ("Кадр") as the recording keeps it: raw fields only.
// Element numbering follows the protocol: Ident 1..12 and Analog 1..10 (element 0 unused),
// Flags11/Flags12 bits 0..7 with bit 0 the one received first.
#include <array>
#include <cstdint>

// Local wall-clock time in milliseconds since 1970-01-01 00:00 local time. Only the time of day
// (value modulo one day) is ever shown or saved; a loaded frame has a zero date part.
using DateTime = int64_t;
constexpr DateTime kMsPerDay = 86'400'000;

constexpr int kMaxFrames = 2000;

struct Frame {
    std::array<bool, 13> Ident{};
    std::array<uint8_t, 11> Analog{};
    std::array<bool, 8> Flags11{};
    std::array<bool, 8> Flags12{};
    bool TailBit = false;
    DateTime FrameTime = 0;
    // The receiver doubted the frame (a late sample, a stop cell at 0, a failed status read, a
    // start edge seen late): its bits are kept as sampled, but no figure may take them as good.
    bool Suspect = false;

    bool operator==(const Frame&) const = default;
};
