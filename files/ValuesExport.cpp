/*
 * Turns frames into a decoded table held in memory: one header row, then one row per frame.
 * CsvTable takes care of separators, quoting and number text, while the code here decides which
 * cells come and in what order. Header and the row loop in ValuesTable must add their cells in the
 * same order, since only position ties a value to its name. Both get the same Settings, so the
 * units in the names match the values below them.
 */
#include "files/ValuesExport.h"

#include "recording/Decode.h"
#include "recording/LocaleClock.h"
#include "recording/TripSummary.h"

#include <array>

namespace {

constexpr const char* kTexts = "ValuesExport";

// The parameters' column names, by byte number; engine speed has a unit of its own in the table
// (the main column's "об/м" is cut to fit its place).
constexpr std::array<const char*, kParameterCount> kNames{
    DVG_TEXT("ValuesExport", "Время впрыска"),
    DVG_TEXT("ValuesExport", "Опережение зажигания"),
    DVG_TEXT("ValuesExport", "Клапан ХХ"),
    DVG_TEXT("ValuesExport", "Обороты"),
    DVG_TEXT("ValuesExport", "Воздух"),
    DVG_TEXT("ValuesExport", "Температура ОЖ"),
    DVG_TEXT("ValuesExport", "Дроссельная заслонка"),
    DVG_TEXT("ValuesExport", "Скорость"),
    DVG_TEXT("ValuesExport", "Коррекция Л"),
    DVG_TEXT("ValuesExport", "Коррекция Пр"),
};

std::string Unit(int k, const Settings& s) {
    if (ParameterOfByte(k) == Parameter::EngineSpeed)
        return InLanguage(kTexts, DVG_TEXT("ValuesExport", "об/мин"), s);
    // An empty unit stays empty, and WithUnit then leaves the name bare.
    std::string unit = AnalogUnit(k, s);
    // "мс.", "град.", "%.": the main column's closing point is no part of the unit.
    if (unit.ends_with('.'))
        unit.pop_back();
    return unit;
}

// "11.0  Переоб.посл.зап.:" becomes "11.0 Переоб.посл.зап."
std::string BitName(const StatusBit& bit, const Settings& s) {
    std::string label = StatusLabel(bit, s);
    if (label.ends_with(':'))
        label.pop_back();
    // Shrinks the first run of spaces to one: in "11.0  Переоб" gap is 4 and the next character is
    // at 6, so 6 - 4 - 1 = 1 space goes. If the run reaches the end of the label, the count wraps
    // to a huge number and erase cuts everything from gap on.
    if (const size_t gap = label.find("  "); gap != std::string::npos)
        label.erase(gap, label.find_first_not_of(' ', gap) - gap - 1);
    return label;
}

void Header(CsvTable& table, const Settings& s) {
    table.Text(InLanguage(kTexts, DVG_TEXT("ValuesExport", "Кадр"), s));
    table.Text(WithUnit(InLanguage(kTexts, DVG_TEXT("ValuesExport", "Время от начала"), s),
                        InLanguage(kTexts, DVG_TEXT("ValuesExport", "с"), s)));
    table.Text(InLanguage(kTexts, DVG_TEXT("ValuesExport", "Время суток"), s));
    // Byte numbers start at 1 and kNames at 0, hence k - 1: byte 4 takes kNames[3], "Обороты".
    for (int k = 1; k <= kParameterCount; ++k)
        table.Text(WithUnit(InLanguage(kTexts, kNames[static_cast<size_t>(k - 1)], s), Unit(k, s)));
    for (const StatusBit& bit : kStatusBits)
        table.Text(BitName(bit, s));
    table.Text(WithUnit(InLanguage(kTexts, DVG_TEXT("ValuesExport", "Расход топлива"), s), FuelRateUnit(s)));
    table.Text(
        WithUnit(InLanguage(kTexts, DVG_TEXT("ValuesExport", "Путевой расход"), s), FuelEconomyUnit(s)));
    table.Text(InLanguage(kTexts, DVG_TEXT("ValuesExport", "Сбой"), s));
    table.EndRow();
}

} // namespace

// With ',' as the cell separator, CsvTable::Text puts a joined name such as "Обороты, об/мин" in
// quotes; with ';' it stays bare.
std::string WithUnit(const std::string& name, const std::string& unit) {
    return unit.empty() ? name : name + ", " + unit;
}

std::string ValuesTable(const std::vector<Frame>& frames, const Settings& s, const CsvDialect& dialect) {
    CsvTable table(dialect);
    Header(table, s);
    // Worked out for the whole list at once, because a frame's time depends on the frames before
    // it. The loop needs one entry per frame.
    const std::vector<long double> elapsed = ElapsedSeconds(frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        table.Whole(static_cast<long long>(i) + 1);
        table.Number(elapsed[i]);
        table.Text(TimeText(f.FrameTime));
        // Analog is indexed by the byte number itself, without the shift kNames needs. Each pass
        // must add exactly one cell, even an empty one, or the rest of the row would slide under
        // the wrong names.
        for (int k = 1; k <= kParameterCount; ++k) {
            // A unit setting outside its values (a hand-edited file) gives no value: an empty cell.
            if (const auto value = AnalogValue(k, f.Analog[static_cast<size_t>(k)], s))
                table.Number(*value);
            else
                table.Empty();
        }
        for (const StatusBit& bit : kStatusBits)
            table.Whole(IsSet(bit, f) ? 1 : 0);
        table.Number(FuelRateShown(f, s));
        table.Number(FuelEconomyShown(f, s));
        // Written for every frame even when none is suspect, so the number of columns does not
        // depend on the recording, unlike in the raw table.
        table.Whole(f.Suspect ? 1 : 0);
        table.EndRow();
    }
    return table.Result();
}

FileWriteResult SaveValuesTable(const std::string& path, const std::vector<Frame>& frames, const Settings& s,
                                const CsvDialect& dialect) {
    // The table is complete before the file is touched; the callback only borrows this string.
    const std::string text = ValuesTable(frames, s, dialect);
    return WriteFileAtomically(path, [&text](std::ostream& out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        return static_cast<bool>(out);
    });
}
