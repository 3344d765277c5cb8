// dvg show FILE.dvg [--frame N]: the label and value lines the main window shows for a frame,
// tab-separated, so that scripts can cut the value column. Every frame of the file by default,
// one block of 28 lines each, blocks separated by an empty line; the empty display line inside a
// block is printed as a lone tab so that blocks stay easy to tell apart. A suspect frame says so
// in its frame line's label, "Кадр/Всего (сбой):", as the main window shows it; its values stay
// as they are, so scripts cut them the same way.
#include "recording/DisplayLines.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"
#include "tool/TerminalText.h"
#include "tool/ToolText.h"

#include <iostream>
#include <string>

namespace {

const Command& ShowCommand() {
    return *FindCommand("show");
}

void PrintFrame(const Recording& r, int n, const Settings& settings, std::string& out) {
    const int count = static_cast<int>(r.Frames.size());
    DisplayText text = FrameLines(r.Frames[static_cast<size_t>(n - 1)], n, count, settings);
    for (int i = 0; i < kDisplayLineCount; ++i) {
        // The lines are the program's own, but a value may one day carry a text of the file.
        out += ForOutput(text.Labels[static_cast<size_t>(i)]);
        out += '\t';
        out += ForOutput(text.Values[static_cast<size_t>(i)]);
        out += '\n';
    }
}

} // namespace

int RunShow(const CommandLine& line, const ToolContext& context) {
    if (line.positional.size() != 1)
        return UsageError(ShowCommand(), ToolText("dvg", "нужен один файл записи"));
    std::optional<long> frame;
    if (auto it = line.options.find("--frame"); it != line.options.end()) {
        frame = PositiveNumber(it->second);
        if (!frame)
            return UsageError(ShowCommand(),
                              ToolText("dvg", "номер кадра должен быть целым числом от 1: ") + it->second);
    }
    const std::string& path = line.positional[0];
    auto loaded = LoadForCommand(path);
    if (!loaded)
        return kExitBadFile;
    const Recording& r = loaded->recording;
    const long count = static_cast<long>(r.Frames.size());
    if (frame && *frame > count)
        return UsageError(ShowCommand(), FillText(ToolText("dvg", "в файле нет кадра %1, всего кадров: %2"),
                                                  {std::to_string(*frame), std::to_string(count)}));
    std::string out;
    if (frame) {
        PrintFrame(r, static_cast<int>(*frame), context.settings, out);
    } else {
        for (int n = 1; n <= count; ++n) {
            if (n > 1)
                out += '\n';
            PrintFrame(r, n, context.settings, out);
        }
    }
    std::cout << out << std::flush;
    return std::cout ? kExitOk : kExitBadFile;
}
