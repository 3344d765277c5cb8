#pragma once
// The program's recovery copy: while a reading runs, the frames it brought are kept in a normal
// recording file in the user's data folder (DataFolder.h), atomically replaced by the checkpoint
// rule (CheckpointSchedule: the first frame, every 20 frames, every minute), so that a crash or
// a power cut before "Сохранить" loses at most that. The copy goes when the reading is saved or
// a new reading starts; copies found at start are named to the user, who opens them with the
// normal load.
//
// Each running instance of the program has a copy of its own: the first of "recovery.dvg",
// "recovery-2.dvg" … "recovery-9.dvg" whose lock file (the same name and ".lock", InstanceLock)
// no running instance holds; the instance holds it until it ends. So a second window started
// beside a reading neither removes nor overwrites that reading's copy, and a copy whose lock is
// free was left by a program that ended without saving.
//
// The copy follows one reading: from its start until it is saved, or until the store holds
// something else (a load). A copy that is no longer followed stays on disk untouched, until the
// copy itself is loaded and saved, or a new reading of the instance that owns it starts: then it
// becomes the slot's previous copy ("recovery-previous.dvg", "recovery-2-previous.dvg" …),
// which replaces an older previous copy. So pressing "Читать" after the start-up message never
// throws away the one copy of an unsaved reading: one generation is kept, and named like the
// others.
//
// A write that fails is not reported (the reading itself goes on); it is tried again by the
// schedule. Times are milliseconds of a monotonic clock the caller reads. Window thread only.
#include "files/CheckpointSchedule.h"
#include "files/InstanceLock.h"
#include "files/Recording.h"
#include "recording/FrameStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RecoveryCopy {
public:
    static constexpr int kSlots = 9;

    // path: the copy's file, taken as it is (no slot, no lock); "" keeps no copy.
    explicit RecoveryCopy(std::string path);

    // This instance's copy in folder (UTF-8): the first slot whose lock no running instance
    // holds, locked for this object's life; a slot whose lock file cannot be made is used
    // unlocked. No copy when folder is "" or every slot is held.
    static RecoveryCopy ForThisInstance(const std::string& folder);
    // The same in the user's data folder.
    static RecoveryCopy InUserDataFolder();
    // A slot's file name: "recovery.dvg" for slot 1, "recovery-N.dvg" for the others.
    static std::string SlotName(int slot);
    // The name a copy's file keeps as the previous copy: "recovery.dvg" → "recovery-previous.dvg".
    static std::string PreviousName(const std::string& copyPath);

    // The copies no running instance follows, in slot order, each slot's copy before its previous
    // copy: this instance's own while it follows no reading, its previous copy always, and those
    // of the folder's other slots whose locks are free (left by a program that ended before
    // "Сохранить").
    std::vector<std::string> Unfollowed() const;

    // A reading starts: the copy of an earlier one becomes the previous copy, this one is followed.
    void ReadingStarted(int64_t nowMs);
    // Frames were taken into the store (one intake takes every queued frame, so there may be
    // many): the reading's length is the store's NextFrame - 1, and the copy is written when the
    // schedule says so. The attachments (samples, marks, comment) are asked for only then. True
    // when written.
    bool FrameTaken(const FrameStore& store, const std::function<Recording()>& attachments, int64_t nowMs);
    // Reading has stopped: frames not yet in the copy are written now.
    void ReadingStopped(const FrameStore& store, const std::function<Recording()>& attachments,
                        int64_t nowMs);
    // The recording in the store was saved as the recording file at path: when it is the
    // followed reading, or a copy loaded from its file (this instance's or one left by another),
    // that copy is removed (a save over the copy's own file changes nothing).
    void Saved(const std::string& path);
    // A load replaced the store's recording with the file at path: the copy stays on disk as it
    // is, and is no longer followed; when path is a copy (Unfollowed), its next save removes it.
    void Loaded(const std::string& path);

    // Whether this object holds the writer lock (WriterLock.h) of the file at path: its own slot.
    bool HoldsLockOf(const std::string& path) const;

    bool Following() const { return following_; }
    const std::string& Path() const { return path_; }
    // Whether a copy lies on disk now (a regular file).
    bool Exists() const;

private:
    bool Write(const FrameStore& store, const std::function<Recording()>& attachments, int64_t nowMs);
    void KeepAsPrevious();

    // The copy that path names when it is one of the folder's copies that is not another running
    // instance's; "" for any other file.
    std::string UnfollowedCopyAt(const std::string& path) const;

    std::string path_;
    std::string folder_; // the slots' folder; "" for a copy made from a path
    InstanceLock lock_;
    bool following_ = false;
    std::string loaded_; // the copy the store holds, loaded from its file; "" for none
    int taken_ = 0;      // frames of the followed reading taken so far
    CheckpointSchedule schedule_;
};
