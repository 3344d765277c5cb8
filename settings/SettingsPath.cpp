#include "settings/SettingsFile.h"
#include "settings/SettingsPathPlatform.h"
#include "textio/Utf8Path.h"

#include <cerrno>
#include <filesystem>

namespace {

bool FolderIsWritable(const std::filesystem::path& folder) {
    // Probing with a real file is the only test that holds everywhere: access() says yes to
    // root on a read-only folder, and Windows reports no rights for folders at all.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string name =
            ".dvg-write-test-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(++counter);
        if (ProbeFile(folder / name)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

std::string Utf8(const std::filesystem::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

} // namespace

std::string SettingsFilePath(const std::string& exeDir, const std::string& xdgConfigHome,
                             const std::string& home) {
    namespace fs = std::filesystem;
    const fs::path exe = FilePath(exeDir.empty() ? "." : exeDir);
    // A copy is portable on purpose: its settings file lies beside it (a copy that has always kept
    // it there, or one the user made portable by putting an empty file there). Every other copy,
    // the one scripts/run.sh builds too, keeps its settings per user, where the installed program
    // keeps them (bin/ beside share/applications/dvigatron.desktop: never in the program's folder,
    // even where root could write into it).
    std::error_code ec;
    const bool installed = fs::exists(exe / ".." / "share" / "applications" / "dvigatron.desktop", ec);
    const bool portable = !installed && fs::is_regular_file(exe / kSettingsFileName, ec);
    if (portable && FolderIsWritable(exe)) {
        return Utf8(exe / kSettingsFileName);
    }
    fs::path config;
    if (!xdgConfigHome.empty() && FilePath(xdgConfigHome).is_absolute()) {
        config = FilePath(xdgConfigHome);
    } else if (!home.empty()) {
        config = ConfigFolderOfHome(FilePath(home));
    } else {
        return Utf8(exe / kSettingsFileName); // nowhere else to go: the write will report failure
    }
    const fs::path folder = config / "Dvigatron";
    fs::create_directories(folder, ec);
    return Utf8(folder / kSettingsFileName);
}
