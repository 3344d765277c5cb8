#include "files/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// UTF-8 string to a path and back: on Windows a narrow std::filesystem path is the ANSI code page.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::string Env(const char* name) {
#ifdef _WIN32
    // The wide environment: a user name outside the ANSI code page must survive.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
    if (value == nullptr || *value == L'\0')
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 1 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, value, -1, out.data(), n, nullptr, nullptr);
    return out;
#else
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
#endif
}

bool Absolute(const std::string& path) {
    return !path.empty() && PathOf(path).is_absolute();
}

} // namespace

FolderEnvironment FolderEnvironment::FromSystem() {
    FolderEnvironment env;
    env.xdgDataHome = Env("XDG_DATA_HOME");
    env.home = Env("HOME");
    env.localAppData = Env("LOCALAPPDATA");
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (!ec)
        env.temp = Utf8Of(temp);
    return env;
}

std::string UserDataFolder(const FolderEnvironment& env) {
#ifdef _WIN32
    return Absolute(env.localAppData) ? JoinPath(env.localAppData, "Dvigatron") : std::string();
#else
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (Absolute(env.xdgDataHome))
        return JoinPath(env.xdgDataHome, "Dvigatron");
    if (Absolute(env.home))
        return JoinPath(JoinPath(JoinPath(env.home, ".local"), "share"), "Dvigatron");
    return {};
#endif
}

std::vector<std::string> FallbackFolders(const std::string& target, const FolderEnvironment& env) {
    std::vector<std::string> folders;
    const std::string beside = Utf8Of(PathOf(target).parent_path());
    folders.push_back(beside.empty() ? std::string(".") : beside);
    if (std::string data = UserDataFolder(env); !data.empty())
        folders.push_back(std::move(data));
    if (!env.temp.empty())
        folders.push_back(env.temp);
    return folders;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return Utf8Of(PathOf(folder) / PathOf(name));
}

bool CreateFolder(const std::string& folder) {
    std::error_code ec;
    // A folder made here holds recordings of the user's trips: only its user may look into it.
    if (fs::create_directories(PathOf(folder), ec))
        fs::permissions(PathOf(folder), fs::perms::owner_all, fs::perm_options::replace, ec);
    return fs::is_directory(PathOf(folder), ec);
}
