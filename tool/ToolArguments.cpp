/*
 * Sorts the arguments in one pass from left to right into a command, its positionals and options,
 * and the global values. The command found so far decides which option names are accepted, so the
 * order of arguments matters. The first error ends the pass and is returned in the result; nothing
 * is printed or run here.
 */
#include "tool/ToolArguments.h"

#include "tool/GlobalOptions.h"
#include "tool/ToolText.h"

#include <algorithm>
#include <optional>

namespace {

bool Lists(const std::vector<std::string>& options, const std::string& name) {
    return std::find(options.begin(), options.end(), name) != options.end();
}

// Works on the result read so far, so a command already found stays in it and the caller can word
// the error for that command.
ToolArguments Refused(ToolArguments read, std::string error) {
    read.action = ToolArguments::Action::UsageError;
    read.error = std::move(error);
    return read;
}

} // namespace

ToolArguments ReadToolArguments(const std::vector<std::string>& args) {
    ToolArguments read;
    bool help = false;
    bool optionsEnded = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is too short to be an option and counts as a plain argument, as does
        // everything after "--".
        const bool isOption = !optionsEnded && a.size() > 1 && a[0] == '-';
        if (!isOption) {
            if (!read.command) {
                read.command = FindCommand(a);
                if (!read.command)
                    return Refused(std::move(read), ToolText("dvg", "неизвестная команда: ") + a);
            } else {
                read.line.positional.push_back(a);
            }
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            help = true;
            continue;
        }
        // Returns at once: later arguments go unchecked, and an earlier --help gives way to it.
        if (a == "--version") {
            read.action = ToolArguments::Action::Version;
            return read;
        }
        std::string name = a;
        std::optional<std::string> value;
        // Splits at the first "=" only: "--a=b=c" gives name "--a" and value "b=c". "--a=" gives
        // an empty value, which still counts as given.
        if (size_t eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        const Command* command = read.command;
        if (command && Lists(command->flagOptions, name)) {
            if (value)
                return Refused(std::move(read),
                               FillText(ToolText("dvg", "параметру %1 значение не нужно"), {name}));
            read.line.flags.insert(name);
            continue;
        }
        // Looked up without a command, which is why global options may stand before its name while
        // the others are refused there.
        const bool global = FindGlobalOption(name) != nullptr;
        const bool list = command && Lists(command->listOptions, name);
        if (!global && !list && !(command && Lists(command->valueOptions, name)))
            return Refused(std::move(read), ToolText("dvg", "неизвестный параметр: ") + name);
        if (!value) {
            if (i + 1 >= args.size())
                return Refused(std::move(read),
                               FillText(ToolText("dvg", "параметру %1 нужно значение"), {name}));
            // Takes the next argument whatever it looks like, even "--" or another option, and
            // moves i past it.
            value = args[++i];
        }
        if (global)
            read.globals[name] = *value;
        else if (list)
            read.line.lists[name].push_back(*value);
        else
            read.line.options[name] = *value;
    }
    // Set only after the whole pass, so "--help" also finds a command named after it, and a usage
    // error anywhere wins over help.
    if (help)
        read.action = ToolArguments::Action::Help;
    return read;
}
