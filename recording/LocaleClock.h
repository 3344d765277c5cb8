#pragma once
// The clock of day and the time-of-day texts, in one place that tests can fix.
// Window thread (and the dvg tool's main thread) only.
#include "Frame.h"

#include <optional>
#include <string>
#include <string_view>

// Local date and time now; tests install their own source (nullptr restores the real clock).
DateTime LocalNow();
void SetLocalNowSource(DateTime (*source)());

// Time of day as the long time format gives it, "H:mm:ss" (14:03:27, 9:05:07).
std::string TimeText(DateTime t);
// Reads a time of day written by a long time format into a time of day with a zero date part;
// nullopt when unreadable. Recordings come from machines with other settings, so besides the
// program's own "H:mm:ss" it takes "HH:mm:ss" and the 12-hour forms "h:mm:ss AM"/"hh:mm:ss PM"
// with the designator in Latin (AM/PM, any letter case) or Russian (ДП/ПП) letters, after the
// time or before it, with or without the space between, and blanks around the whole (UTF-8).
std::optional<DateTime> ParseTimeText(std::string_view text);
