#pragma once
// The settings file's key table and its version rule: which section and key holds which field of
// SettingsFileContent, in the order the file is written, and the defaults a missing or unreadable
// key gives. A file whose Main/Version is not kSettingsVersion is of another settings version:
// its Param and FormPos sections count as deleted (their values would mean something else to this
// program); Koment stays. Pure functions; any thread.
#include "settings/Profile.h"
#include "settings/SettingsFile.h"

SettingsFileContent SettingsFromProfile(const Profile& profile);
bool IsOtherSettingsVersion(const Profile& profile);
// Param and FormPos: the sections a file of another settings version loses.
bool IsVersionedSection(const Profile::Section& section);
// The program's keys with their values (Windows-1251), section by section in the file's order.
std::vector<ProfileSection> SettingsKeys(const SettingsFileContent& content);
