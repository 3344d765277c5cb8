#include "settings/SettingsFile.h"
#include "settings/SettingsPathPlatform.h"
#include "textio/Utf8Path.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

bool ProbeFile(const std::filesystem::path& probe) {
    const int fd = _wopen(probe.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return false;
    }
    _close(fd);
    _wunlink(probe.c_str());
    return true;
}

unsigned CurrentProcessId() {
    return static_cast<unsigned>(GetCurrentProcessId());
}

std::filesystem::path ConfigFolderOfHome(const std::filesystem::path& home) {
    return home;
}

std::string SettingsFilePath(const std::string& exeDir) {
    // No XDG on Windows: the per-user application data folder takes the same role. Read as wide
    // text: the 8-bit environment would give a Cyrillic user name in the ANSI code page.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    return SettingsFilePath(exeDir, "", appData != nullptr ? Utf8FromWide(appData).value_or("") : "");
}
