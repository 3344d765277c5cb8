#pragma once
// The settings a command decodes with: the named settings file's units and injector data.
#include "settings/Settings.h"

#include <string>

// Reads the settings file at path without touching it: unlike the program at start-up, the tool
// never rewrites a file of another settings version. False, with the reason in error, when the
// file cannot be read.
bool ReadToolSettings(const std::string& path, Settings& settings, std::string& error);
