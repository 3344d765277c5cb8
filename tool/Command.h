#pragma once
// The dvg tool's commands. Each command lives in its own source file and has one row in the
// table of Commands.cpp, which also says what the command needs set up before it runs (the stop
// signals, Qt). Adding a command: its source file (listed in tool/CMakeLists.txt), its Run
// function in Commands.h and its row, nothing else. The options common to every command are one
// row each in GlobalOptions.cpp. Main thread only.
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

// What a stop signal (StopSignals.h) does while the command runs.
enum class StopSignalUse {
    EndAtOnce,   // the signal's default effect: the command ends where it is
    StopAndSave, // the command reads StopRequested(): record stops reading and saves what it has
    PortFirst,   // the port is given back first, then the signal takes its default effect (timing)
};

// What the entry point sets up before the command runs. The --settings file is read for every
// command, one that decodes nothing as well: a script's wrong settings path fails whichever
// command it runs.
struct CommandNeeds {
    StopSignalUse stopSignals = StopSignalUse::EndAtOnce;
    bool qt = false; // draws with QtGui: runs inside an application on the offscreen platform
};

struct Command {
    const char* name;
    // usage and summary are Russian, marked for the catalogue; CommandText gives them in the
    // tool's language.
    const char* usage;                          // arguments after the name, e.g. "FILE.dvg [--frame N]"
    const char* summary;                        // its lines for --help
    std::vector<std::string> valueOptions = {}; // the command's own options, each taking a value
    std::vector<std::string> flagOptions = {};  // the command's own options without a value
    std::vector<std::string> listOptions = {};  // options that may be given several times, each with a value
    CommandNeeds needs = {};
    int (*run)(const CommandLine& line, const ToolContext& context) = nullptr;
};

// The command table (Commands.cpp), and one command of it by name (nullptr when unknown).
std::span<const Command> Commands();
const Command* FindCommand(std::string_view name);

// A command's usage or summary in the tool's language.
const char* CommandText(const char* text);

// Shared by the commands: messages in the tool's own words, on stderr.
int UsageError(const Command& command, const std::string& message);
int FileError(const std::string& path, const std::string& message);
// Right after a port failed to open: "\n" and why (what the user can do), in the message
// language; "" when nothing is known.
std::string PortFailureLine();
// A whole positive number, nothing else; nullopt otherwise.
std::optional<long> PositiveNumber(const std::string& text);
