#include "files/CheckpointSchedule.h"

void CheckpointSchedule::Restart(int64_t nowMs) {
    *this = CheckpointSchedule{};
    lastWriteMs_ = nowMs;
    lastTryMs_ = nowMs;
}

bool CheckpointSchedule::Due(int frames, int64_t nowMs) const {
    if (frames <= written_)
        return false;
    // A failed write of exactly these frames waits for a new frame or a period.
    if (frames <= tried_ && nowMs - lastTryMs_ < kCheckpointPeriodMs)
        return false;
    return written_ == 0 || frames - written_ >= kCheckpointFrames ||
           nowMs - lastWriteMs_ >= kCheckpointPeriodMs;
}

void CheckpointSchedule::Tried(int frames, int64_t nowMs, bool written) {
    tried_ = frames;
    lastTryMs_ = nowMs;
    if (written) {
        written_ = frames;
        lastWriteMs_ = nowMs;
    }
}
