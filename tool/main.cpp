// dvg: recordings of Dvigatron without its window, for scripts and a headless computer in the
// car. The run itself is ToolMain.h; here only what differs between platforms before it. Texts
// go out as UTF-8, and arguments (file names above all) come in as UTF-8: on Windows the command line is read
// as wide text and converted, so that a name with letters outside the ANSI code page reaches the file, and
// the console is switched to UTF-8.
#include "settings/SettingsFile.h"
#include "textio/Utf8Path.h"
#include "tool/Command.h"
#include "tool/StopSignals.h"
#include "tool/ToolMain.h"
#include "tool/ToolText.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "tool/ConsoleText.h"

#include <windows.h>
#endif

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
            SetToolLanguage(LanguageForEnvironment());
            std::cerr << "dvg: "
                      << FillText(ToolText("dvg",
                                           "аргумент %1 командной строки содержит неполный символ UTF-16, "
                                           "такое имя файла не прочитать"),
                                  {std::to_string(i)})
                      << "\n";
            return kExitBadFile;
        }
        args.push_back(std::move(*utf8));
    }
    return RunTool(args);
}
#else
int main(int argc, char** argv) {
    // Before anything that takes time: a recorder stopped in its first milliseconds still ends
    // through its own exit path (the port closed, what it has saved).
    InstallStopSignals();
    return RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
