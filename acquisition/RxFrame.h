#pragma once
// The receiver's hand-over record and the flags the receiver shares with the window thread.
//
// The receiver fills RxBuffer completely, then raises FrameReady (release); the intake reads
// RxBuffer only after it has seen FrameReady raised (acquire) and lowers it when done. Frames
// are more than 1.2 s apart and the intake runs within 30 ms, so the two never overlap.
// Idle is written by the window thread only; true asks a running receiver to end.
#include "settings/SharedFlag.h"

#include <array>

struct RxFrame {
    std::array<bool, 12> Ident{};                 // identifier bits in the order received
    std::array<std::array<bool, 8>, 12> Data{};   // bytes 1..12 as [0..11]; bits in order received, LSB first
    bool TailBit = false;
};

extern RxFrame RxBuffer;
extern SharedFlag FrameReady;
extern SharedFlag Idle;
