/*
 * Gives the shared path search its POSIX parts: the write probe, the process id and the user's
 * configuration folder, with the home folder taken from the environment or the password database.
 */
#include "settings/SettingsFile.h"
#include "settings/SettingsPathPlatform.h"

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

} // namespace

bool ProbeFile(const std::filesystem::path& probe) {
    // O_EXCL makes an existing name fail with EEXIST, on which FolderIsWritable tries its next
    // name; any other errno ends its search.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

unsigned CurrentProcessId() {
    return static_cast<unsigned>(::getpid());
}

std::filesystem::path ConfigFolderOfHome(const std::filesystem::path& home) {
    return home / ".config";
}

std::string SettingsFilePath(const std::string& exeDir) {
    std::string home = EnvOrEmpty("HOME");
    // An empty HOME is treated like an unset one.
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
            home = pw->pw_dir;
        }
    }
    return SettingsFilePath(exeDir, EnvOrEmpty("XDG_CONFIG_HOME"), home);
}
