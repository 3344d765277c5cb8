/*
 * Maps a recording's name to the lock file beside its real target and tries to take an
 * InstanceLock there. TakeWriterLock passes the outcome back in a WriterLock, and
 * WriterLockRefusalText words a refusal from its otherPid. Callers need to look at heldElsewhere,
 * since a lock that could not be made is not a refusal.
 */
#include "files/WriterLock.h"

#include "textio/CoreText.h"

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    // The char8_t string makes path read the bytes as UTF-8; a plain std::string would be taken in
    // the narrow system encoding on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

} // namespace

std::string WriterLockPath(const std::string& file) {
    namespace fs = std::filesystem;
    fs::path p = PathOf(file);
    // A link as the last part: the lock goes beside the file it leads to, as the save writes there.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec)
            break;
        const fs::path next = fs::read_symlink(p, ec);
        if (ec)
            break;
        // A relative target counts from the link's own folder: "/d/a.dvg" leading to "b.dvg" gives
        // "/d/b.dvg".
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return Utf8Of(p) + ".lock";
}

WriterLock TakeWriterLock(const std::string& file) {
    WriterLock result;
    const std::string path = WriterLockPath(file);
    result.lock = InstanceLock::Take(path, &result.heldElsewhere);
    if (result.heldElsewhere)
        result.otherPid = InstanceLock::HolderPid(path);
    return result;
}

std::string WriterLockRefusalText(long otherPid) {
    // A pid of 0, the default when none was found, selects the text without a number.
    return otherPid > 0 ? FillText(MessageText("files", "Файл сейчас записывает другой процесс (pid %1)."),
                                   {std::to_string(otherPid)})
                        : std::string(MessageText("files", "Файл сейчас записывает другой процесс."));
}
