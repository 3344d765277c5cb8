#pragma once
// The dvg command line read into what to do, without running anything: the command and its own
// arguments, the global options' values (GlobalOptions.h), --help and --version. Global options
// may stand anywhere; the command's own options follow its name; "--" ends the options. Main
// thread only.
#include "tool/Command.h"

#include <map>
#include <string>
#include <vector>

struct ToolArguments {
    enum class Action {
        Run,        // command (set) with line and globals
        Help,       // --help: of command when set, otherwise the general one
        Version,    // --version
        UsageError, // error says what is wrong; command is set when one was named before it
    };
    Action action = Action::Run;
    const Command* command = nullptr; // nullptr with Run: no command was named
    CommandLine line;
    std::map<std::string, std::string> globals; // "--settings" -> "my.ini"; the last value given
    std::string error;
};

ToolArguments ReadToolArguments(const std::vector<std::string>& args);
