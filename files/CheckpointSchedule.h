#pragma once
// When a recording that is still growing is written to disk: the dvg recorder's checkpoints into
// its target and the program's recovery copy share this rule, so that a crash, a kill or a power
// cut in the car loses at most the last 20 frames (about 26 s of line time) or the last minute.
//
// Rule: a write is due when frames not yet on disk exist and nothing is on disk yet (the first
// frame is written at once: it proves the place writable and a short reading survives as well),
// or kCheckpointFrames frames have come since the last write, or kCheckpointPeriodMs have passed
// since it. A write that failed is tried again with the next frame, or after a period without
// one, never in a tight loop.
//
// Times are milliseconds of a monotonic clock the caller reads (tests drive a virtual one).
// No state beyond the object; one thread at a time.
#include <cstdint>

inline constexpr int kCheckpointFrames = 20;
inline constexpr int64_t kCheckpointPeriodMs = 60'000;

class CheckpointSchedule {
public:
    // A new recording starts at nowMs with nothing written.
    void Restart(int64_t nowMs);
    // Whether frames (the recording's length now) should be written at nowMs.
    bool Due(int frames, int64_t nowMs) const;
    // A write of frames was tried at nowMs; written tells whether it reached the disk.
    void Tried(int frames, int64_t nowMs, bool written);

    int WrittenFrames() const { return written_; }

private:
    int written_ = 0; // frames in the last successful write
    int64_t lastWriteMs_ = 0;
    int tried_ = 0; // frames of the last attempt, successful or not
    int64_t lastTryMs_ = 0;
};
