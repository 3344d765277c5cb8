// dvg export FILE.dvg OUT.csv: the table export of a recording; with --values the decoded-values
// table (ValuesExport.h), for programs or, with --spreadsheet, for a spreadsheet. Both written
// atomically.
#include "files/RecordingFile.h"
#include "files/TableExport.h"
#include "files/ValuesExport.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"
#include "tool/ToolText.h"

int RunExport(const CommandLine& line, const ToolContext& context) {
    const Command& command = *FindCommand("export");
    if (line.positional.size() != 2)
        return UsageError(command, ToolText("dvg", "нужны файл записи и имя таблицы"));
    const bool values = line.flags.contains("--values");
    const bool spreadsheet = line.flags.contains("--spreadsheet");
    if (spreadsheet && !values)
        return UsageError(command, ToolText("dvg", "--spreadsheet - только вместе с --values"));
    auto loaded = LoadForCommand(line.positional[0]);
    if (!loaded)
        return kExitBadFile;
    const FileWriteResult saved =
        values ? SaveValuesTable(line.positional[1], loaded->recording.Frames, context.settings,
                                 spreadsheet ? SpreadsheetCsv() : ProgramCsv())
               : SaveTableExport(line.positional[1], loaded->recording);
    if (!saved)
        return FileError(line.positional[1], WriteFailureText(saved));
    return kExitOk;
}
