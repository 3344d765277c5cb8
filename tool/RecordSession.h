#pragma once
// One reading of dvg record as its main thread sees it: the intake of each frame the receiver
// hands over, the checkpoints into the target (CheckpointSchedule: the first frame, every 20th,
// at least once a minute; RecordingTarget: a fallback file when the target cannot be written),
// the progress line, and the end: the final save and what it says.
//
// The caller owns the receiver and the waiting; it calls Step after every wake-up (a frame's
// notify, or the wait's period) and once more after the receiver has ended, then Finish. Times
// are milliseconds of a monotonic clock the caller reads, so tests drive the session on a
// virtual one. Texts go out through RecordOutput (stderr in the tool). Main thread only.
//
// Adding a stop reason: a StopReason value and its line in StopText. Adding a progress field: a
// Progress member, filled where the session learns it, and its piece of ProgressLine.
#include "files/CheckpointSchedule.h"
#include "files/Recording.h"
#include "files/RecordingTarget.h"
#include "handover/FrameQueue.h"
#include "recording/FrameStore.h"
#include "settings/Settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class StopReason {
    FrameLimit,    // --frames N reached, or the store's capacity
    Signal,        // StopSignals.h
    ReceiverEnded, // the receiver gave up by itself (no high-resolution counter; its message is out)
    PortLost,      // the port's status reads keep failing (an adapter pulled out): saved, exit 1
};

// The line said when reading stops for reason ("" for the frame limit).
std::string StopText(StopReason reason);

// What the progress line shows.
struct Progress {
    int received = 0;
    long limit = kMaxFrames;
    int64_t elapsedMs = 0;
    int suspect = 0; // frames the receiver doubts (RxFrame::Faults), stored as received all the same
    int lost = 0;    // frames the receiver could not queue (FrameQueue::Lost): never stored
};

// "Кадров: 3/5  00:00:04  4.А  Частота вращ.: 850 об/м  6.А  Темпер.ОЖ(Прям.): 85,0 град.С",
// followed by "  Сбойных кадров: N" once N > 0 and "  Потеряно кадров: N" once N > 0.
std::string ProgressLine(const Progress& p, const FrameStore& store, const Settings& settings);

struct RecordOutput {
    std::function<void(std::string_view)> progress; // may be dropped
    std::function<void(std::string_view)> message;
};

class RecordSession {
public:
    // out: the target file; attachments: the comment every write carries. terminal: progress is
    // one line rewritten in place instead of a line per frame.
    RecordSession(std::string out, Recording attachments, long limit, const Settings& settings, bool terminal,
                  RecordOutput output, std::vector<FallbackFolder> fallbacks, std::string fallbackName,
                  FrameStore& store = TheFrameStore);

    // Reading starts at nowMs: the store fills from frame 1.
    void Begin(int64_t nowMs);
    // After a wake-up at nowMs (the monotonic clock of HandedFrame::CompletedNs, in ms) with the
    // local time localNow: every frame waiting in the queue is taken, in order, each stamped with
    // the local time at which the receiver completed it; then the recording is written to disk when
    // due and only then shown, so that once a line names frame n, frame n is on disk if it was due.
    // Without a frame, the checkpoint minute is kept and a terminal's clock refreshed. Frames the
    // queue had no room for (queue.Lost()) are counted and shown. True when a frame was taken.
    bool Step(int64_t nowMs, DateTime localNow, FrameQueue& queue);
    bool Full() const { return progress_.received >= progress_.limit; }
    int Suspect() const { return progress_.suspect; }
    int Lost() const { return progress_.lost; }
    // The end: the stop's line, the final save and its result; the exit status (0 saved in the
    // target, 1 nothing received, saved elsewhere or nowhere, or frames lost: what was received
    // is saved all the same).
    int Finish(StopReason reason);

private:
    void Show(int64_t nowMs);
    void CheckpointIfDue(int64_t nowMs);
    WrittenTo Write();
    void Tell(WrittenTo to);

    RecordingTarget target_;
    Recording attachments_;
    Settings settings_;
    bool terminal_;
    RecordOutput out_;
    FrameStore& store_;
    CheckpointSchedule schedule_;
    Progress progress_;
    int64_t beginMs_ = 0;
    std::string shown_;
    WrittenTo last_ = WrittenTo::Target; // where the last checkpoint went, for Tell
    std::string lastPlace_;
    int onDisk_ = 0; // frames and file of the last write that reached the disk
    std::string onDiskAt_;
};
