// dvg stats FILE.dvg [--csv]: the trip summary of a recording (TripSummary.h): times, distance,
// approximate fuel, the engine, idle and closed-loop times, and each parameter's minimum, mean and
// maximum in the units of the settings, as the main window shows them. Plain text for a person;
// with --csv the same as "name;value" rows and a parameter table for a spreadsheet, numbers
// without units and durations in seconds. Suspect frames are left out of every figure, and the
// summary says how many (in the text only when there are any, in the table always, so that its
// rows keep their places).
#include "recording/Decode.h"
#include "recording/DisplayLines.h"
#include "recording/LocaleClock.h"
#include "recording/TripSummary.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"

#include <cmath>
#include <iostream>
#include <string>

#ifdef _WIN32
#include "tool/TerminalText.h" // the byte-order mark goes only into a file or a pipe
#endif

namespace {

// A duration as hours:mm:ss; the hours do not wrap at a day.
std::string Clock(long double seconds) {
    const auto total = static_cast<long long>(std::llround(seconds));
    return std::to_string(total / 3600) + TimeText(total % 3600 * 1000).substr(1); // "0:mm:ss"
}

std::string Seconds(long double s) {
    return FixedText(s, 9, 0);
}

std::string Km(long double km) {
    return FixedText(km, 7, 2);
}

std::string Litres(long double l) {
    return FixedText(l, 7, 2);
}

std::string Speed(long double kmh) {
    return FixedText(kmh, 4, 1);
}

std::string Backward(const TripSummary& t) {
    std::string frames;
    for (int n : t.backwardSteps)
        frames += (frames.empty() ? "" : ", ") + std::to_string(n);
    return frames;
}

// The label a parameter has in the main window, without its closing colon.
std::string ParameterName(const DisplayText& lines, int k) {
    std::string label = lines.Labels[static_cast<size_t>(k)];
    if (label.ends_with(':'))
        label.pop_back();
    return label;
}

std::string Text(const TripSummary& t, const DisplayText& lines, const Settings& s) {
    const auto average = t.AverageSpeedKmh();
    std::string out;
    auto row = [&out](const std::string& name, const std::string& value) {
        out += name + ":\t" + value + '\n';
    };
    row("Начало", TimeText(t.startTime));
    row("Конец", TimeText(t.endTime));
    row("Длительность", Clock(t.durationS));
    row("Кадров", std::to_string(t.frames));
    if (t.suspectFrames > 0)
        row("Сбойных кадров, не учтено", std::to_string(t.suspectFrames));
    row("Учтённое время", Clock(t.countedS) + " (перерывов дольше 10 с: " + std::to_string(t.pauses) + ")");
    row("Пробег", Km(t.distanceKm) + " км");
    row("Расход топлива (приблизительно)", Litres(t.fuelLitres) + " л");
    row("Средняя скорость", average ? Speed(*average) + " км/ч" : "нет данных");
    row("Максимальная скорость", FixedText(t.maxSpeedKmh, 3, 0) + " км/ч");
    row("Двигатель работал", Clock(t.engineRunningS));
    row("Холостой ход", Clock(t.idleS));
    row("Обратная связь", Clock(t.closedLoopS));
    if (!t.backwardSteps.empty())
        row("Время идёт назад, не учтено (кадры)", Backward(t));
    out += "\nПараметр\tМин.\tСред.\tМакс.\n";
    for (int k = 1; k <= 10; ++k) {
        const ParameterRange& p = t.parameters[static_cast<size_t>(k)];
        auto value = [&](const std::optional<long double>& v) { return v ? AnalogValueText(k, *v, s) : ""; };
        out +=
            ParameterName(lines, k) + '\t' + value(p.min) + '\t' + value(p.mean) + '\t' + value(p.max) + '\n';
    }
    return out;
}

std::string Csv(const TripSummary& t, const DisplayText& lines, const Settings& s) {
    const auto average = t.AverageSpeedKmh();
    std::string out = "Величина;Значение\n";
    auto row = [&out](const std::string& name, const std::string& value) {
        out += name + ';' + value + '\n';
    };
    row("Начало", TimeText(t.startTime));
    row("Конец", TimeText(t.endTime));
    row("Длительность, с", Seconds(t.durationS));
    row("Кадров", std::to_string(t.frames));
    row("Учтённое время, с", Seconds(t.countedS));
    row("Перерывов дольше 10 с", std::to_string(t.pauses));
    row("Пробег, км", Km(t.distanceKm));
    row("Расход топлива (приблизительно), л", Litres(t.fuelLitres));
    row("Средняя скорость, км/ч", average ? Speed(*average) : "");
    row("Максимальная скорость, км/ч", FixedText(t.maxSpeedKmh, 3, 0));
    row("Двигатель работал, с", Seconds(t.engineRunningS));
    row("Холостой ход, с", Seconds(t.idleS));
    row("Обратная связь, с", Seconds(t.closedLoopS));
    row("Время идёт назад, не учтено (кадры)", Backward(t));
    row("Сбойных кадров, не учтено", std::to_string(t.suspectFrames));
    out += "\nПараметр;Единица;Мин.;Сред.;Макс.\n";
    for (int k = 1; k <= 10; ++k) {
        const ParameterRange& p = t.parameters[static_cast<size_t>(k)];
        auto value = [&](const std::optional<long double>& v) {
            return v ? AnalogValueText(k, *v, s, false) : "";
        };
        out += ParameterName(lines, k) + ';' + AnalogUnit(k, s) + ';' + value(p.min) + ';' + value(p.mean) +
               ';' + value(p.max) + '\n';
    }
    return out;
}

} // namespace

int RunStats(const CommandLine& line, const ToolContext& context) {
    const Command& stats = *FindCommand("stats");
    if (line.positional.size() != 1)
        return UsageError(stats, "нужен один файл записи");
    auto loaded = LoadForCommand(line.positional[0]);
    if (!loaded)
        return kExitBadFile;
    const Recording& r = loaded->recording;
    if (r.Frames.empty())
        return FileError(line.positional[0], "в записи нет кадров");
    const TripSummary t = SummarizeTrip(r.Frames, context.settings);
    if (t.frames == 0)
        return FileError(line.positional[0], "все кадры записи сбойные (" + std::to_string(t.suspectFrames) +
                                                 "), считать нечего");
    const DisplayText lines = FrameLines(r.Frames.front(), 1, t.frames, context.settings);
#ifdef _WIN32
    // Excel reads a CSV file without a byte-order mark in the ANSI code page, which garbles the
    // Cyrillic; the mark makes it UTF-8. Not on a console, where it is no text.
    if (line.flags.contains("--csv") && !OutputIsTerminal())
        std::cout << "\xEF\xBB\xBF";
#endif
    std::cout << (line.flags.contains("--csv") ? Csv(t, lines, context.settings)
                                               : Text(t, lines, context.settings))
              << std::flush;
    return std::cout ? kExitOk : kExitBadFile;
}
