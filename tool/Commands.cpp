#include "tool/Command.h"

#include "tool/Commands.h"

#include <iostream>

std::span<const Command> Commands() {
    static const Command table[] = {
        {"show",
         "FILE.dvg [--frame N]",
         "показать кадры записи: 28 строк параметров на кадр, название и значение через табуляцию",
         {"--frame"},
         RunShow},
        {"export", "FILE.dvg OUT.csv", "записать таблицу для Excel (разделитель \";\")", {}, RunExport},
        {"check",
         "FILE.dvg",
         "проверить файл: версия, число кадров, время первого и последнего кадра, комментарий;\n"
         "      для повреждённого файла - номер строки с ошибкой",
         {},
         RunCheck},
    };
    return table;
}

const Command* FindCommand(std::string_view name) {
    for (const Command& c : Commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

int UsageError(const Command& command, const std::string& message) {
    std::cerr << "dvg " << command.name << ": " << message << "\n"
              << "Использование: dvg " << command.name << " " << command.usage << "\n"
              << "Подробнее: dvg --help\n";
    return kExitUsage;
}

int FileError(const std::string& path, const std::string& message) {
    std::cerr << "dvg: " << path << ": " << message << "\n";
    return kExitBadFile;
}

std::optional<long> PositiveNumber(const std::string& text) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < 1)
        return std::nullopt;
    return v;
}
