#pragma once
// The program's recovery copy: while a reading runs, the frames it brought are kept in a normal
// recording file in the user's data folder ("recovery.dvg", DataFolder.h), atomically replaced
// by the checkpoint rule (CheckpointSchedule: the first frame, every 20 frames, every minute), so
// that a crash or a power cut before "Сохранить" loses at most that. The copy goes when the
// reading is saved or a new reading starts; a copy found at start is named to the user, who opens
// it with the normal load.
//
// The copy follows one reading: from its start until it is saved, or until the store holds
// something else (a load). A copy that is no longer followed stays on disk untouched, until the
// copy itself is loaded and saved, or a new reading starts.
//
// A write that fails is not reported (the reading itself goes on); it is tried again by the
// schedule. Times are milliseconds of a monotonic clock the caller reads. Window thread only.
#include "files/CheckpointSchedule.h"
#include "files/Recording.h"
#include "recording/FrameStore.h"

#include <cstdint>
#include <functional>
#include <string>

class RecoveryCopy {
public:
    // path: the copy's file; "" (no data folder known) keeps no copy.
    explicit RecoveryCopy(std::string path = DefaultPath());

    // The user's data folder and "recovery.dvg"; "" when there is no such folder.
    static std::string DefaultPath();

    // A reading starts: the copy of an earlier one is removed, this one is followed.
    void ReadingStarted(int64_t nowMs);
    // A frame was taken into the store: the copy is written when the schedule says so. The
    // attachments (samples, marks, comment) are asked for only then. True when written.
    bool FrameTaken(const FrameStore& store, const std::function<Recording()>& attachments, int64_t nowMs);
    // Reading has stopped: frames not yet in the copy are written now.
    void ReadingStopped(const FrameStore& store, const std::function<Recording()>& attachments,
                        int64_t nowMs);
    // The recording in the store was saved as the recording file at path: when it is the
    // followed reading or the copy itself, loaded again, the copy is removed (a save over the
    // copy's own file changes nothing).
    void Saved(const std::string& path);
    // A load replaced the store's recording with the file at path: the copy stays on disk as it
    // is, and is no longer followed; when path is the copy itself, its next save removes it.
    void Loaded(const std::string& path);

    bool Following() const { return following_; }
    const std::string& Path() const { return path_; }
    // Whether a copy lies on disk now (a regular file).
    bool Exists() const;

private:
    bool Write(const FrameStore& store, const std::function<Recording()>& attachments, int64_t nowMs);
    void Remove();

    std::string path_;
    bool following_ = false;
    bool copyLoaded_ = false; // the store holds the copy, loaded from its file
    int taken_ = 0;           // frames of the followed reading taken so far
    CheckpointSchedule schedule_;
};
