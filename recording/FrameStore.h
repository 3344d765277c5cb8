#pragma once
// FrameStore: the recording in memory, slots 1..kMaxFrames, never resized.
//
// Window thread only (intake, deletion, load, save); the receiver never touches it. Slots
// above FrameCount keep stale contents and are never shown or saved.
#include "Frame.h"
#include "handover/RxFrame.h"

#include <array>
#include <cstdint>

class FrameStore {
public:
    Frame& operator[](int n); // n in 1..kMaxFrames
    const Frame& operator[](int n) const;

    int32_t FrameCount = 1; // frames held, 1..kMaxFrames
    int32_t NextFrame = 1;  // slot of the next intake, 1..kMaxFrames + 1

private:
    std::array<Frame, kMaxFrames + 1> slots_{}; // slot 0 unused: frames count from 1
};

extern FrameStore TheFrameStore;

// Intake of one hand-over record into slot NextFrame (steps that touch the store): bytes 1..10
// assembled LSB first, identifier, flags of bytes 11 and 12, tail, arrival time, and the suspect
// mark of a frame the receiver doubts (RxFrame::Faults != 0); FrameCount := n,
// NextFrame := n + 1. Returns n, the frame just stored. Precondition: NextFrame <= kMaxFrames;
// outside 1..kMaxFrames nothing is stored and the result is 0.
int TakeFrame(FrameStore& store, const RxFrame& rx, DateTime now);

// Deletes frame p (1..FrameCount): frames above move down one with every field, the suspect mark
// included; FrameCount drops by one.
// Returns false and changes nothing when FrameCount is 1.
bool DeleteFrame(FrameStore& store, int p);
inline constexpr const char* kDeleteLastFrameText = "Что удалять то собрались? Ничего же не останется ;)";
