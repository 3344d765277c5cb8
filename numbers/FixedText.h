#pragma once
// The number-to-text rule: every decimal value the program shows or writes becomes text here and
// nowhere else, so a value reads the same in the windows, the recording file, the table export,
// the timing check's result and the dvg tool. Values are long double (80-bit extended on x86 with
// g++ and mingw); the digits come from the exact 18-digit decimal expansion of the binary value.
//
// The decimal separator is the C library locale's (LC_NUMERIC, taken on first use: a comma under
// ru_RU) unless set. Window thread (and the dvg tool's main thread) only; a thread of its own
// (the timing check) takes a copy of the separator on the starting thread and passes it in.
#include <string>

const std::string& DecimalSeparator();
void SetDecimalSeparator(std::string separator);

// At most `precision` significant digits, exactly `decimals` decimals (precision 1..18, decimals
// 0..18, clamped); more integer digits than precision give the scientific form; NAN, INF and -INF
// for those values.
std::string FixedText(long double value, int precision, int decimals,
                      const std::string& separator = DecimalSeparator());
