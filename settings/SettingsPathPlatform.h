#pragma once
// The platform half of where the settings file lives (SettingsFilePath in SettingsFile.h): one
// file per platform, SettingsPathPosix.cpp and SettingsPathWin32.cpp. Window thread only.
#include <filesystem>

// Creates and removes an empty file exclusively; false with errno telling why not.
bool ProbeFile(const std::filesystem::path& probe);
unsigned CurrentProcessId();
// The folder that holds per-user configuration, given the user's home as SettingsFilePath gets
// it: ~/.config on POSIX, the application data folder itself on Windows.
std::filesystem::path ConfigFolderOfHome(const std::filesystem::path& home);
