#pragma once
// The settings a command decodes with: the named settings file's units and injector data.
#include "settings/Settings.h"

#include <string>

// Reads the settings file at path without touching it (the settings reader rewrites a file of
// another settings version, so it reads a private copy). False, with the reason in error, when
// the file cannot be read.
bool ReadToolSettings(const std::string& path, Settings& settings, std::string& error);
