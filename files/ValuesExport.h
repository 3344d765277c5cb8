#pragma once
// The decoded-values export (dvg export --values): a recording as a table of what its frames
// mean, for the programs people analyse logs with. One row per frame: its number, the seconds
// since the first frame (the time line of TripSummary.h: across midnight, pauses included, and
// standing still after a step back until the clock passes the latest time reached), its time of
// day, the ten parameters as numbers in the units of the settings at the decoding's full
// precision, the twelve status bits as 0/1, the fuel rate and economy, and the suspect mark. The
// header names carry their units, in the language of the settings. Main thread.
#include "files/Recording.h"
#include "files/ValuesExportCsv.h"
#include "settings/Settings.h"
#include "textio/AtomicFile.h"

#include <string>
#include <vector>

std::string ValuesTable(const std::vector<Frame>& frames, const Settings& s, const CsvDialect& dialect);
// Written atomically (AtomicFile.h): on a failure an old file stays as it was.
FileWriteResult SaveValuesTable(const std::string& path, const std::vector<Frame>& frames, const Settings& s,
                                const CsvDialect& dialect);
// A header cell: name, a comma and the unit; the name alone without a unit.
std::string WithUnit(const std::string& name, const std::string& unit);
