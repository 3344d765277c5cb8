#pragma once
// The options common to every command (dvg --settings FILE.ini show ...): one row each in the
// table of GlobalOptions.cpp, which gives its name, its lines in dvg --help, the check of its
// value and how it sets up the context a command runs with. Adding a global option means adding
// its row, nothing else. Main thread only.
#include "tool/Command.h"

#include <span>
#include <string>

struct GlobalOption {
    const char* name; // "--settings"
    const char* help; // its lines under "Общие параметры:" in dvg --help, each ending in "\n"
    // The value's check, before anything is set up: "" when it is good, otherwise the text of the
    // usage error (exit status 2).
    std::string (*check)(const std::string& value) = nullptr;
    // Sets the value up in context; kExitOk, or the exit status after a message on stderr.
    int (*apply)(const std::string& value, ToolContext& context) = nullptr;
};

std::span<const GlobalOption> GlobalOptions();
const GlobalOption* FindGlobalOption(std::string_view name);
