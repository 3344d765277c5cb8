#pragma once
// The table export (.csv): the recording as semicolon-separated Windows-1251 text with CR LF,
// for a spreadsheet. Write-only; never read back. Raw values only, nothing decoded.
//
// Layout: title line (frame count in the seventh cell), header line, one 30-cell line per frame,
// an empty line, three sample blocks ("Отсчёт№k", 28 rows, an empty line), then the description
// lines. A recording with suspect frames gets a 31st column "Сбой" after "Время": "1" for a
// suspect frame, "0" for a good one; without suspect frames there is no such column. Nothing is quoted or
// escaped: a description line holding a semicolon spans two cells, as spreadsheets that opened the old
// exports expect. Window thread or the tool's main thread.
#include "files/Recording.h"
#include "textio/AtomicFile.h"

#include <ostream>
#include <string>

inline constexpr int kSampleRowsInTable = 28;

// Writes the table of r; false when the stream failed.
bool WriteTableExport(std::ostream& out, const Recording& r);
// Writes the table file at path atomically; on any failure an old file is left as it was and the
// result holds the system's reason (see SaveRecordingFile).
FileWriteResult SaveTableExport(const std::string& path, const Recording& r);
