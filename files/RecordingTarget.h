#pragma once
// The file a recording in progress goes to, with somewhere else to go when that file cannot be
// written: dvg record checkpoints into its target while reading and saves there at the end, and
// a full disk, a vanished folder or a name the file system refuses must never cost the frames.
//
// Write tries the target first, every time (space may have been freed). When that fails, the
// recording goes to a fallback file "dvg-record-YYYYMMDD-HHMMSS.dvg" (a "-2", "-3", ... before
// the extension when that name is taken) in the first folder of the list that takes it; once
// chosen, the fallback file is reused, and it is removed again as soon as the target holds the
// whole recording, so that a stale partial copy never lies around. Every write is the atomic
// replacement of a complete, valid file (SaveRecordingFile).
//
// One thread at a time (the tool's main thread).
#include "files/Recording.h"

#include <string>
#include <vector>

struct FallbackFolder {
    std::string path;
    bool create = false; // the folder is made when missing (the user's data folder, never the
                         // target's folder: a missing one may be an unmounted stick)
};

enum class WrittenTo { Target, Fallback, Nowhere };

class RecordingTarget {
public:
    // fileName: the fallback file's name (FallbackFileName()).
    RecordingTarget(std::string target, std::vector<FallbackFolder> fallbacks, std::string fileName);

    WrittenTo Write(const Recording& r);

    const std::string& Target() const { return target_; }
    // Why the target's last write failed ("Ошибка записи в файл." and the system's reason);
    // empty after a write that reached it.
    const std::string& TargetFailure() const { return targetFailure_; }
    // The fallback file that holds the recording now; "" while the target does.
    const std::string& FallbackPath() const { return fallback_; }

    // The fallback folders of a target: beside it, the user's data folder (made on demand), the
    // temporary folder (DataFolder.h).
    static std::vector<FallbackFolder> FoldersFor(const std::string& target);
    // "dvg-record-" and the local date and time of now.
    static std::string FallbackFileName();

private:
    bool WriteFallback(const std::string& path, const Recording& r);

    std::string target_;
    std::vector<FallbackFolder> fallbacks_;
    std::string fileName_;
    std::string fallback_;
    std::string targetFailure_;
};
