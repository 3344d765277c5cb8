// dvg stats FILE.dvg [--csv]: the trip summary of a recording (TripSummary.h): times, distance,
// approximate fuel, the engine, idle and closed-loop times, and each parameter's minimum, mean and
// maximum in the units of the settings, as the main window shows them. Plain text for a person;
// with --csv the same as "name,value" rows and a parameter table (ValuesExportCsv.h: for programs,
// or with --spreadsheet for a spreadsheet), numbers at full precision without units and
// durations in seconds. Suspect frames are left out of every figure, and the
// summary says how many (in the text only when there are any, in the table always, so that its
// rows keep their places).
#include "files/ValuesExportCsv.h"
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

// The trip's metric figures in the units of the settings: miles with the kilometres' digits,
// US gallons with one decimal more than litres (a gallon is 3.8 litres: the same significant
// digits), as the fuel rate shows them.
struct TripUnits {
    bool imperial;
    const char* distance;
    const char* fuel;
    const char* speed;

    long double DistanceValue(long double km) const { return imperial ? km / kKmPerMile : km; }
    long double FuelValue(long double litres) const {
        return imperial ? litres / kLitresPerUsGallon : litres;
    }
    long double SpeedValue(long double kmh) const { return imperial ? kmh / kKmPerMile : kmh; }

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
    row(ToolText("stats", "Время в движении"), Clock(t.drivingS));
    row(ToolText("stats", "Средняя скорость (пробег / время в движении)"),
        average ? units.Speed(*average) + " " + units.speed : ToolText("stats", "нет данных"));
    row(ToolText("stats", "Максимальная скорость"), units.MaxSpeed(t.maxSpeedKmh) + " " + units.speed);
    row(ToolText("stats", "Двигатель работал"), Clock(t.engineRunningS));
    row(ToolText("stats", "Холостой ход"), Clock(t.idleS));
    row(ToolText("stats", "Обратная связь"), Clock(t.closedLoopS));
    if (!t.backwardSteps.empty()) {
        row(ToolText("stats", "Время идёт назад, не учтено (кадры)"), Backward(t));
        row(ToolText("stats", "Время идёт назад, пропущено"), Clock(t.rewoundS));
    }
    out += std::string("\n") + ToolText("stats", "Параметр\tМин.\tСред.\tМакс.") + "\n";
    for (int k = 1; k <= 10; ++k) {
        const ParameterRange& p = t.parameters[static_cast<size_t>(k)];
        auto value = [&](const std::optional<long double>& v) { return v ? AnalogValueText(k, *v, s) : ""; };
        out +=
            ParameterName(lines, k) + '\t' + value(p.min) + '\t' + value(p.mean) + '\t' + value(p.max) + '\n';
    }
    return out;
}

std::string Csv(const TripSummary& t, const DisplayText& lines, const Settings& s,
                const CsvDialect& dialect) {
    const auto average = t.AverageSpeedKmh();
    const TripUnits units = UnitsOf(s);
    CsvTable table(dialect);
    auto text = [&table](const std::string& name, const std::string& value) {
        table.Text(name);
        table.Text(value);
        table.EndRow();
    };
    auto number = [&table](const std::string& name, std::optional<long double> value) {
        table.Text(name);
        if (value)
            table.Number(*value);
        else
            table.Empty();
        table.EndRow();
    };
    auto withUnit = [](const char* name, const char* unit) { return FillText(name, {unit}); };
    table.Text(ToolText("stats", "Величина"));
    table.Text(ToolText("stats", "Значение"));
    table.EndRow();
    text(ToolText("stats", "Начало"), TimeText(t.startTime));
    text(ToolText("stats", "Конец"), TimeText(t.endTime));
    number(ToolText("stats", "Длительность, с"), t.durationS);
    number(ToolText("stats", "Кадров"), t.frames);
    number(ToolText("stats", "Учтённое время, с"), t.countedS);
    number(ToolText("stats", "Перерывов дольше 10 с"), t.pauses);
    number(withUnit(ToolText("stats", "Пробег, %1"), units.distance), units.DistanceValue(t.distanceKm));
    number(withUnit(ToolText("stats", "Расход топлива (приблизительно), %1"), units.fuel),
           units.FuelValue(t.fuelLitres));
    number(ToolText("stats", "Время в движении, с"), t.drivingS);
    number(withUnit(ToolText("stats", "Средняя скорость (пробег / время в движении), %1"), units.speed),
           average ? std::optional(units.SpeedValue(*average)) : std::nullopt);
    number(withUnit(ToolText("stats", "Максимальная скорость, %1"), units.speed),
           units.SpeedValue(t.maxSpeedKmh));
    number(ToolText("stats", "Двигатель работал, с"), t.engineRunningS);
    number(ToolText("stats", "Холостой ход, с"), t.idleS);
    number(ToolText("stats", "Обратная связь, с"), t.closedLoopS);
    text(ToolText("stats", "Время идёт назад, не учтено (кадры)"), Backward(t));
    number(ToolText("stats", "Время идёт назад, пропущено, с"), t.rewoundS);
    number(ToolText("stats", "Сбойных кадров, не учтено"), t.suspectFrames);
    table.EndRow();
    for (const char* name :
         {DVG_TEXT("stats", "Параметр"), DVG_TEXT("stats", "Единица"), DVG_TEXT("stats", "Мин."),
          DVG_TEXT("stats", "Сред."), DVG_TEXT("stats", "Макс.")})
        table.Text(ToolText("stats", name));
    table.EndRow();
    for (int k = 1; k <= 10; ++k) {
        const ParameterRange& p = t.parameters[static_cast<size_t>(k)];
        table.Text(ParameterName(lines, k));
        table.Text(AnalogUnit(k, s));
        for (const auto& v : {p.min, p.mean, p.max}) {
            if (v)
                table.Number(*v);
            else
                table.Empty();
        }
        table.EndRow();
    }
    return table.Result();
}

} // namespace

int RunStats(const CommandLine& line, const ToolContext& context) {
    const Command& stats = *FindCommand("stats");
    if (line.positional.size() != 1)
        return UsageError(stats, ToolText("dvg", "нужен один файл записи"));
    const bool csv = line.flags.contains("--csv");
    const bool spreadsheet = line.flags.contains("--spreadsheet");
    if (spreadsheet && !csv)
        return UsageError(stats, ToolText("dvg", "--spreadsheet - только вместе с --csv"));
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
    // Cyrillic; the mark makes it UTF-8. Not on a console, where it is no text; the spreadsheet
    // dialect writes its own mark.
    if (csv && !spreadsheet && !OutputIsTerminal())
        std::cout << "\xEF\xBB\xBF";
#endif
    std::cout << (csv ? Csv(t, lines, context.settings, spreadsheet ? SpreadsheetCsv() : ProgramCsv())
                      : Text(t, lines, context.settings))
              << std::flush;
    return std::cout ? kExitOk : kExitBadFile;
}
