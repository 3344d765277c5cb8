/*
 * Saves a recording to its target file and, when that fails, to a substitute file in the first
 * fallback folder that accepts one. Each Write starts again at the target, then retries the
 * substitute already in use, and only then walks the folder list. The path of that substitute is
 * carried from call to call, so repeated checkpoints replace one file instead of piling up new
 * ones. The static helpers supply the folder list and the time-stamped name that the constructor
 * takes.
 */
#include "files/RecordingTarget.h"

#include "files/DataFolder.h"
#include "files/RecordingFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    // Going through u8string makes the path read the bytes as UTF-8; a plain std::string would be
    // taken in the native narrow encoding, which on Windows is usually another one.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    return std::filesystem::symlink_status(PathOf(path), ec).type() !=
               std::filesystem::file_type::not_found &&
           !ec;
}

void Remove(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(PathOf(path), ec);
}

// name.dvg, name-2.dvg, ...: a file of the same name that is not ours is never replaced.
std::string FreeName(const std::string& folder, const std::string& fileName) {
    // The number goes before the last dot: "a.b.dvg" becomes "a.b-2.dvg", and a name without a dot
    // gets it at the end. With all 99 names taken the result is empty and Write moves on to the
    // next folder.
    const size_t dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
    for (int n = 1; n <= 99; ++n) {
        const std::string path = JoinPath(folder, n == 1 ? fileName : stem + "-" + std::to_string(n) + ext);
        if (!Exists(path))
            return path;
    }
    return {};
}

} // namespace

RecordingTarget::RecordingTarget(std::string target, std::vector<FallbackFolder> fallbacks,
                                 std::string fileName)
    : target_(std::move(target)), fallbacks_(std::move(fallbacks)), fileName_(std::move(fileName)) {}

WrittenTo RecordingTarget::Write(const Recording& r) {
    const FileWriteResult saved = target_.empty() ? FileWriteResult{} : SaveRecordingFile(target_, r);
    if (saved) {
        targetFailure_.clear();
        if (!fallback_.empty()) {
            Remove(fallback_);
            fallback_.clear();
        }
        return WrittenTo::Target;
    }
    targetFailure_ = WriteFailureText(saved);
    // A fallback file is the program's own choice of place (beside the target, the data folder,
    // the temporary folder): only its user may read it.
    if (!fallback_.empty() && SaveRecordingFile(fallback_, r, NewFileAccess::Private))
        return WrittenTo::Fallback;
    for (const FallbackFolder& folder : fallbacks_) {
        if (folder.create && !CreateFolder(folder.path))
            continue;
        const std::string path = FreeName(folder.path, fileName_);
        if (!path.empty() && WriteFallback(path, r))
            return WrittenTo::Fallback;
    }
    return WrittenTo::Nowhere;
}

bool RecordingTarget::WriteFallback(const std::string& path, const Recording& r) {
    // An equal path means the current fallback, which Write has just failed to save, so it is not
    // tried twice. The old file is removed only after the new one is saved, so a failure here
    // leaves the earlier checkpoint in place.
    if (path == fallback_ || !SaveRecordingFile(path, r, NewFileAccess::Private))
        return false;
    if (!fallback_.empty())
        Remove(fallback_); // the old one is partial and its folder failed just now
    fallback_ = path;
    return true;
}

std::vector<FallbackFolder> RecordingTarget::FoldersFor(const std::string& target) {
    const FolderEnvironment env = FolderEnvironment::FromSystem();
    const std::string data = UserDataFolder(env);
    std::vector<FallbackFolder> folders;
    for (std::string& path : FallbackFolders(target, env)) {
        // Compared before path is moved from on the next line. An empty data folder matches
        // nothing.
        const bool create = !data.empty() && path == data;
        folders.push_back({std::move(path), create});
    }
    return folders;
}

std::string RecordingTarget::FallbackFileName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0: 125 and 0 print as 202501.
    std::snprintf(name, sizeof name, "dvg-record-%04d%02d%02d-%02d%02d%02d.dvg", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}
