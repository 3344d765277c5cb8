#include "files/RecoveryCopy.h"

#include "files/DataFolder.h"
#include "files/RecordingFile.h"

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

RecoveryCopy::RecoveryCopy(std::string path) : path_(std::move(path)) {}

std::string RecoveryCopy::DefaultPath() {
    const std::string folder = UserDataFolder();
    return folder.empty() ? std::string() : JoinPath(folder, "recovery.dvg");
}

void RecoveryCopy::ReadingStarted(int64_t nowMs) {
    Remove();
    following_ = true;
    copyLoaded_ = false;
    taken_ = 0;
    schedule_.Restart(nowMs);
}

bool RecoveryCopy::FrameTaken(const FrameStore& store, const std::function<Recording()>& attachments,
                              int64_t nowMs) {
    if (!following_)
        return false;
    ++taken_;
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
    std::error_code ec;
    if ((!following_ && !copyLoaded_) || std::filesystem::equivalent(PathOf(path), PathOf(path_), ec))
        return;
    Remove();
    following_ = false;
    copyLoaded_ = false;
}

void RecoveryCopy::Loaded(const std::string& path) {
    following_ = false;
    std::error_code ec;
    copyLoaded_ = !path_.empty() && std::filesystem::equivalent(PathOf(path), PathOf(path_), ec);
}

bool RecoveryCopy::Exists() const {
    std::error_code ec;
    return !path_.empty() && std::filesystem::is_regular_file(PathOf(path_), ec);
}

bool RecoveryCopy::Write(const FrameStore& store, const std::function<Recording()>& attachments,
                         int64_t nowMs) {
    if (path_.empty() || taken_ < 1)
        return false;
    const std::u8string parent = PathOf(path_).parent_path().u8string();
    const std::string folder(parent.begin(), parent.end());
    const bool written =
        (folder.empty() || CreateFolder(folder)) &&
        SaveRecordingFile(path_, RecordingFromStore(store, attachments ? attachments() : Recording{}));
    schedule_.Tried(taken_, nowMs, written);
    return written;
}

void RecoveryCopy::Remove() {
    if (path_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove(PathOf(path_), ec);
}
