#pragma once
// One received frame as the receiver hands it over (FrameQueue.h), and the stop flag.
//
// Idle is written by the window thread only; true asks a running receiver to end.
//
// Faults says why the receiver doubts a frame (a suspect frame). The bits are handed over and
// stored as they were sampled all the same; the program only counts suspect frames.
#include "handover/SharedFlag.h"

#include <array>
#include <cstdint>

// Reasons a frame is suspect (bits of RxFrame::Faults).
enum RxFault : uint8_t {
    kFaultLateSample = 1,  // a sample read 2 ms or more after its deadline: it may lie in the next cell
    kFaultStopCell = 2,    // a stop cell (middle of cell 13 of the identifier, cell 9 of a byte) at level 0
    kFaultFailedRead = 4,  // a status read failed: the level of the read before it was taken again
    kFaultLateEdge = 8,    // a start edge came before the look-out for it began, after a sleep
    kFaultSplitReads = 16, // a bit's reads split three to two: noise may have decided it
};

struct RxFrame {
    std::array<bool, 12> Ident{};               // identifier bits in the order received
    std::array<std::array<bool, 8>, 12> Data{}; // bytes 1..12 as [0..11]; bits in order received, LSB first
    bool TailBit = false;
    uint8_t Faults = 0; // RxFault bits; 0 for a frame received cleanly
    bool Suspect() const { return Faults != 0; }
};

// A byte's value from its bits in the order received: data bit 1 arrives first and is the least
// significant.
uint8_t ByteValue(const std::array<bool, 8>& bits);

extern SharedFlag Idle;
