#include "tool/ToolMain.h"

#include "dvg/Version.h"
#include "serial/ComPort.h"
#include "settings/SettingsFile.h"
#include "tool/Command.h"
#include "tool/GlobalOptions.h"
#include "tool/OffscreenQt.h"
#include "tool/StopSignals.h"
#include "tool/TerminalText.h"
#include "tool/ToolArguments.h"
#include "tool/ToolSettings.h"
#include "tool/ToolText.h"

#include <clocale>
#include <iostream>
#include <new>

namespace {

std::vector<std::string> commandLine;

void PrintHelp(std::ostream& out) {
    out << ToolText("help", "dvg - записи Dvigatron (.dvg) без окна программы\n\n"
                            "Использование: dvg КОМАНДА [АРГУМЕНТЫ] [ПАРАМЕТРЫ]\n\n"
                            "Команды:\n");
    for (const Command& c : Commands())
        out << "  dvg " << c.name << " " << CommandText(c.usage) << "\n      " << CommandText(c.summary)
            << "\n";
    out << ToolText("help", "\nОбщие параметры:\n");
    for (const GlobalOption& o : GlobalOptions())
        out << ToolText("help", o.help);
    out << ToolText("help",
                    "  --help                    эта справка; dvg КОМАНДА --help - справка команды\n"
                    "  --version                 версия\n\n"
                    "Код выхода: 0 - успешно, 1 - плохой или нечитаемый файл (record и timing: порт не\n"
                    "открылся, нет кадров, ошибка записи), 2 - неверный вызов.\n");
}

int GeneralUsageError(const std::string& message) {
    std::cerr << "dvg: " << NameForStderr(message) << "\n"
              << ToolText("dvg", "Подробнее: dvg --help") << "\n";
    return kExitUsage;
}

// The global options' values, each checked before any is applied. kExitOk, or the exit status
// after the message.
int SetUpGlobals(const ToolArguments& read, ToolContext& context) {
    for (const GlobalOption& o : GlobalOptions()) {
        const auto given = read.globals.find(o.name);
        if (given == read.globals.end() || !o.check)
            continue;
        if (const std::string error = o.check(given->second); !error.empty())
            return UsageError(*read.command, error);
    }
    for (const GlobalOption& o : GlobalOptions()) {
        const auto given = read.globals.find(o.name);
        if (given == read.globals.end() || !o.apply)
            continue;
        if (const int status = o.apply(given->second, context); status != kExitOk)
            return status;
    }
    return kExitOk;
}

int RunCommand(const Command& command, const CommandLine& line, const ToolContext& context) {
    if (command.needs.stopSignals == StopSignalUse::EndAtOnce)
        ReleaseStopSignals();
    const auto run = [&] { return command.run(line, context); };
    const int status = command.needs.qt ? RunInOffscreenQt(command.name, run) : run();
    // Every command that opened a port gives it back: an exclusive tty left behind refuses
    // every later open until it is re-created.
    serial::CloseCOM();
    StopHandled();
    if (command.needs.stopSignals == StopSignalUse::PortFirst)
        ReleaseStopSignals();
    return status;
}

} // namespace

const std::vector<std::string>& ToolCommandLine() {
    return commandLine;
}

int RunTool(const std::vector<std::string>& args) {
    commandLine = args;
    // The decimal separator of value texts comes from the user's locale, as in the program.
    std::setlocale(LC_ALL, "");

    // Messages about the command line itself already speak the language asked for.
    SetToolLanguage(EarlyToolLanguage(args));
    const ToolArguments read = ReadToolArguments(args);
    switch (read.action) {
    case ToolArguments::Action::Version:
        std::cout << "dvg " << kProgramVersion << "\n";
        return kExitOk;
    case ToolArguments::Action::UsageError:
        return read.command ? UsageError(*read.command, read.error) : GeneralUsageError(read.error);
    case ToolArguments::Action::Help:
        if (read.command)
            std::cout << ToolText("dvg", "Использование: dvg ") << read.command->name << " "
                      << CommandText(read.command->usage) << "\n"
                      << CommandText(read.command->summary) << "\n";
        else
            PrintHelp(std::cout);
        return kExitOk;
    case ToolArguments::Action::Run:
        break;
    }
    if (!read.command) {
        PrintHelp(std::cerr);
        return kExitUsage;
    }

    // Every reader is bounded, so running out of memory means the machine itself is short of it:
    // that is said plainly instead of ending in an abort.
    try {
        ToolContext context;
        context.settings.Language = LanguageForEnvironment(); // until --settings or --lang says otherwise
        if (const int status = SetUpGlobals(read, context); status != kExitOk)
            return status;
        SetToolLanguage(context.settings.Language);
        return RunCommand(*read.command, read.line, context);
    } catch (const std::bad_alloc&) {
        serial::CloseCOM();
        std::cerr << "dvg: " << ToolText("dvg", "недостаточно памяти") << "\n";
        return kExitBadFile;
    }
}
