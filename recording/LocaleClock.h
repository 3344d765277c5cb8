#pragma once
// The user's locale and the clock of day, in one place that tests can fix.
// Window thread (and the dvg tool's main thread) only.
#include "Frame.h"

#include <optional>
#include <string>
#include <string_view>

// Decimal separator of value texts; by default the C library locale's (LC_NUMERIC, taken on
// first use): a comma under ru_RU.
const std::string& DecimalSeparator();
void SetDecimalSeparator(std::string separator);

// Local date and time now; tests install their own source (nullptr restores the real clock).
DateTime LocalNow();
void SetLocalNowSource(DateTime (*source)());

// Time of day as the long time format gives it, "H:mm:ss" (14:03:27, 9:05:07).
std::string TimeText(DateTime t);
// Reads "H:mm:ss" or "HH:mm:ss" into a time of day with a zero date part; nullopt when unreadable.
std::optional<DateTime> ParseTimeText(std::string_view text);
