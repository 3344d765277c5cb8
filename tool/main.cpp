// dvg: recordings of Dvigatron without its window, for scripts and a headless computer in the
// car. Options common to every command may stand anywhere on the command line; the command's own
// options follow its name. Texts go out as UTF-8, and arguments (file names above all) come in as
// UTF-8: on Windows the command line is read as wide text and converted, so that a name with
// letters outside the ANSI code page reaches the file, and the console is switched to UTF-8.
#include "dvg/Version.h"
#include "numbers/FixedText.h"
#include "recording/LocaleClock.h"
#include "serial/ComPort.h"
#include "textio/Utf8Path.h"
#include "tool/Command.h"
#include "tool/StopSignals.h"
#include "tool/TerminalText.h"
#include "tool/ToolSettings.h"

#include <algorithm>
#include <clocale>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include "tool/ConsoleText.h"

#include <windows.h>
#endif

namespace {

void PrintHelp(std::ostream& out) {
    out << "dvg - записи Dvigatron (.dvg) без окна программы\n\n"
           "Использование: dvg КОМАНДА [АРГУМЕНТЫ] [ПАРАМЕТРЫ]\n\n"
           "Команды:\n";
    for (const Command& c : Commands())
        out << "  dvg " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
    out << "\nОбщие параметры:\n"
           "  --settings FILE.ini       настройки из этого файла (только чтение): единицы,\n"
           "                            данные форсунок; для record также адаптер, DTR,\n"
           "                            снижение загрузки и комментарий (без него -\n"
           "                            значения первого запуска программы)\n"
           "  --decimal-separator C     десятичный разделитель (без него - из локали,\n"
           "                            запятая для ru_RU)\n"
           "  --help                    эта справка; dvg КОМАНДА --help - справка команды\n"
           "  --version                 версия\n\n"
           "Код выхода: 0 - успешно, 1 - плохой или нечитаемый файл (record и timing: порт не\n"
           "открылся, нет кадров, ошибка записи), 2 - неверный вызов.\n";
}

int GeneralUsageError(const std::string& message) {
    std::cerr << "dvg: " << NameForStderr(message) << "\nПодробнее: dvg --help\n";
    return kExitUsage;
}

int Run(const std::vector<std::string>& args) {
    // The decimal separator of value texts comes from the user's locale, as in the program.
    std::setlocale(LC_ALL, "");

    const Command* command = nullptr;
    CommandLine line;
    std::string settingsPath;
    std::optional<std::string> separator;
    bool help = false;
    bool optionsEnded = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool isOption = !optionsEnded && a.size() > 1 && a[0] == '-';
        if (!isOption) {
            if (!command) {
                command = FindCommand(a);
                if (!command)
                    return GeneralUsageError("неизвестная команда: " + a);
            } else {
                line.positional.push_back(a);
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
        if (a == "--version") {
            std::cout << "dvg " << kProgramVersion << "\n";
            return kExitOk;
        }
        std::string name = a;
        std::optional<std::string> value;
        if (size_t eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        const bool global = name == "--settings" || name == "--decimal-separator";
        bool known = global;
        if (command) {
            const auto& flags = command->flagOptions;
            if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
                if (value)
                    return UsageError(*command, "параметру " + name + " значение не нужно");
                line.flags.insert(name);
                continue;
            }
            for (const std::string& o : command->valueOptions)
                known = known || name == o;
            for (const std::string& o : command->listOptions)
                known = known || name == o;
        }
        if (!known)
            return command ? UsageError(*command, "неизвестный параметр: " + name)
                           : GeneralUsageError("неизвестный параметр: " + name);
        if (!value) {
            if (i + 1 >= args.size())
                return command ? UsageError(*command, "параметру " + name + " нужно значение")
                               : GeneralUsageError("параметру " + name + " нужно значение");
            value = args[++i];
        }
        if (name == "--settings")
            settingsPath = *value;
        else if (name == "--decimal-separator")
            separator = *value;
        else if (command && std::find(command->listOptions.begin(), command->listOptions.end(), name) !=
                                command->listOptions.end())
            line.lists[name].push_back(*value);
        else
            line.options[name] = *value;
    }

    if (help) {
        if (command)
            std::cout << "Использование: dvg " << command->name << " " << command->usage << "\n"
                      << command->summary << "\n";
        else
            PrintHelp(std::cout);
        return kExitOk;
    }
    if (!command) {
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    if (separator) {
        if (separator->empty() || separator->find_first_of("\r\n\t") != std::string::npos)
            return UsageError(*command, "десятичный разделитель не может быть пустым или пробельным");
        SetDecimalSeparator(*separator);
    }

    // Every reader is bounded, so running out of memory means the machine itself is short of it:
    // that is said plainly instead of ending in an abort.
    try {
        ToolContext context;
        if (!settingsPath.empty()) {
            std::string error;
            if (!ReadToolSettings(settingsPath, context.settings, error))
                return FileError(settingsPath, error);
            context.settingsPath = settingsPath;
        }
        // The recorder's stop and save is its answer to a signal. The timing check, which holds a
        // port for about a second, gives the port back first and then ends by the signal; every
        // other command ends at a signal as usual.
        const std::string_view name = command->name;
        if (name != "record" && name != "timing")
            ReleaseStopSignals();
        const int status = command->run(line, context);
        // Every command that opened a port gives it back: an exclusive tty left behind refuses
        // every later open until it is re-created.
        serial::CloseCOM();
        StopHandled();
        if (name == "timing")
            ReleaseStopSignals();
        return status;
    } catch (const std::bad_alloc&) {
        serial::CloseCOM();
        std::cerr << "dvg: недостаточно памяти\n";
        return kExitBadFile;
    }
}

} // namespace

#ifdef _WIN32
// Built with -municode: the command line arrives as UTF-16, whatever the ANSI code page.
int wmain(int argc, wchar_t** argv) {
    // Before anything that takes time: a recorder stopped in its first milliseconds still ends
    // through its own exit path (the port closed, what it has saved).
    InstallStopSignals();
    // The console shows the UTF-8 texts as letters; its code page is the user's again afterwards.
    struct ConsoleCodePage {
        UINT saved = GetConsoleOutputCP();
        ConsoleCodePage() {
            if (saved != 0)
                SetConsoleOutputCP(CP_UTF8);
        }
        ~ConsoleCodePage() {
            if (saved != 0)
                SetConsoleOutputCP(saved);
        }
    } codePage;
    // A console gets the texts as UTF-16 (ConsoleText.h); the code page above serves other writers.
    RouteStandardStreamsToConsole();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        auto utf8 = Utf8FromWide(argv[i]);
        if (!utf8) {
            // A broken UTF-16 name (a lone surrogate) has no UTF-8 form: no file could be named by it.
            std::cerr << "dvg: аргумент " << i << " командной строки содержит неполный символ UTF-16, "
                      << "такое имя файла не прочитать\n";
            return kExitBadFile;
        }
        args.push_back(std::move(*utf8));
    }
    return Run(args);
}
#else
int main(int argc, char** argv) {
    // Before anything that takes time: a recorder stopped in its first milliseconds still ends
    // through its own exit path (the port closed, what it has saved).
    InstallStopSignals();
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
