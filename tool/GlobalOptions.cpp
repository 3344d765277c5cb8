#include "tool/GlobalOptions.h"

#include "numbers/FixedText.h"
#include "tool/ToolSettings.h"

namespace {

int ApplySettingsFile(const std::string& path, ToolContext& context) {
    if (path.empty())
        return kExitOk;
    std::string error;
    if (!ReadToolSettings(path, context.settings, error))
        return FileError(path, error);
    context.settingsPath = path;
    return kExitOk;
}

std::string CheckDecimalSeparator(const std::string& separator) {
    if (separator.empty() || separator.find_first_of("\r\n\t") != std::string::npos)
        return "десятичный разделитель не может быть пустым или пробельным";
    return "";
}

int ApplyDecimalSeparator(const std::string& separator, ToolContext&) {
    SetDecimalSeparator(separator);
    return kExitOk;
}

} // namespace

// In the order of dvg --help. The values are applied in this order too, each after every check.
std::span<const GlobalOption> GlobalOptions() {
    static const GlobalOption table[] = {
        {.name = "--settings",
         .help = "  --settings FILE.ini       настройки из этого файла (только чтение): единицы,\n"
                 "                            данные форсунок; для record также адаптер, DTR,\n"
                 "                            снижение загрузки и комментарий (без него -\n"
                 "                            значения первого запуска программы)\n",
         .apply = ApplySettingsFile},
        {.name = "--decimal-separator",
         .help = "  --decimal-separator C     десятичный разделитель (без него - из локали,\n"
                 "                            запятая для ru_RU)\n",
         .check = CheckDecimalSeparator,
         .apply = ApplyDecimalSeparator},
    };
    return table;
}

const GlobalOption* FindGlobalOption(std::string_view name) {
    for (const GlobalOption& o : GlobalOptions())
        if (name == o.name)
            return &o;
    return nullptr;
}
