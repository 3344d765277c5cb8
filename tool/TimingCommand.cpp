// dvg timing [--port NAME]: the program's timing check ("Проверить производительность") without
// its window: the same check thread at the same priority, and its result text on stdout.
//
// The check reads the modem status of whatever port is held but never uses the value, so without
// --port it runs on no port at all (every status read fails, which it ignores). With --port the
// port is opened as the main window opens it, so the reads cost what they cost while reading.
#include "acquisition/ReadingControl.h"
#include "acquisition/TimingCheck.h"
#include "emulator/EcuEmulator.h"
#include "tool/Commands.h"

#include <iostream>
#include <optional>
#include <string>

int RunTiming(const CommandLine& line, const ToolContext& context) {
    if (!line.positional.empty())
        return UsageError(*FindCommand("timing"), "лишний аргумент: " + line.positional[0]);
    if (auto port = line.options.find("--port"); port != line.options.end()) {
        if (port->second.empty())
            return UsageError(*FindCommand("timing"), "пустое имя порта");
        RegisterEcuEmulator();
        if (!ChoosePort(port->second, context.settings.DTR)) {
            std::cerr << "dvg timing: Ошибка: порт " << port->second << " не открывается\n";
            return kExitBadFile;
        }
    }

    // Both callbacks run on the check thread; Join orders them before the reads below.
    std::optional<std::string> result;
    std::optional<std::string> info;
    TimingLinks links;
    links.result = [&result](std::string text) { result = std::move(text); };
    links.info = [&info](std::string_view text) { info = std::string(text); };
    TimingCheckRunner runner;
    runner.Start(std::move(links));
    runner.Join();

    if (!result) {
        std::cerr << "dvg timing: " << info.value_or("проверка не дала результата") << "\n";
        return kExitBadFile;
    }
    std::cout << *result << "\n" << std::flush;
    return std::cout ? kExitOk : kExitBadFile;
}
