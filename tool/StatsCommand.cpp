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
#include "recording/ParameterTable.h"
#include "recording/TripSummary.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"
#include "tool/ToolText.h"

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

// The trip's metric figures in the units of the settings: miles with the kilometres' digits,
// US gallons with one decimal more than litres (a gallon is 3.8 litres: the same significant
// digits), as the fuel rate shows them.
struct TripUnits {
    bool imperial;
    const char* distance;
    const char* fuel;
    const char* speed;

    std::string Distance(long double km) const { return FixedText(imperial ? km / kKmPerMile : km, 7, 2); }
    std::string Fuel(long double litres) const {
        return imperial ? FixedText(litres / kLitresPerUsGallon, 7, 3) : FixedText(litres, 7, 2);
    }
    std::string Speed(long double kmh) const { return FixedText(imperial ? kmh / kKmPerMile : kmh, 4, 1); }
    std::string MaxSpeed(long double kmh) const { return FixedText(imperial ? kmh / kKmPerMile : kmh, 3, 0); }
};

TripUnits UnitsOf(const Settings& s) {
    if (s.Units == UnitSystem::Imperial)
        return {true, ToolText("stats", "миль"), ToolText("stats", "гал"), ToolText("stats", "миль/ч")};
    return {false, ToolText("stats", "км"), ToolText("stats", "л"), ToolText("stats", "км/ч")};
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
    const TripUnits units = UnitsOf(s);
    std::string out;
    auto row = [&out](const char* name, const std::string& value) {
        out += name;
        out += ":\t" + value + '\n';
    };
    row(ToolText("stats", "Начало"), TimeText(t.startTime));
    row(ToolText("stats", "Конец"), TimeText(t.endTime));
    row(ToolText("stats", "Длительность"), Clock(t.durationS));
    row(ToolText("stats", "Кадров"), std::to_string(t.frames));
    if (t.suspectFrames > 0)
        row(ToolText("stats", "Сбойных кадров, не учтено"), std::to_string(t.suspectFrames));
    row(ToolText("stats", "Учтённое время"),
        Clock(t.countedS) +
            FillText(ToolText("stats", " (перерывов дольше 10 с: %1)"), {std::to_string(t.pauses)}));
    row(ToolText("stats", "Пробег"), units.Distance(t.distanceKm) + " " + units.distance);
    row(ToolText("stats", "Расход топлива (приблизительно)"), units.Fuel(t.fuelLitres) + " " + units.fuel);
    row(ToolText("stats", "Средняя скорость"),
        average ? units.Speed(*average) + " " + units.speed : ToolText("stats", "нет данных"));
    row(ToolText("stats", "Максимальная скорость"), units.MaxSpeed(t.maxSpeedKmh) + " " + units.speed);
    row(ToolText("stats", "Двигатель работал"), Clock(t.engineRunningS));
    row(ToolText("stats", "Холостой ход"), Clock(t.idleS));
    row(ToolText("stats", "Обратная связь"), Clock(t.closedLoopS));
    if (!t.backwardSteps.empty())
        row(ToolText("stats", "Время идёт назад, не учтено (кадры)"), Backward(t));
    out += std::string("\n") + ToolText("stats", "Параметр\tМин.\tСред.\tМакс.") + "\n";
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
    const TripUnits units = UnitsOf(s);
    std::string out = std::string(ToolText("stats", "Величина;Значение")) + "\n";
    auto row = [&out](const std::string& name, const std::string& value) {
        out += name + ';' + value + '\n';
    };
    auto withUnit = [](const char* name, const char* unit) { return FillText(name, {unit}); };
    row(ToolText("stats", "Начало"), TimeText(t.startTime));
    row(ToolText("stats", "Конец"), TimeText(t.endTime));
    row(ToolText("stats", "Длительность, с"), Seconds(t.durationS));
    row(ToolText("stats", "Кадров"), std::to_string(t.frames));
    row(ToolText("stats", "Учтённое время, с"), Seconds(t.countedS));
    row(ToolText("stats", "Перерывов дольше 10 с"), std::to_string(t.pauses));
    row(withUnit(ToolText("stats", "Пробег, %1"), units.distance), units.Distance(t.distanceKm));
    row(withUnit(ToolText("stats", "Расход топлива (приблизительно), %1"), units.fuel),
        units.Fuel(t.fuelLitres));
    row(withUnit(ToolText("stats", "Средняя скорость, %1"), units.speed),
        average ? units.Speed(*average) : "");
    row(withUnit(ToolText("stats", "Максимальная скорость, %1"), units.speed), units.MaxSpeed(t.maxSpeedKmh));
    row(ToolText("stats", "Двигатель работал, с"), Seconds(t.engineRunningS));
    row(ToolText("stats", "Холостой ход, с"), Seconds(t.idleS));
    row(ToolText("stats", "Обратная связь, с"), Seconds(t.closedLoopS));
    row(ToolText("stats", "Время идёт назад, не учтено (кадры)"), Backward(t));
    row(ToolText("stats", "Сбойных кадров, не учтено"), std::to_string(t.suspectFrames));
    out += std::string("\n") + ToolText("stats", "Параметр;Единица;Мин.;Сред.;Макс.") + "\n";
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
        return UsageError(stats, ToolText("dvg", "нужен один файл записи"));
    auto loaded = LoadForCommand(line.positional[0]);
    if (!loaded)
        return kExitBadFile;
    const Recording& r = loaded->recording;
    if (r.Frames.empty())
        return FileError(line.positional[0], ToolText("dvg", "в записи нет кадров"));
    const TripSummary t = SummarizeTrip(r.Frames, context.settings);
    if (t.frames == 0)
        return FileError(line.positional[0],
                         FillText(ToolText("stats", "все кадры записи сбойные (%1), считать нечего"),
                                  {std::to_string(t.suspectFrames)}));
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
