// dvg export FILE.dvg OUT.csv: the table export of a recording, written atomically.
#include "files/RecordingFile.h"
#include "files/TableExport.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"
#include "tool/ToolText.h"

int RunExport(const CommandLine& line, const ToolContext&) {
    if (line.positional.size() != 2)
        return UsageError(*FindCommand("export"), ToolText("dvg", "нужны файл записи и имя таблицы"));
    auto loaded = LoadForCommand(line.positional[0]);
    if (!loaded)
        return kExitBadFile;
    if (const FileWriteResult saved = SaveTableExport(line.positional[1], loaded->recording); !saved)
        return FileError(line.positional[1], WriteFailureText(saved));
    return kExitOk;
}
