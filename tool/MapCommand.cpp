// dvg map FILE.dvg OUT.csv: an engine map of a recording (MapCommandCells.h) as two grids, the
// cells' means and their frame counts, load down the rows and engine speed across, each row and
// column named by its cell's lower edge; for programs or with --spreadsheet for a spreadsheet
// (ValuesExportCsv.h), written atomically.
#include "files/ValuesExport.h"
#include "files/ValuesExportCsv.h"
#include "recording/Decode.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"
#include "tool/MapCommandCells.h"
#include "tool/MapCommandPicture.h"
#include "tool/ToolText.h"

#include <cmath>
#include <cstdlib>

namespace {

// One word an option accepts and the parameter it selects. The usage errors in RunMap spell these
// words out again by hand, so a new row needs its word added there too.
struct Choice {
    const char* name;
    Parameter parameter;
};

constexpr Choice kValues[] = {{"injection", Parameter::InjectionTime},
                              {"ignition", Parameter::IgnitionAdvance},
                              {"correction-left", Parameter::LeftCorrection},
                              {"correction-right", Parameter::RightCorrection}};
// A parameter added here also needs a case in Name, whose default calls everything it does not
// list air.
constexpr Choice kLoads[] = {{"air", Parameter::IntakeAir}, {"throttle", Parameter::Throttle}};

// Compares whole words, case included, and gives nullopt for an unknown one, which RunMap turns
// into a usage error. The array is taken by reference so that its length N comes from its type.
template <size_t N> std::optional<Parameter> Chosen(const Choice (&choices)[N], const std::string& name) {
    for (const Choice& c : choices)
        if (name == c.name)
            return c.parameter;
    return std::nullopt;
}

// A step: a positive decimal number with '.' or ',', at most 10000.
std::optional<long double> Step(std::string text) {
    // Both separators become '.', so "0,5" and "0.5" give the same step.
    for (char& c : text)
        if (c == ',')
            c = '.';
    // strtold would also take signs, exponents, leading blanks, hexadecimal and words such as
    // "inf"; allowing nothing but digits and dots keeps all of these out before it runs.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const long double v = std::strtold(text.c_str(), &end);
    // The end pointer catches what the character check lets through: "1.2.3" stops after "1.2",
    // and a lone "." converts nothing. A step of 0 is refused because Cell divides by it.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0 || v > 10000)
        return std::nullopt;
    return v;
}

// Makes a heading from a parameter's name and its unit under the settings. name is a text marked
// with DVG_TEXT for the "ValuesExport" context and still untranslated; the translation happens
// here. One final dot of the unit's abbreviation is dropped before WithUnit joins the two.
std::string Header(Parameter p, const Settings& s, const char* name) {
    std::string unit = AnalogUnit(ByteNumber(p), s);
    if (unit.ends_with('.'))
        unit.pop_back();
    return WithUnit(InLanguage("ValuesExport", name, s), unit);
}

// Gives the untranslated text, which Header translates. The default stands for the intake air, the
// one parameter of kValues and kLoads without a case of its own.
const char* Name(Parameter p) {
    switch (p) {
    case Parameter::InjectionTime:
        return DVG_TEXT("ValuesExport", "Время впрыска");
    case Parameter::IgnitionAdvance:
        return DVG_TEXT("ValuesExport", "Опережение зажигания");
    case Parameter::LeftCorrection:
        return DVG_TEXT("ValuesExport", "Коррекция Л");
    case Parameter::RightCorrection:
        return DVG_TEXT("ValuesExport", "Коррекция Пр");
    case Parameter::Throttle:
        return DVG_TEXT("ValuesExport", "Дроссельная заслонка");
    default:
        return DVG_TEXT("ValuesExport", "Воздух");
    }
}

// Writes one grid: a heading row with the corner text and the columns' lower edges, then a row per
// load cell that starts with its own lower edge. An edge is the cell's number times the step, so
// with firstRpmCell 2 and a step of 500 the columns are headed 1000, 1500, 2000. RunMap calls it
// twice with the same map, so a cell has the same place in both grids.
void Grid(CsvTable& table, const EngineMap& map, const std::string& corner, bool counts) {
    table.Text(corner);
    for (int r = 0; r < map.rpmCells; ++r)
        table.Number(static_cast<long double>(map.firstRpmCell + r) * map.rpmStep);
    table.EndRow();
    for (int l = 0; l < map.loadCells; ++l) {
        table.Number(static_cast<long double>(map.firstLoadCell + l) * map.loadStep);
        const auto row = static_cast<size_t>(l);
        for (size_t r = 0; r < static_cast<size_t>(map.rpmCells); ++r) {
            // A cell without frames reads 0 among the counts but is left empty among the means, so
            // that it can't be taken for a mean of 0.
            if (counts)
                table.Whole(map.counts[row][r]);
            else if (map.means[row][r])
                table.Number(*map.means[row][r]);
            else
                table.Empty();
        }
        table.EndRow();
    }
}

} // namespace

