#pragma once
// The dvg tool's commands. Each command lives in its own source file and has one entry in the
// table of Commands.cpp; adding a command means adding both, nothing else. Main thread only.
//
// Exit status of every command: 0 success, 1 a bad or unreadable file (message on stderr),
// 2 bad usage.
#include "settings/Settings.h"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitBadFile = 1;
constexpr int kExitUsage = 2;

// What the options common to every command set up, before the command runs.
struct ToolContext {
    Settings settings;        // --settings FILE.ini, otherwise the defaults of a first run
    std::string settingsPath; // empty without --settings
};

// A command's own arguments, global options already taken out.
struct CommandLine {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;            // "--frame" -> "3"
    std::set<std::string> flags;                           // options without a value, "--csv"
    std::map<std::string, std::vector<std::string>> lists; // repeatable options: every value, in order
};

struct Command {
    const char* name;
    const char* usage;   // arguments after the name, e.g. "FILE.dvg [--frame N]"
    const char* summary; // one line for --help
    // (usage and summary are Russian, marked for the catalogue; CommandText gives them in the
    // tool's language)
    std::vector<std::string> valueOptions; // the command's own options, each taking a value
    int (*run)(const CommandLine& line, const ToolContext& context);
    std::vector<std::string> flagOptions = {}; // the command's own options without a value
    std::vector<std::string> listOptions = {}; // options that may be given several times, each with a value
};

// The command table (Commands.cpp), and one command of it by name (nullptr when unknown).
std::span<const Command> Commands();
const Command* FindCommand(std::string_view name);

// A command's usage or summary in the tool's language.
const char* CommandText(const char* text);

// Shared by the commands: messages in the tool's own words, on stderr.
int UsageError(const Command& command, const std::string& message);
int FileError(const std::string& path, const std::string& message);
// A whole positive number, nothing else; nullopt otherwise.
std::optional<long> PositiveNumber(const std::string& text);
