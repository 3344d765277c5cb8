#include "files/RecoveryCopy.h"

#include "files/DataFolder.h"
#include "files/RecordingFile.h"
#include "files/WriterLock.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool IsRegularFile(const std::string& utf8) {
    std::error_code ec;
    return !utf8.empty() && std::filesystem::is_regular_file(PathOf(utf8), ec);
}

constexpr std::string_view kPreviousSuffix = "-previous.dvg";

// The lock of the slot a copy belongs to: a previous copy is its slot's too.
std::string SlotLockPath(const std::string& copy) {
    if (copy.ends_with(kPreviousSuffix))
        return copy.substr(0, copy.size() - kPreviousSuffix.size()) + ".dvg.lock";
    return copy + ".lock";
}

} // namespace

RecoveryCopy::RecoveryCopy(std::string path) : path_(std::move(path)) {}

std::string RecoveryCopy::SlotName(int slot) {
    return slot == 1 ? "recovery.dvg" : "recovery-" + std::to_string(slot) + ".dvg";
}

std::string RecoveryCopy::PreviousName(const std::string& copyPath) {
    const std::string_view ext = ".dvg";
    const bool dvg = copyPath.ends_with(ext);
    return (dvg ? copyPath.substr(0, copyPath.size() - ext.size()) : copyPath) + std::string(kPreviousSuffix);
}

RecoveryCopy RecoveryCopy::ForThisInstance(const std::string& folder) {
    RecoveryCopy copy("");
    if (folder.empty())
        return copy;
    copy.folder_ = folder;
    CreateFolder(folder); // the lock files live beside the copies
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string path = JoinPath(folder, SlotName(slot));
        bool held = false;
        InstanceLock lock = InstanceLock::Take(path + ".lock", &held);
        if (held)
            continue;
        copy.path_ = path;
        copy.lock_ = std::move(lock); // nothing held when the lock file cannot be made
        break;
    }
    return copy;
}

RecoveryCopy RecoveryCopy::InUserDataFolder() {
    return ForThisInstance(UserDataFolder());
}

std::vector<std::string> RecoveryCopy::Unfollowed() const {
    std::vector<std::string> copies;
    const auto ownSlot = [&] {
        if (!following_ && Exists())
            copies.push_back(path_);
        if (!path_.empty() && IsRegularFile(PreviousName(path_)))
            copies.push_back(PreviousName(path_));
    };
    if (folder_.empty()) {
        ownSlot();
        return copies;
    }
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string p = JoinPath(folder_, SlotName(slot));
        if (p == path_) {
            ownSlot();
        } else if (!InstanceLock::HeldElsewhere(p + ".lock")) {
            for (const std::string& file : {p, PreviousName(p)})
                if (IsRegularFile(file))
                    copies.push_back(file);
        }
    }
    return copies;
}

std::string RecoveryCopy::UnfollowedCopyAt(const std::string& path) const {
    for (const std::string& copy : Unfollowed()) {
        std::error_code ec;
        if (std::filesystem::equivalent(PathOf(path), PathOf(copy), ec))
            return copy;
    }
    return {};
}

void RecoveryCopy::ReadingStarted(int64_t nowMs) {
    KeepAsPrevious();
    following_ = true;
    loaded_.clear();
    taken_ = 0;
    schedule_.Restart(nowMs);
}

bool RecoveryCopy::FrameTaken(const FrameStore& store, const std::function<Recording()>& attachments,
                              int64_t nowMs) {
    if (!following_)
        return false;
    // One intake may bring many frames (the queue kept them through a slow save): the copy's
    // schedule counts the frames of the reading, not the intakes.
    taken_ = std::max(taken_, store.NextFrame - 1);
    if (!schedule_.Due(taken_, nowMs))
        return false;
    return Write(store, attachments, nowMs);
}

void RecoveryCopy::ReadingStopped(const FrameStore& store, const std::function<Recording()>& attachments,
                                  int64_t nowMs) {
    if (following_ && taken_ > schedule_.WrittenFrames())
        Write(store, attachments, nowMs);
}

void RecoveryCopy::Saved(const std::string& path) {
    const std::string copy = following_ ? path_ : loaded_;
    std::error_code ec;
    if (copy.empty() || std::filesystem::equivalent(PathOf(path), PathOf(copy), ec))
        return;
    // Another instance may have taken the slot of a loaded copy since: its file is its own now.
    if (copy == path_ || copy == PreviousName(path_) || !InstanceLock::HeldElsewhere(SlotLockPath(copy)))
        std::filesystem::remove(PathOf(copy), ec);
    following_ = false;
    loaded_.clear();
}

void RecoveryCopy::Loaded(const std::string& path) {
    following_ = false;
    loaded_ = UnfollowedCopyAt(path);
}

bool RecoveryCopy::HoldsLockOf(const std::string& path) const {
    if (!lock_.Held())
        return false;
    std::error_code ec;
    return WriterLockPath(path) == path_ + ".lock" ||
           std::filesystem::equivalent(PathOf(path), PathOf(path_), ec);
}

bool RecoveryCopy::Exists() const {
    return IsRegularFile(path_);
}

bool RecoveryCopy::Write(const FrameStore& store, const std::function<Recording()>& attachments,
                         int64_t nowMs) {
    if (path_.empty() || taken_ < 1)
        return false;
    const std::u8string parent = PathOf(path_).parent_path().u8string();
    const std::string folder(parent.begin(), parent.end());
    const bool written =
        (folder.empty() || CreateFolder(folder)) &&
        SaveRecordingFile(path_, RecordingFromStore(store, attachments ? attachments() : Recording{}),
                          NewFileAccess::Private);
    schedule_.Tried(taken_, nowMs, written);
    return written;
}

void RecoveryCopy::KeepAsPrevious() {
    if (!Exists())
        return;
    // A rename within the folder: the copy is never half there. Should it fail, the copy stays
    // under its own name and the new reading's first write replaces it, as before there was a
    // previous copy.
    std::error_code ec;
    std::filesystem::rename(PathOf(path_), PathOf(PreviousName(path_)), ec);
}