// Checks the options before the recording is read, so a mistyped one costs no loading; only a step
// too fine for the data shows up later, once the map is built. Every output is made after those
// checks, the picture before the table.
int RunMap(const CommandLine& line, const ToolContext& context) {
    const Command& command = *FindCommand("map");
    if (line.positional.size() != 2)
        return UsageError(command, ToolText("dvg", "нужны файл записи и имя таблицы"));
    const Settings& s = context.settings;
    MapChoice choice;
    if (const auto it = line.options.find("--value"); it != line.options.end()) {
        const auto p = Chosen(kValues, it->second);
        if (!p)
            return UsageError(command,
                              FillText(ToolText("dvg", "--value: нужно injection, ignition, "
                                                       "correction-left или correction-right, а не %1"),
                                       {it->second}));
        choice.value = *p;
    }
    if (const auto it = line.options.find("--load"); it != line.options.end()) {
        const auto p = Chosen(kLoads, it->second);
        if (!p)
            return UsageError(
                command, FillText(ToolText("dvg", "--load: нужно air или throttle, а не %1"), {it->second}));
        choice.load = *p;
    }
    // Depends on the load axis and the units, so it has to come after --load is read and before
    // --load-step may replace it.
    choice.loadStep = DefaultLoadStep(choice.load, s);
    // Each option is paired with a pointer to its field of choice, so both steps go through the
    // same check and an accepted value lands straight in choice. An option not given leaves the
    // default alone.
    for (const auto& [option, step] :
         {std::pair{"--rpm-step", &choice.rpmStep}, {"--load-step", &choice.loadStep}}) {
        if (const auto it = line.options.find(option); it != line.options.end()) {
            const auto v = Step(it->second);
            if (!v)
                return UsageError(
                    command,
                    FillText(ToolText("dvg", "%1: нужно положительное число не больше 10000, а не %2"),
                             {option, it->second}));
            *step = *v;
        }
    }
    const auto png = line.options.find("--png");
    // Asked only with --png, and before anything is loaded or written: when another program has
    // made the map, its exit status is the result and nothing remains to be done here.
    if (png != line.options.end())
        if (const std::optional<int> status = MapMadeElsewhere())
            return *status;
    if (png != line.options.end() && !MapPictureAvailable())
        return UsageError(command, ToolText("dvg", "--png: эта сборка без Qt не рисует картинок"));
    // The comparison minds case, so "map.PNG" is refused.
    if (png != line.options.end() && !png->second.ends_with(".png"))
        return UsageError(command,
                          FillText(ToolText("dvg", "--png: имя картинки должно кончаться на .png, а не %1"),
                                   {png->second}));
    auto loaded = LoadForCommand(line.positional[0]);
    if (!loaded)
        return kExitBadFile;
    // Three outcomes carry no grid, and each gets its own message: nullopt, no frames, and steps
    // too fine. frames is tested before tooFine because an empty map returns before its size is
    // looked at. Past these checks the grid has at least one row and one column.
    const auto map = BuildEngineMap(loaded->recording.Frames, choice, s);
    if (!map)
        return FileError(line.positional[0], ToolText("dvg", "в настройках нет единиц параметра карты"));
    if (map->frames == 0)
        return FileError(line.positional[0],
                         ToolText("dvg", "в записи нет кадров с работающим двигателем без сбоя"));
    if (map->tooFine)
        return UsageError(command, FillText(ToolText("dvg", "шаг слишком мелкий: больше %1 ячеек по оси"),
                                            {std::to_string(kMaxMapCells)}));
    CsvTable table(line.flags.contains("--spreadsheet") ? SpreadsheetCsv() : ProgramCsv());
    // The corner text names both axes around a backslash: the rows' load on the left, the columns'
    // engine speed on the right. Both grids use it.
    const std::string axes = Header(choice.load, s, Name(choice.load)) + " \\ " +
                             WithUnit(InLanguage("ValuesExport", DVG_TEXT("ValuesExport", "Обороты"), s),
                                      InLanguage("ValuesExport", DVG_TEXT("ValuesExport", "об/мин"), s));
    Grid(table, *map,
         FillText(InLanguage("MapCommand", DVG_TEXT("MapCommand", "Среднее: %1 (%2)"), s),
                  {Header(choice.value, s, Name(choice.value)), axes}),
         false);
    // Ends a row that has no fields, which sets the counts apart from the means.
    table.EndRow();
    Grid(table, *map, FillText(InLanguage("MapCommand", DVG_TEXT("MapCommand", "Кадров (%1)"), s), {axes}),
         true);
    // The picture is drawn and saved before the table is written, so a failure here returns with
    // OUT.csv untouched. If the table's write fails afterwards, the new picture stays.
    if (png != line.options.end()) {
        const std::string picture = MapPicturePng(
            *map, {Header(choice.value, s, Name(choice.value)), Header(choice.load, s, Name(choice.load)),
                   WithUnit(InLanguage("ValuesExport", DVG_TEXT("ValuesExport", "Обороты"), s),
                            InLanguage("ValuesExport", DVG_TEXT("ValuesExport", "об/мин"), s))});
        // An empty string is how MapPicturePng reports failure.
        if (picture.empty())
            return FileError(png->second, ToolText("dvg", "картинку не удалось нарисовать"));
        // The stream's state is read after the flush, so an error that appears only when buffered
        // bytes go out still counts as a failed write.
        const FileWriteResult saved = WriteFileAtomically(png->second, [&picture](std::ostream& out) {
            out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
            out.flush();
            return static_cast<bool>(out);
        });
        if (!saved)
            return FileError(png->second, WriteFailureText(saved));
    }
    const std::string& text = table.Result();
    // Same pattern as for the picture: flush first, then report the stream's state.
    const FileWriteResult saved = WriteFileAtomically(line.positional[1], [&text](std::ostream& out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        return static_cast<bool>(out);
    });
    if (!saved)
        return FileError(line.positional[1], WriteFailureText(saved));
    return kExitOk;
}
