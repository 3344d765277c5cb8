// dvg check FILE.dvg: what a recording holds, without its frames: header version, frame count,
// how many frames are suspect (and which), the times of the first and last frame and the data
// comment. A damaged file is reported with the reader's message, which names the faulty line, and
// exit status 1. On a terminal the texts from the file are shown without their control characters.
#include "recording/LocaleClock.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"
#include "tool/TerminalText.h"
#include "tool/ToolText.h"

#include <iostream>
#include <string>

namespace {

void Field(std::string& out, const char* label, const std::optional<std::string>& value) {
    out += label;
    out += '\t';
    out += ForOutput(value.value_or(""));
    out += '\n';
}

void List(std::string& out, const char* label, const std::vector<std::string>& lines) {
    out += label;
    out += '\t';
    out += std::to_string(lines.size());
    out += '\n';
    for (const std::string& l : lines) {
        out += '\t';
        out += ForOutput(l);
        out += '\n';
    }
}

// The count always, so a script can read it from every file; the numbers only when there are any.
void SuspectFrames(std::string& out, const std::vector<Frame>& frames) {
    std::string numbers;
    int count = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].Suspect)
            continue;
        numbers += (count++ == 0 ? "" : ", ") + std::to_string(i + 1);
    }
    out += ToolText("check", "Сбойных кадров:") + ('\t' + std::to_string(count)) + '\n';
    if (count > 0)
        out += ToolText("check", "Номера сбойных кадров:") + ('\t' + numbers) + '\n';
}

} // namespace

int RunCheck(const CommandLine& line, const ToolContext&) {
    if (line.positional.size() != 1)
        return UsageError(*FindCommand("check"), ToolText("dvg", "нужен один файл записи"));
    auto loaded = LoadForCommand(line.positional[0]);
    if (!loaded)
        return kExitBadFile;
    const Recording& r = loaded->recording;
    std::string out;
    out += ToolText("check", "Версия файла:") + ("\t1.0.0." + std::to_string(loaded->headerVersion)) + '\n';
    out += ToolText("check", "Кадров:") + ('\t' + std::to_string(r.Frames.size())) + '\n';
    SuspectFrames(out, r.Frames);
    out += ToolText("check", "Время первого кадра:") + ('\t' + TimeText(r.Frames.front().FrameTime)) + '\n';
    out += ToolText("check", "Время последнего кадра:") + ('\t' + TimeText(r.Frames.back().FrameTime)) + '\n';
    Field(out, ToolText("check", "Модель автомобиля, год выпуска:"), r.CarModel);
    Field(out, ToolText("check", "Тип двигателя:"), r.EngineType);
    Field(out, ToolText("check", "Тип трансмиссии:"), r.Transmission);
    List(out, ToolText("check", "Дополнительное описание, строк:"), r.Description);
    List(out, ToolText("check", "Причины снятия лога, строк:"), r.Reasons);
    std::cout << out << std::flush;
    return std::cout ? kExitOk : kExitBadFile;
}
