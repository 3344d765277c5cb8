#pragma once
// The settings a command decodes with: the named settings file's units and injector data, and
// the run's interface language and unit system.
#include "settings/Settings.h"

#include <optional>
#include <string>
#include <vector>

// Reads the settings file at path without touching it: unlike the program at start-up, the tool
// never rewrites a file of another settings version. The language and units are the file's
// choices, otherwise the locale's language and metric units. False, with the reason in error,
// when the file cannot be read.
bool ReadToolSettings(const std::string& path, Settings& settings, std::string& error);

// The values of --lang (ru, en) and --units (metric, imperial); nullopt for any other.
std::optional<InterfaceLanguage> LanguageOption(const std::string& value);
std::optional<UnitSystem> UnitsOption(const std::string& value);

// The language of the messages the tool may give while it still reads its command line:
// --lang when given and valid, otherwise the choice of the --settings file when it names one,
// otherwise the locale's. Options after "--" are not options.
InterfaceLanguage EarlyToolLanguage(const std::vector<std::string>& args);
